// The host of an ActiveX control: a child window of the system's ATL host class AtlAxWin
// that creates the control named by its window text, and the control's dispatch
// interface for calls by member name (kit/dispatch.h). Needs OLE on the calling thread
// (kit::com::EnsureOle).
#pragma once
#include <windows.h>

#include <string>

#include "com.h"

namespace kit {

// Loads atl.dll and registers AtlAxWin, once per process; the library stays loaded. False
// when the library or one of its two entry points cannot be found.
bool ATLAXWININIT();
// A visible child window of AtlAxWin at 0,0 of size 0x0 that hosts the control `progId`;
// null when it cannot be created.
HWND CREATEWINDOWEX(HWND hParent, const std::string& progId);
// The dispatch interface of the control hosted in `hWnd`, or none.
com::ComPtr<IDispatch> ATLAXGETDISP(HWND hWnd);

// One hosted control. It owns its host window: the window goes when the host does (or
// with its form, whichever comes first).
class TActiveX {
 public:
  // Form by its kit name; a negative row or column is 0, a width or height of 0 or less the
  // form's current client width or height. No window is made yet.
  static TActiveX New(const std::string& cWindowName, const std::string& cProgId, int nRow = -1,
                      int nCol = -1, int nWidth = -1, int nHeight = -1);
  TActiveX(TActiveX&& other) noexcept;
  TActiveX& operator=(TActiveX&& other) noexcept;
  TActiveX(const TActiveX&) = delete;
  TActiveX& operator=(const TActiveX&) = delete;
  ~TActiveX();

  // Creates the host window and the control; the control's dispatch interface, or none
  // (Error() then says why).
  com::ComPtr<IDispatch> Load();

  const com::ComPtr<IDispatch>& oOle() const { return oOle_; }
  HWND hWnd() const { return hWnd_; }
  int Row() const { return nRow_; }
  int Col() const { return nCol_; }
  int Width() const { return nWidth_; }
  int Height() const { return nHeight_; }
  const std::string& Error() const { return error_; }

 private:
  TActiveX() = default;
  void Destroy();

  com::ComPtr<IDispatch> oOle_;
  HWND hWnd_ = nullptr;
  std::string cWindowName_, cProgId_;
  int nRow_ = 0, nCol_ = 0, nWidth_ = 0, nHeight_ = 0;
  std::string error_;
};

}  // namespace kit
