// The control in the program's host: atl.dll's AtlAxWin window class makes the control
// named by the window text; its dispatch interface then answers by member name.
#include <gtest/gtest.h>

#include "burner_client.h"

using namespace burner;

namespace {

using AtlAxWinInitFn = BOOL(WINAPI*)();
using AtlAxGetControlFn = HRESULT(WINAPI*)(HWND, IUnknown**);

// AtlAxGetControl hands back a referenced IUnknown. The IDispatch taken from it carries its own
// reference, which the caller must release. It is null when there is no control or no IDispatch.
IDispatch* HostedDispatch(AtlAxGetControlFn getControl, HWND host) {
  IUnknown* unknown = nullptr;
  if (getControl(host, &unknown) != S_OK || !unknown) return nullptr;
  IDispatch* dispatch = nullptr;
  unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
  unknown->Release();
  return dispatch;
}

}  // namespace

TEST(Host, AtlAxWinHostsIndependentInstancesAndReleasesThemWithItsWindow) {
  SettingsFile ini(TempFolder(),
                   L"[Device0]\nName=first\nMaxWriteSpeed=7056\n[Device1]\nName=second\nMaxWriteSpeed=1000\n");
  HMODULE atl = LoadLibraryW(L"atl.dll");
  ASSERT_NE(atl, nullptr);
  auto init = Proc<AtlAxWinInitFn>(atl, "AtlAxWinInit");
  auto getControl = Proc<AtlAxGetControlFn>(atl, "AtlAxGetControl");
  ASSERT_TRUE(init && getControl);
  // AtlAxWinInit registers the AtlAxWin window class. Each window of that class then creates the
  // control named by its window text.
  ASSERT_TRUE(init());

  HWND parent = CreateWindowExW(0, L"STATIC", L"host", WS_POPUP, 0, 0, 200, 100, nullptr,
                                nullptr, nullptr, nullptr);
  ASSERT_NE(parent, nullptr);
  HWND hosts[2];
  for (HWND& host : hosts) {
    host = CreateWindowExW(0, L"AtlAxWin", kProgId, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                           nullptr, nullptr, nullptr);
    ASSERT_NE(host, nullptr);
    MoveWindow(host, 0, 0, 1, 1, TRUE);
  }
  {
    IDispatch* d0 = HostedDispatch(getControl, hosts[0]);
    IDispatch* d1 = HostedDispatch(getControl, hosts[1]);
    ASSERT_TRUE(d0 && d1);
    // Each Burner adds its own reference, so the ones from HostedDispatch are released right away.
    // The enclosing block ends both Burners before the windows are destroyed.
    Burner first(d0), second(d1);
    d0->Release();
    d1->Release();
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first.Number(L"DEVICECOUNT"), 2);
    EXPECT_TRUE(second.Flag(L"SELECTDEVICE", {1L}));
    // first never selected a device and still answers for Device0, even though second selected
    // Device1.
    EXPECT_EQ(first.Number(L"DEVICEMAXWRITESPEED"), 7056) << "selection lives in each instance";
    EXPECT_EQ(second.Number(L"DEVICEMAXWRITESPEED"), 1000);
  }
  // Destroying the parent destroys both child hosts. Messages queued by the teardown are handled
  // before DllCanUnloadNow is asked whether any object is left.
  DestroyWindow(parent);
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  EXPECT_TRUE(OcxUnloadable()) << "the host released both controls";
}
