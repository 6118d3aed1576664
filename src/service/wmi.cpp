#include "wmi.h"

#include <cstdio>

#include "kit/dispatch.h"
#include "kit/msgbox.h"
#include "kit/text.h"

namespace service::detail {

using namespace kit::com;

namespace {

// What the program shows for an error it does not handle otherwise.
void ShowFailure(std::string_view step, const Outcome& outcome) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(outcome.hr));
  std::string text = "WMI: " + std::string(step) + " failed, error " + code + ".";
  if (!outcome.description.empty()) text += "\r\n" + outcome.description;
  kit::ShowBox(GetActiveWindow(), text, "Program Error",
               MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL | MB_TOPMOST);
}

Outcome Connect(ComPtr<IDispatch>& connection, std::string& step) {
  step = "OleInitialize";
  if (!EnsureOle()) return {CO_E_NOTINITIALIZED, {}};
  step = "CLSIDFromProgID(WbemScripting.SWbemLocator)";
  CLSID clsid{};
  Outcome outcome;
  outcome.hr = CLSIDFromProgID(L"WbemScripting.SWbemLocator", &clsid);
  if (!outcome.ok()) return outcome;
  step = "CoCreateInstance(WbemScripting.SWbemLocator)";
  ComPtr<IDispatch> locator;
  outcome.hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IDispatch, locator.put_void());
  if (!outcome.ok()) return outcome;
  // No arguments: the local computer, its default namespace, the current user's rights.
  step = "ConnectServer";
  Variant result;
  outcome = CallMethod(locator.get(), L"ConnectServer", {}, result);
  if (!outcome.ok()) return outcome;
  connection = AsObject(result);
  if (!connection) outcome.hr = DISP_E_TYPEMISMATCH;
  return outcome;
}

// The connection, made on first use and kept until the process ends. A connection that
// cannot be made is shown once; later calls try again quietly, so a WMI that was only
// starting can still be used later in the same run.
IDispatch* WMISERVICE() {
  static ComPtr<IDispatch> oWmiService;
  static bool failureShown = false;
  if (oWmiService) return oWmiService.get();
  std::string step;
  Outcome outcome = Connect(oWmiService, step);
  if (!outcome.ok() && !failureShown) {
    failureShown = true;
    ShowFailure(step, outcome);
  }
  return oWmiService.get();
}

}  // namespace

FoundService FindService(std::string_view name) {
  IDispatch* wmi = WMISERVICE();
  if (!wmi) return {};
  Variant set;
  Outcome outcome = CallMethod(wmi, L"ExecQuery", {L"Select * From Win32_Service"}, set);
  ComPtr<IEnumVARIANT> services;
  if (outcome.ok()) outcome = Enumerate(AsObject(set).get(), services);
  if (!outcome.ok()) {
    ShowFailure("ExecQuery(Win32_Service)", outcome);
    return {};
  }
  for (;;) {
    Variant item;
    ULONG got = 0;
    outcome.hr = services->Next(1, item.put(), &got);
    if (FAILED(outcome.hr)) {
      ShowFailure("Win32_Service enumeration", outcome);
      return {};
    }
    if (outcome.hr != S_OK || got == 0) return {};
    ComPtr<IDispatch> service = AsObject(item);
    if (!service) continue;
    Variant displayName;
    outcome = GetProperty(service.get(), L"DisplayName", displayName);
    if (!outcome.ok()) {
      ShowFailure("Win32_Service.DisplayName", outcome);
      return {};
    }
    if (!kit::EqualNoCase(AsText(displayName), name)) continue;
    Variant state;
    outcome = GetProperty(service.get(), L"State", state);
    if (!outcome.ok()) {
      ShowFailure("Win32_Service.State", outcome);
      return {};
    }
    return {service, AsText(state)};
  }
}

long RunServiceMethod(IDispatch* service, std::wstring_view method) {
  // Through ExecMethod_ rather than as a member of the object: Wine's scripting objects do
  // not let Win32_Service's methods be invoked by name, and Windows takes both ways.
  Variant answer;
  if (!CallMethod(service, L"ExecMethod_", {method}, answer).ok()) return -1;
  Variant returnValue;
  if (!GetProperty(AsObject(answer).get(), L"ReturnValue", returnValue).ok()) return -1;
  return AsNumber(returnValue, -1);
}

}  // namespace service::detail
