// Reader of the settings file of the simulated devices.
//
// The file is an INI file, read with the Windows profile functions (so ANSI in the system
// code page, or UTF-16 LE with a byte-order mark). It lies beside mcdbx.ocx as mcdbx.ini,
// or wherever the environment variable MCDBX_INI names (for tests, which share one
// registered DLL). No file, or no [Device0] section, means no devices. A line that begins
// with a semicolon is a comment, and a value may end in one: a blank, a semicolon and any
// text (a section line may not: the profile functions would not find the section).
//
//   [Device0]               devices are [Device0], [Device1], ... up to the first gap
//   Name=SIM DVD-RW 1       shown by DEVICENAME (default "Device <n>")
//   Writer=1                1/yes/true: the device can write (default 0)
//   MaxWriteSpeed=7056      DEVICEMAXWRITESPEED, kilobytes per second (default 0)
//   MaxReadSpeed=8310       DEVICEMAXREADSPEED, kilobytes per second (default 0)
//   WriteSpeed=5540         WRITESPEED for the medium in it (default MaxWriteSpeed)
//   Medium=DVDR             the medium in it: code 0..15 or its name (CDR, DVDPLUSRW, ...);
//                           0, "-", empty or unknown: no medium (default)
//   Tray=closed             closed or open; EJECTMEDIUM and LOADMEDIUM write it back here
//   Folder=C:\sim\dev0      a burn writes the medium as Folder\medium.iso
//                           (default: the settings file's folder \Device<n>)
//   Capacity=359846         blocks of 2048 bytes the medium holds (default by its kind)
//
//   [Control]
//   Fail=DEVICECOUNT DEVICENAME   members (blank or comma separated) that raise an
//                                 automation error instead of answering
//   Hold=0                  1: an image or burn stops after its first blocks until
//                           ABORTOPERATION; 2: it ignores ABORTOPERATION as well and ends
//                           only when the control is released (default 0: runs through)
//   Drop=0                  1: an image or burn ends without an error but leaves no file,
//                           as a control that fails without saying so (default 0)
#include "settings.h"

#include <windows.h>

#include <cwchar>
#include <cwctype>

#include "module.h"

namespace mcdbx {
namespace {

constexpr const wchar_t* kMediumNames[16] = {
    L"-",      L"CDROM",   L"CDR",     L"CDRW",      L"DVDROM",   L"DVDR",
    L"DVDRAM", L"DVDRW",   L"DVDRWRO", L"DVDRWSR",   L"DVDPLUSRW", L"DVDPLUSR",
    L"DVDPLUSRDL", L"DDCDROM", L"DDCDR", L"DDCDRW"};

std::wstring Read(const std::wstring& path, const std::wstring& section, const wchar_t* key,
                  const wchar_t* otherwise = L"") {
  std::wstring value(1024, L'\0');
  DWORD n = GetPrivateProfileStringW(section.c_str(), key, otherwise, value.data(),
                                     static_cast<DWORD>(value.size()), path.c_str());
  value.resize(n);
  // A blank and a semicolon begin a comment at the end of the line.
  for (size_t at = value.find(L';'); at != std::wstring::npos; at = value.find(L';', at + 1))
    if (at > 0 && iswspace(value[at - 1])) {
      value.resize(at);
      break;
    }
  while (!value.empty() && iswspace(value.back())) value.pop_back();
  size_t lead = 0;
  while (lead < value.size() && iswspace(value[lead])) ++lead;
  return value.substr(lead);
}

bool SectionExists(const std::wstring& path, const std::wstring& section) {
  // A section without keys still counts as a device (with defaults), so look for its name
  // rather than for its contents.
  std::wstring names(32768, L'\0');
  DWORD n = GetPrivateProfileSectionNamesW(names.data(), static_cast<DWORD>(names.size()),
                                           path.c_str());
  for (size_t at = 0; at < n && names[at];) {
    const wchar_t* name = names.c_str() + at;
    if (_wcsicmp(name, section.c_str()) == 0) return true;
    at += wcslen(name) + 1;
  }
  return false;
}

long Number(const std::wstring& text, long otherwise) {
  if (text.empty()) return otherwise;
  wchar_t* end = nullptr;
  long value = wcstol(text.c_str(), &end, 10);
  return (end && *end == 0 && value >= 0) ? value : otherwise;
}

bool Flag(const std::wstring& text) {
  return text == L"1" || _wcsicmp(text.c_str(), L"yes") == 0 ||
         _wcsicmp(text.c_str(), L"true") == 0 || _wcsicmp(text.c_str(), L"on") == 0;
}

long MediumCode(const std::wstring& text) {
  if (text.empty()) return 0;
  if (iswdigit(text[0])) {
    long code = Number(text, 0);
    return code <= 15 ? code : 0;
  }
  for (long code = 0; code < 16; ++code)
    if (_wcsicmp(text.c_str(), kMediumNames[code]) == 0) return code;
  return 0;
}

// Blocks of 2048 bytes: an 80-minute CD, its double-density form, single- and dual-layer
// DVDs and a 4.7 GB DVD-RAM.
unsigned long long DefaultCapacity(long medium) {
  switch (medium) {
    case 1: case 2: case 3: return 359846;
    case 13: case 14: case 15: return 2 * 359846;
    case 6: return 2236704;
    case 12: return 4173824;
    case 4: case 5: case 7: case 8: case 9: case 10: case 11: return 2295104;
    default: return 0;
  }
}

std::wstring FolderOf(const std::wstring& path) {
  size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash);
}

}  // namespace

