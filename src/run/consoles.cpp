// The consoles of the program folder's own job batches (cStart.bat, cStart1.bat) that an
// ended run left running: another process's command line, and whether it runs one of them.
// A console is told by the batch its command line runs, never by the name cmd.exe alone:
// any other console of the machine is somebody's work.
#include <windows.h>

#include <winternl.h>

#include <vector>

#include "kit/owned.h"
#include "kit/text.h"
#include "run/stages.h"

namespace run {

namespace {

using QueryProcessFn = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);

// The class that gives a process's command line at once (Windows 8.1 and later).
constexpr PROCESSINFOCLASS kCommandLineClass = static_cast<PROCESSINFOCLASS>(60);
constexpr NTSTATUS kInfoLengthMismatch = static_cast<NTSTATUS>(0xC0000004L);

QueryProcessFn QueryProcess() {
  static const QueryProcessFn query = reinterpret_cast<QueryProcessFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
  return query;
}

// Through the class of its own; false where the system lacks it (Wine 8 answers
// STATUS_INVALID_INFO_CLASS).
bool CommandLineByQuery(HANDLE process, std::wstring& out) {
  QueryProcessFn query = QueryProcess();
  if (!query) return false;
  std::vector<unsigned char> buffer(1024);
  ULONG needed = 0;
  NTSTATUS status = query(process, kCommandLineClass, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
  if (status == kInfoLengthMismatch && needed > buffer.size()) {
    buffer.resize(needed);
    status = query(process, kCommandLineClass, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
  }
  if (!NT_SUCCESS(status)) return false;
  const auto* text = reinterpret_cast<const UNICODE_STRING*>(buffer.data());
  out.assign(text->Buffer, text->Length / sizeof(wchar_t));
  return true;
}

template <typename T>
bool ReadOf(HANDLE process, const void* at, T& out) {
  SIZE_T got = 0;
  return ReadProcessMemory(process, at, &out, sizeof out, &got) && got == sizeof out;
}

// From the process's own parameter block, which every system has.
bool CommandLineFromBlock(HANDLE process, std::wstring& out) {
  QueryProcessFn query = QueryProcess();
  if (!query) return false;
  PROCESS_BASIC_INFORMATION basic{};
  ULONG needed = 0;
  if (!NT_SUCCESS(query(process, ProcessBasicInformation, &basic, sizeof basic, &needed)) ||
      !basic.PebBaseAddress)
    return false;
  PEB peb{};
  RTL_USER_PROCESS_PARAMETERS parameters{};
  if (!ReadOf(process, basic.PebBaseAddress, peb) || !peb.ProcessParameters ||
      !ReadOf(process, peb.ProcessParameters, parameters))
    return false;
  const UNICODE_STRING& line = parameters.CommandLine;
  std::wstring text(line.Length / sizeof(wchar_t), L'\0');
  SIZE_T got = 0;
  if (line.Length > 0 && (!line.Buffer ||
                          !ReadProcessMemory(process, line.Buffer, text.data(), line.Length, &got) ||
                          got != line.Length))
    return false;
  out = std::move(text);
  return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string ProcessCommandLine(const ProcessEntry& entry) {
  kit::Process process = OpenSameProcess(entry.id, entry.created, PROCESS_QUERY_INFORMATION | PROCESS_VM_READ);
  if (!process) return {};
  std::wstring line;
  if (!CommandLineByQuery(process.get(), line) && !CommandLineFromBlock(process.get(), line)) return {};
  return kit::Narrow(line);
}

bool RunsBatch(const std::string& commandLine, const std::string& batch) {
  const std::string& s = commandLine;
  size_t at = 0;
  // The interpreter's own path, quoted or up to the first blank.
  if (!s.empty() && s[0] == '"') {
    at = s.find('"', 1);
    if (at == std::string::npos) return false;
    ++at;
  } else {
    while (at < s.size() && !IsBlank(s[at])) ++at;
  }
  // Its switches (/d /v:off /s /q ...) up to /c or /k; the command is the rest.
  for (;;) {
    while (at < s.size() && IsBlank(s[at])) ++at;
    if (at >= s.size() || s[at] != '/') return false;
    size_t end = at + 1;
    while (end < s.size() && !IsBlank(s[end]) && s[end] != '"' && s[end] != '/') ++end;
    const std::string_view name = std::string_view(s).substr(at, end - at);
    at = end;
    if (kit::EqualNoCase(name, "/c") || kit::EqualNoCase(name, "/k")) break;
  }
  // Whatever quotes the starter put around the path (cmd drops the outer pair), a path
  // holds none itself. The batch is the whole command, or its first word before arguments.
  std::string command;
  for (size_t i = at; i < s.size(); ++i)
    if (s[i] != '"') command += s[i];
  command = kit::TrimRight(kit::TrimLeft(command, " \t"), " \t");
  if (command.size() < batch.size() || !kit::EqualNoCase(std::string_view(command).substr(0, batch.size()), batch))
    return false;
  return command.size() == batch.size() || IsBlank(command[batch.size()]);
}

std::vector<LeftoverJob> LeftoverConsoles(const std::string& programFolder, const std::vector<ProcessEntry>& list) {
  const std::string batches[] = {programFolder + "\\" + kPackingBatch, programFolder + "\\" + kListingBatch};
  std::vector<LeftoverJob> found;
  for (const ProcessEntry& e : list) {
    const std::string path = NormalisedProcessPath(e.path);
    const size_t slash = path.rfind('\\');
    if (e.id == 0 || path.substr(slash == std::string::npos ? 0 : slash + 1) != "CMD.EXE") continue;
    const std::string line = ProcessCommandLine(e);
    for (const std::string& batch : batches)
      if (RunsBatch(line, batch)) found.push_back({e.id, e.path, batch, e.created});
  }
  return found;
}

}  // namespace run
