#include "run/runlock.h"

#include <windows.h>

#include <sddl.h>

#include <cstdio>

#include "kit/text.h"
#include "kit/wait.h"
#include "run/run.h"

namespace run {

namespace {

// Global, so the service's session and a user's see the same one; Local is the session's
// own namespace, for a process without the right to make global objects.
constexpr const wchar_t* kScopes[] = {L"Global\\", L"Local\\"};

unsigned gPatienceMs = 5000;

bool Take(HANDLE mutex) {
  DWORD got = WaitForSingleObject(mutex, 0);
  return got == WAIT_OBJECT_0 || got == WAIT_ABANDONED;
}

std::wstring LockName(const std::string& programFolder, const wchar_t* scope) {
  std::wstring key = kit::Wide(kit::Upper(programFolder));
  unsigned long long hash = 1469598103934665603ULL;  // FNV-1a
  for (wchar_t c : key) {
    hash ^= static_cast<unsigned long long>(c);
    hash *= 1099511628211ULL;
  }
  wchar_t name[64];
  std::swprintf(name, 64, L"KDXBackupRun-%016llx", hash);
  return scope + std::wstring(name);
}

}  // namespace

// Anybody may wait on the mutex and release it.
RunLock::RunLock(const std::string& programFolder) {
  PSECURITY_DESCRIPTOR sd = nullptr;
  ConvertStringSecurityDescriptorToSecurityDescriptorW(
      L"D:(A;;GA;;;SY)(A;;GA;;;BA)(A;;0x100001;;;AU)", SDDL_REVISION_1, &sd, nullptr);
  kit::LocalMemory<void> owned(sd);
  SECURITY_ATTRIBUTES sa{sizeof sa, sd, FALSE};
  for (const wchar_t* scope : kScopes) {
    mutex_.Reset(CreateMutexW(sd ? &sa : nullptr, FALSE, LockName(programFolder, scope).c_str()));
    if (mutex_) break;
  }
  if (!mutex_) return;
  HANDLE mutex = mutex_.get();
  // Nearly always free: taken at once, without running events. Otherwise polled, not
  // waited on (a wait that ends on the mutex takes it once more), in real time: the other
  // party keeps real time whatever clock a test set.
  held_ = Take(mutex) || kit::WaitUntil([mutex] { return Take(mutex); },
                                        {.limitMs = gPatienceMs, .sliceMs = 20, .realTime = true}) ==
                             kit::WaitEnd::Done;
}

RunLock::~RunLock() {
  if (held_) ReleaseMutex(mutex_.get());
}

unsigned SetRunLockPatience(unsigned ms) {
  unsigned previous = gPatienceMs;
  gPatienceMs = ms;
  return previous;
}

// Only opens: the mutex exists only while some process makes or holds a run, so a start
// with no run anywhere takes nothing that a run starting meanwhile could miss.
bool RunLockHeldElsewhere(const std::string& programFolder) {
  for (const wchar_t* scope : kScopes) {
    kit::KernelHandle mutex(
        OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, LockName(programFolder, scope).c_str()));
    if (!mutex) continue;
    DWORD got = WaitForSingleObject(mutex.get(), 0);
    if (got == WAIT_TIMEOUT) return true;
    if (got == WAIT_OBJECT_0 || got == WAIT_ABANDONED) ReleaseMutex(mutex.get());
  }
  return false;
}

}  // namespace run
