/*
 * Answers whether a service with a given display name exists or runs, and starts or stops it. Each
 * call looks the service up afresh, and stop or start is asked of the service only when its
 * current state needs the change.
 */
#include "service.h"

#include "kit/text.h"
#include "wmi.h"

namespace service {

namespace {

// The state text is compared without regard to case, so "running" counts as well.
bool Runs(const detail::FoundService& found) { return kit::EqualNoCase(found.state, "Running"); }

}  // namespace

bool ISSERVICE(std::string_view name) {
  return static_cast<bool>(detail::FindService(name).object);
}

bool ISRUNNING(std::string_view name) {
  detail::FoundService found = detail::FindService(name);
  return found.object && Runs(found);
}

bool STOPSERVICE(std::string_view name) {
  detail::FoundService found = detail::FindService(name);
  if (!found.object) return false;
  if (!Runs(found)) return true;
  return detail::RunServiceMethod(found.object.get(), L"StopService") == 0;
}

bool STARTSERVICE(std::string_view name) {
  detail::FoundService found = detail::FindService(name);
  if (!found.object) return false;
  if (Runs(found)) return true;
  return detail::RunServiceMethod(found.object.get(), L"StartService") == 0;
}

}  // namespace service
