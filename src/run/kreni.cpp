// The run launcher: one run at a time in this process and in this program folder, the
// settings saved, the target folder, the day's report held by one scope, and win2 whose
// on-init performs the run.
#include <windows.h>

#include <sddl.h>

#include <cstdio>

#include "kit/files.h"
#include "kit/owned.h"
#include "kit/text.h"
#include "reporting/reporting.h"
#include "run/data_util.h"
#include "run/lines.h"
#include "run/stages.h"
#include "run/win2.h"
#include "settings/helpers.h"
#include "settings/record.h"

namespace run {

namespace {

AppHooks& BoundHooks() {
  static AppHooks hooks;
  return hooks;
}

bool gActive = false;

// The run-active flag for the life of one KRENI.
class ActiveScope {
 public:
  ActiveScope() { gActive = true; }
  ~ActiveScope() { gActive = false; }
};

// A named mutex per program folder, held while a run lasts, so two instances (the
// service's and a person's) never share the work files and the archive. Global, so the
// service's session and a user's see the same one; anybody may wait on it and release it.
class RunLock {
 public:
  explicit RunLock(const std::string& programFolder) {
    std::wstring key = kit::Wide(kit::Upper(programFolder));
    unsigned long long hash = 1469598103934665603ULL;  // FNV-1a
    for (wchar_t c : key) {
      hash ^= static_cast<unsigned long long>(c);
      hash *= 1099511628211ULL;
    }
    wchar_t name[64];
    std::swprintf(name, 64, L"KDXBackupRun-%016llx", hash);
    PSECURITY_DESCRIPTOR sd = nullptr;
    ConvertStringSecurityDescriptorToSecurityDescriptorW(
        L"D:(A;;GA;;;SY)(A;;GA;;;BA)(A;;0x100001;;;AU)", SDDL_REVISION_1, &sd, nullptr);
    kit::LocalMemory<void> owned(sd);
    SECURITY_ATTRIBUTES sa{sizeof sa, sd, FALSE};
    mutex_.Reset(CreateMutexW(sd ? &sa : nullptr, FALSE, (std::wstring(L"Global\\") + name).c_str()));
    // Without the right to make global objects, the session's own namespace still keeps
    // two runs of one session apart.
    if (!mutex_) mutex_.Reset(CreateMutexW(nullptr, FALSE, (std::wstring(L"Local\\") + name).c_str()));
    if (!mutex_) return;
    DWORD got = WaitForSingleObject(mutex_.get(), 0);
    held_ = got == WAIT_OBJECT_0 || got == WAIT_ABANDONED;
  }
  ~RunLock() {
    if (held_) ReleaseMutex(mutex_.get());
  }
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;
  // A lock that could not be made at all does not stop the backup.
  bool Proceed() const { return held_ || !mutex_; }

 private:
  kit::KernelHandle mutex_;
  bool held_ = false;
};

// HTMARCH for the life of one run: the day's report replaced (or appended to when it
// cannot be deleted), and closed when the run ends however it ends, so no number ever
// names a report that is no longer open.
class ReportScope {
 public:
  explicit ReportScope(const std::string& file) {
    DeleteFileW(kit::Wide(file).c_str());
    if (!data::FileExists(file)) {
      handle_ = reporting::HTML_INI(file, "KDX Backup log file <br>");
      if (handle_ > 0) reporting::HTML_LINE(handle_);
    } else {
      handle_ = reporting::HTML_APPEND(file);
    }
    reporting::HTMARCH = handle_;
  }
  ~ReportScope() {
    if (reporting::HTML_ISOPEN(handle_)) reporting::HTML_CLOSE(handle_);
    reporting::HTMARCH = 0;
  }
  ReportScope(const ReportScope&) = delete;
  ReportScope& operator=(const ReportScope&) = delete;

 private:
  int handle_ = -1;
};

}  // namespace

void BindApp(AppHooks hooks) { BoundHooks() = std::move(hooks); }

const AppHooks& Hooks() {
  static const AppHooks none{[](bool) {}, [] {}, [] {}};
  const AppHooks& h = BoundHooks();
  return h.GETPARAM && h.ZAUSTAVI && h.POKRENI ? h : none;
}

bool RunActive() { return gActive; }

void KRENI(const std::string& cMode) {
  const std::string folder = settings::ProgramFolder();
  if (gActive) {
    LogLine(folder, "Backup (" + cMode + ") se ne pokreće: backup je već u tijeku.");
    return;
  }
  ActiveScope active;
  RunLock lock(folder);
  if (!lock.Proceed()) {
    LogLine(folder, "Backup (" + cMode + ") se ne pokreće: u direktoriju " + folder +
                        " već radi drugi backup.");
    if (cMode == "START") kit::Release("Win1");
    return;
  }

  Hooks().GETPARAM(true);
  RunInputs in = ReadInputs(cMode);
  // A target such as C:\Backup\GGGG gets its year folder on the first run of a year, so
  // the day's report has its place.
  kit::MakeFolderChain(settings::DDMMGG(kit::Trim(in.targetText)));
  ReportScope report(settings::DDMMGG(kit::Trim(in.targetText) + "\\" + kit::Trim(in.nameText) + ".html"));

  const bool archiveMode = in.settings.Kopiranje == "N";
  auto onInit = [&in, archiveMode] {
    Win2Progress progress;
    if (archiveMode)
      RADI(in, progress);
    else
      RADIKOP(in, progress);
    ReleaseWin2();  // whatever path the run took, KRENI gets back
  };
  if (!DefineWin2(cMode, archiveMode, in.discWriting, onInit)) {
    LogLine(folder, "Prozor win2 se ne može napraviti; backup se ne pokreće.");
    return;
  }
  kit::Activate("win2");
}

void ReleaseWin2() {
  if (kit::IsDefined("win2")) kit::Release("win2");
}

}  // namespace run