std::wstring SettingsPath() {
  wchar_t buffer[1024] = {};
  DWORD n = GetEnvironmentVariableW(L"MCDBX_INI", buffer, 1024);
  if (n > 0 && n < 1024) return buffer;
  return FolderOf(ModulePath()) + L"\\mcdbx.ini";
}

Settings LoadSettings(const std::wstring& path) {
  Settings settings;
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return settings;
  for (size_t index = 0;; ++index) {
    const std::wstring section = L"Device" + std::to_wstring(index);
    if (!SectionExists(path, section)) break;
    Device d;
    d.name = Read(path, section, L"Name");
    if (d.name.empty()) d.name = L"Device " + std::to_wstring(index);
    d.writer = Flag(Read(path, section, L"Writer"));
    d.maxWriteSpeed = Number(Read(path, section, L"MaxWriteSpeed"), 0);
    d.maxReadSpeed = Number(Read(path, section, L"MaxReadSpeed"), 0);
    d.writeSpeed = Number(Read(path, section, L"WriteSpeed"), d.maxWriteSpeed);
    d.medium = MediumCode(Read(path, section, L"Medium"));
    d.trayOpen = _wcsicmp(Read(path, section, L"Tray").c_str(), L"open") == 0;
    d.folder = Read(path, section, L"Folder");
    if (d.folder.empty()) d.folder = FolderOf(path) + L"\\" + section;
    long capacity = Number(Read(path, section, L"Capacity"), -1);
    d.capacity = capacity >= 0 ? static_cast<unsigned long long>(capacity) : DefaultCapacity(d.medium);
    settings.devices.push_back(std::move(d));
  }
  std::wstring fail = Read(path, L"Control", L"Fail");
  std::wstring word;
  for (wchar_t c : fail + L" ") {
    if (c == L' ' || c == L',' || c == L'\t') {
      if (!word.empty()) settings.failing.insert(word);
      word.clear();
    } else {
      word += static_cast<wchar_t>(towupper(c));
    }
  }
  long hold = Number(Read(path, L"Control", L"Hold"), 0);
  settings.hold = hold == 1 ? Hold::kUntilAbort : hold == 2 ? Hold::kForever : Hold::kNone;
  settings.drop = Flag(Read(path, L"Control", L"Drop"));
  return settings;
}

bool SaveTray(const std::wstring& path, size_t index, bool open) {
  const std::wstring section = L"Device" + std::to_wstring(index);
  return WritePrivateProfileStringW(section.c_str(), L"Tray", open ? L"open" : L"closed",
                                    path.c_str()) != FALSE;
}

bool IsWritable(long medium) {
  return medium > 0 && medium <= 15 && medium != 1 && medium != 4 && medium != 13;
}

}  // namespace mcdbx
