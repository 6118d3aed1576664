// The control object: IDispatch with the members by name, and the IOleObject an ActiveX
// host asks for. One object per control instance; its devices come from the settings file.
#pragma once
#include <windows.h>
#include <ole2.h>

#include <atomic>
#include <memory>
#include <string>

#include "file_list.h"
#include "iso_layout.h"
#include "job.h"
#include "settings.h"

namespace mcdbx {

// A member's argument or result, already converted from and to VARIANTs.
struct Value {
  enum Kind { kNone, kNumber, kFlag, kText } kind = kNone;
  long number = 0;
  std::wstring text;
  static Value Number(long n) { return {kNumber, n, {}}; }
  static Value Flag(bool b) { return {kFlag, b ? 1 : 0, {}}; }
  static Value Text(std::wstring t) { return {kText, 0, std::move(t)}; }
};

class Control final : public IDispatch, public IOleObject {
 public:
  Control();

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID riid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  // IDispatch
  STDMETHODIMP GetTypeInfoCount(UINT* count) override;
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
  STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID,
                             DISPID* ids) override;
  STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params,
                      VARIANT* result, EXCEPINFO* exception, UINT* argError) override;

  // IOleObject: the client site is kept; the rest is what an invisible control needs.
  STDMETHODIMP SetClientSite(IOleClientSite* site) override;
  STDMETHODIMP GetClientSite(IOleClientSite** site) override;
  STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  STDMETHODIMP Close(DWORD) override { return S_OK; }
  STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
  STDMETHODIMP DoVerb(LONG, LPMSG, IOleClientSite*, LONG, HWND, LPCRECT) override { return S_OK; }
  STDMETHODIMP EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
  STDMETHODIMP Update() override { return S_OK; }
  STDMETHODIMP IsUpToDate() override { return S_OK; }
  STDMETHODIMP GetUserClassID(CLSID* clsid) override;
  STDMETHODIMP GetUserType(DWORD, LPOLESTR*) override { return OLE_S_USEREG; }
  STDMETHODIMP SetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
  STDMETHODIMP GetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
  STDMETHODIMP Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP Unadvise(DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
  STDMETHODIMP GetMiscStatus(DWORD, DWORD* status) override;
  STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

  // The members, by their number in the member list (members.h).
  Value Call(DISPID id, const Value* args);
  void Put(DISPID id, const Value& value);

 private:
  ~Control();
  const Device* Selected() const;
  bool Fail(long error);  // records `error`, returns false
  bool Start(HANDLE out, const std::wstring& path);

  Value InsertFile(const std::wstring& folder, const std::wstring& path);
  Value Prepare();
  Value BuildImage(const std::wstring& path);
  Value Burn();
  Value Tray(bool open);
  long WriteSpeed() const;

  std::atomic<ULONG> refs_{1};
  IOleClientSite* site_ = nullptr;

  std::wstring settingsPath_;
  bool settingsRead_ = false;
  WIN32_FILE_ATTRIBUTE_DATA settingsStamp_{};  // of the file as last read
  Settings settings_;
  long selected_ = 0;
  long speedRequest_ = 0;  // kilobytes per second, 0 = the highest
  long error_ = 0;
  FileList files_;
  std::shared_ptr<const Layout> layout_;
  long burning_ = -1;  // device that the running operation burns, -1 for an image
  Job job_;

  friend HRESULT InvokeMember(Control&, DISPID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                              UINT*);
  friend bool MemberFails(const Control&, DISPID);
  friend void Refresh(Control&, DISPID);
};

}  // namespace mcdbx
