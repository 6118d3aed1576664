#include "activex.h"

#include <utility>

#include "text.h"
#include "window.h"

namespace kit {

namespace {

// The two entry points of the system's ATL that hosting needs, declared here by their
// documented shapes.
using AtlAxWinInitFn = BOOL(WINAPI*)();
using AtlAxGetControlFn = HRESULT(WINAPI*)(HWND, IUnknown**);

struct Atl {
  HMODULE library = nullptr;
  AtlAxWinInitFn init = nullptr;
  AtlAxGetControlFn getControl = nullptr;
  bool tried = false;
};

Atl& AtlState() {
  static Atl atl;
  return atl;
}

// Loads the library once; a library without both entry points counts as none. Never
// unloaded: host windows of its class may live until the process ends.
bool AtlLoad() {
  Atl& atl = AtlState();
  if (atl.tried) return atl.getControl != nullptr;
  atl.tried = true;
  atl.library = LoadLibraryW(L"atl.dll");
  if (!atl.library) return false;
  atl.init = reinterpret_cast<AtlAxWinInitFn>(
      reinterpret_cast<void*>(GetProcAddress(atl.library, "AtlAxWinInit")));
  atl.getControl = reinterpret_cast<AtlAxGetControlFn>(
      reinterpret_cast<void*>(GetProcAddress(atl.library, "AtlAxGetControl")));
  if (!atl.init || !atl.getControl) {
    atl.getControl = nullptr;
    return false;
  }
  atl.init();
  return true;
}

}  // namespace

bool ATLAXWININIT() { return AtlLoad(); }

HWND CREATEWINDOWEX(HWND hParent, const std::string& progId) {
  return CreateWindowExW(0, L"AtlAxWin", Wide(progId).c_str(), WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                         hParent, nullptr, nullptr, nullptr);
}

com::ComPtr<IDispatch> ATLAXGETDISP(HWND hWnd) {
  com::ComPtr<IDispatch> dispatch;
  if (!AtlLoad() || !hWnd) return dispatch;
  com::ComPtr<IUnknown> control;
  if (FAILED(AtlState().getControl(hWnd, control.put())) || !control) return dispatch;
  control->QueryInterface(IID_IDispatch, dispatch.put_void());
  return dispatch;
}

TActiveX TActiveX::New(const std::string& cWindowName, const std::string& cProgId, int nRow,
                       int nCol, int nWidth, int nHeight) {
  TActiveX host;
  host.cWindowName_ = cWindowName;
  host.cProgId_ = cProgId;
  host.nRow_ = nRow < 0 ? 0 : nRow;
  host.nCol_ = nCol < 0 ? 0 : nCol;
  // A width or height of 0 means none given, as a missing one does.
  RECT client{};
  if ((nWidth <= 0 || nHeight <= 0) && Handle(cWindowName))
    GetClientRect(static_cast<HWND>(Handle(cWindowName)), &client);
  host.nWidth_ = nWidth <= 0 ? client.right - client.left : nWidth;
  host.nHeight_ = nHeight <= 0 ? client.bottom - client.top : nHeight;
  return host;
}

TActiveX::TActiveX(TActiveX&& other) noexcept { *this = std::move(other); }

TActiveX& TActiveX::operator=(TActiveX&& other) noexcept {
  if (this != &other) {
    Destroy();
    oOle_ = std::move(other.oOle_);
    hWnd_ = std::exchange(other.hWnd_, nullptr);
    cWindowName_ = std::move(other.cWindowName_);
    cProgId_ = std::move(other.cProgId_);
    nRow_ = other.nRow_;
    nCol_ = other.nCol_;
    nWidth_ = other.nWidth_;
    nHeight_ = other.nHeight_;
    error_ = std::move(other.error_);
  }
  return *this;
}

TActiveX::~TActiveX() { Destroy(); }

void TActiveX::Destroy() {
  // The interface first: the control may still talk to its site while it is released.
  oOle_ = com::ComPtr<IDispatch>();
  if (hWnd_ && IsWindow(hWnd_)) DestroyWindow(hWnd_);
  hWnd_ = nullptr;
}

com::ComPtr<IDispatch> TActiveX::Load() {
  error_.clear();
  HWND form = static_cast<HWND>(Handle(cWindowName_));
  if (!form) {
    error_ = "Prozor " + cWindowName_ + " ne postoji.";
    return {};
  }
  com::EnsureOle();
  if (!ATLAXWININIT()) {
    error_ = "Atl.Dll (AtlAxWinInit, AtlAxGetControl) nije pronađen.";
    return {};
  }
  Destroy();
  hWnd_ = CREATEWINDOWEX(form, cProgId_);
  if (!hWnd_) {
    error_ = "Ne mogu napraviti prozor kontrole " + cProgId_ + ".";
    return {};
  }
  MoveWindow(hWnd_, nCol_, nRow_, nWidth_, nHeight_, TRUE);
  oOle_ = ATLAXGETDISP(hWnd_);
  if (!oOle_) error_ = "Kontrola " + cProgId_ + " nije napravljena.";
  return oOle_;
}

}  // namespace kit
