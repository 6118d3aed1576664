// The process routines of the archiver job: the process list, the running-archiver test,
// the ending of a process and of what an ended run left running. Their messages go through
// timed boxes: a run or a HIDE program has nobody at the screen to click them away.
#include <windows.h>

#include <psapi.h>

#include <algorithm>

#include "kit/clock.h"
#include "kit/owned.h"
#include "kit/text.h"
#include "kit/wait.h"
#include "run/lines.h"
#include "run/stages.h"

namespace run {

namespace {

constexpr double kBoxSeconds = 10;

void ErrorBox(const std::string& text) { TimedBox(kBoxSeconds, text, "Error", "STOP"); }

std::string Env(const std::string& name) {
  std::wstring wide = kit::Wide(name);
  DWORD n = GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
  if (n == 0) return {};
  std::wstring value(n, L'\0');
  n = GetEnvironmentVariableW(wide.c_str(), value.data(), n);
  value.resize(n);
  return kit::Narrow(value);
}

struct FreeLibraryHandle {
  void operator()(HMODULE h) const { FreeLibrary(h); }
};

// When the process of `process` started (0 when it cannot be read).
unsigned long long CreationTime(HANDLE process) {
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
  return (static_cast<unsigned long long>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

}  // namespace

kit::Process OpenSameProcess(unsigned long id, unsigned long long created, unsigned long access) {
  // The handle keeps the process's id from going to another one while it is held, so what
  // it is checked for is what it acts on.
  kit::Process process(OpenProcess(access | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
  if (!process || created == 0 || CreationTime(process.get()) != created) return kit::Process();
  return process;
}

std::vector<ProcessEntry> GETPROCESSESNT() {
  kit::Owned<HMODULE, FreeLibraryHandle> psapi(LoadLibraryW(L"PSAPI.DLL"));
  if (!psapi) {
    ErrorBox("Unable to initialize psapi.dll!");
    return {};
  }
  using EnumProcessesFn = BOOL(WINAPI*)(DWORD*, DWORD, DWORD*);
  using EnumModulesFn = BOOL(WINAPI*)(HANDLE, HMODULE*, DWORD, DWORD*);
  using ModuleNameFn = DWORD(WINAPI*)(HANDLE, HMODULE, LPWSTR, DWORD);
  auto enumProcesses = reinterpret_cast<EnumProcessesFn>(
      reinterpret_cast<void*>(GetProcAddress(psapi.get(), "EnumProcesses")));
  auto enumModules = reinterpret_cast<EnumModulesFn>(
      reinterpret_cast<void*>(GetProcAddress(psapi.get(), "EnumProcessModules")));
  auto moduleName = reinterpret_cast<ModuleNameFn>(
      reinterpret_cast<void*>(GetProcAddress(psapi.get(), "GetModuleFileNameExW")));
  if (!enumProcesses || !enumModules || !moduleName) {
    ErrorBox("Unable to initialize psapi functions!");
    return {};
  }
  std::vector<DWORD> ids(1024);
  DWORD bytes = 0;
  if (!enumProcesses(ids.data(), static_cast<DWORD>(ids.size() * sizeof(DWORD)), &bytes)) return {};
  ids.resize(bytes / sizeof(DWORD));
  std::vector<ProcessEntry> list;
  for (DWORD id : ids) {
    kit::Process process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, id));
    if (!process) continue;
    std::vector<HMODULE> modules(1024);
    DWORD needed = 0;
    if (!enumModules(process.get(), modules.data(),
                     static_cast<DWORD>(modules.size() * sizeof(HMODULE)), &needed))
      continue;
    wchar_t name[MAX_PATH] = {};
    DWORD n = moduleName(process.get(), modules[0], name, MAX_PATH);
    // An image path without a Windows-1250 form is no program of this folder's: best fit
    // could make it look like one, to be ended.
    std::string image;
    if (!kit::NarrowName(std::wstring_view(name, n), image)) continue;
    list.push_back({id, image, CreationTime(process.get())});
  }
  return list;
}

std::string NormalisedProcessPath(const std::string& path) {
  std::string p = path;
  if (p.find("\\??\\") != std::string::npos) {
    for (size_t at; (at = p.find("\\??\\")) != std::string::npos;) p.erase(at, 4);
    p = kit::Upper(p);
  }
  if (!p.empty() && p[0] == '\\') {
    p.erase(0, 1);
    std::string name = p.substr(0, p.find('\\'));
    std::string value = Env(name);
    if (!name.empty() && !value.empty()) {
      std::string out;
      for (size_t at = 0;;) {
        size_t hit = p.find(name, at);
        out += p.substr(at, hit == std::string::npos ? std::string::npos : hit - at);
        if (hit == std::string::npos) break;
        out += value;
        at = hit + name.size();
      }
      p = out;
    }
  }
  return kit::Upper(p);
}

namespace {

// The processes of `list` that run the program folder's winrar.exe or rar.exe (`name`
// empty: both).
std::vector<ProcessEntry> ArchiverProcesses(const std::string& programFolder, const std::string& name,
                                            const std::vector<ProcessEntry>& list) {
  std::vector<std::string> wanted;
  for (const char* n : {"WINRAR.EXE", "RAR.EXE"})
    if (name.empty() || kit::EqualNoCase(name, n)) wanted.push_back(kit::Upper(programFolder) + "\\" + n);
  std::vector<ProcessEntry> found;
  for (const ProcessEntry& e : list) {
    if (e.id == 0 || e.path.empty()) continue;
    const std::string path = NormalisedProcessPath(e.path);
    for (const std::string& w : wanted)
      if (path == w) found.push_back(e);
  }
  return found;
}

}  // namespace

bool IMALIRAR(const std::string& programFolder) {
  return !ArchiverProcesses(programFolder, "", GETPROCESSESNT()).empty();
}

void KILLPROCESS(const ProcessEntry& entry) {
  // Ended only while its id still names the process that was listed.
  kit::Process process = OpenSameProcess(entry.id, entry.created, PROCESS_TERMINATE);
  if (!process) {
    ErrorBox("Invalid Process Id!");
    return;
  }
  TerminateProcess(process.get(), 0xFFFFFFFF);
}

void KillArchiver(const std::string& programFolder, const std::string& name) {
  for (const ProcessEntry& e : ArchiverProcesses(programFolder, name, GETPROCESSESNT())) KILLPROCESS(e);
}

std::vector<LeftoverJob> LeftoverJobs(const std::string& programFolder) {
  const std::vector<ProcessEntry> list = GETPROCESSESNT();
  std::vector<LeftoverJob> jobs = LeftoverConsoles(programFolder, list);
  for (const ProcessEntry& e : ArchiverProcesses(programFolder, "", list))
    jobs.push_back({e.id, e.path, "", e.created});
  return jobs;
}

std::string Named(const LeftoverJob& job) {
  std::string text = job.path + " (PID " + std::to_string(job.id) + ")";
  if (!job.batch.empty()) text += " za " + job.batch;
  return text;
}

bool EndLeftover(const std::string& programFolder, const std::vector<LeftoverJob>& jobs, int64_t limitMs) {
  const int64_t start = kit::ElapsedMs();
  for (const LeftoverJob& job : jobs) {
    // Quietly: one that has ended meanwhile, or that this user may not end, is listed again
    // by the caller, whose limit then says it.
    // By the process it was identified as: the id of one that ended since may name another.
    kit::Process process = OpenSameProcess(job.id, job.created, PROCESS_TERMINATE | SYNCHRONIZE);
    if (!process || !TerminateProcess(process.get(), 0xFFFFFFFF)) continue;
    auto ended = [&] { return WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0; };
    const int64_t left = std::max<int64_t>(0, limitMs - (kit::ElapsedMs() - start));
    const kit::WaitEnd end =
        kit::WaitUntil(ended, {.limitMs = left, .sliceMs = 250, .handle = process.get(), .outsideJob = true});
    if (end == kit::WaitEnd::Quit) return false;
    if (end == kit::WaitEnd::Done) LogLine(programFolder, "Završen zaostali proces " + Named(job) + ".");
  }
  return true;
}

}  // namespace run
