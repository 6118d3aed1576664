// The marker file KDXBackup.dsk that makes a drive the backup disk. Only its existence
// counts; its text tells a person who finds it what it is for.
#include <windows.h>

#include <cstdio>

#include "kit/clock.h"
#include "kit/owned.h"
#include "kit/text.h"
#include "media/media.h"

namespace media {

std::string MarkerPath(const std::string& letter) { return letter + ":\\KDXBackup.dsk"; }

std::string MarkerText(const kit::DateTime& at) {
  char date[16], time[16];
  std::snprintf(date, sizeof date, "%02d.%02d.%02d", at.day, at.month, at.year % 100);
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", at.hour, at.minute, at.second);
  return std::string("Ova datoteka je oznaka programu KDXBackup da može snimati na ovaj disk\r\n") +
         "Ne brisati.\r\n" + "Označen:" + date + "\r\n" + "Vrijeme:" + time + '\x1A';
}

bool WriteMarker(const std::string& letter) {
  const std::string text = MarkerText(kit::Now());
  const std::wstring path = kit::Wide(MarkerPath(letter));
  bool ok = false;
  {
    kit::File file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD written = 0;
    ok = WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
         written == text.size();
  }
  // A half-written marker (a full stick) would still mark the drive.
  if (!ok) DeleteFileW(path.c_str());
  return ok;
}

bool RemoveMarker(const std::string& letter) {
  return DeleteFileW(kit::Wide(MarkerPath(letter)).c_str()) != 0;
}

}  // namespace media
