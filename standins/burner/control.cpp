// The control's COM face (IUnknown, IDispatch, IOleObject) and its members' behaviour over
// the simulated devices, the file list and the running job.
#include "control.h"

#include <cstring>
#include <new>

#include "errors.h"
#include "members.h"
#include "module.h"

namespace mcdbx {
namespace {

// Creates `path` and any of its parents that are missing.
void MakeFolders(const std::wstring& path) {
  // The search starts at index 3 to pass over "C:\", so the drive root itself is never created.
  // "D:\sim\dev1" creates "D:\sim" here and "D:\sim\dev1" below; a failure, such as a folder that
  // already exists, is ignored.
  for (size_t at = path.find_first_of(L"\\/", 3); at != std::wstring::npos;
       at = path.find_first_of(L"\\/", at + 1))
    CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
  CreateDirectoryW(path.c_str(), nullptr);
}

}  // namespace

// refs_ starts at 1, so the creator holds the first reference; ObjectCreated is paired with
// ObjectDestroyed in the destructor.
Control::Control() : settingsPath_(SettingsPath()) { ObjectCreated(); }

Control::~Control() {
  job_.Stop();  // no code of the DLL may run once the object count says it can unload
  if (site_) site_->Release();
  ObjectDestroyed();
}

STDMETHODIMP Control::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  // IUnknown and IDispatch hand out the same pointer, so comparing two IUnknown pointers of this
  // object gives equal values.
  if (riid == IID_IUnknown || riid == IID_IDispatch)
    *out = static_cast<IDispatch*>(this);
  else if (riid == IID_IOleObject)
    *out = static_cast<IOleObject*>(this);
  else {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) Control::AddRef() { return ++refs_; }

STDMETHODIMP_(ULONG) Control::Release() {
  ULONG left = --refs_;
  // The result comes from the local copy, because refs_ belongs to the deleted object.
  if (left == 0) delete this;
  return left;
}

STDMETHODIMP Control::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

STDMETHODIMP Control::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return DISP_E_BADINDEX;
}

STDMETHODIMP Control::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID,
                                    DISPID* ids) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  if (!names || !ids || count == 0) return E_INVALIDARG;
  // Only the member itself has a name; its arguments are positional.
  ids[0] = MemberNumber(names[0]);
  for (UINT i = 1; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  // With names {"BURN", "x"}, ids[0] gets BURN's number and ids[1] DISPID_UNKNOWN, but the call
  // still returns DISP_E_UNKNOWNNAME, since named arguments are not supported.
  return ids[0] != DISPID_UNKNOWN && count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
}

STDMETHODIMP Control::Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params,
                             VARIANT* result, EXCEPINFO* exception, UINT* argError) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  try {
    return InvokeMember(*this, id, flags, params, result, exception, argError);
  } catch (const std::bad_alloc&) {  // no C++ exception may cross into the caller
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

STDMETHODIMP Control::SetClientSite(IOleClientSite* site) {
  // The new site is AddRef'd before the old one is released, so setting the same site twice cannot
  // drop its count to zero in between.
  if (site) site->AddRef();
  if (site_) site_->Release();
  site_ = site;
  return S_OK;
}

STDMETHODIMP Control::GetClientSite(IOleClientSite** site) {
  if (!site) return E_POINTER;
  *site = site_;
  if (site_) site_->AddRef();
  return S_OK;
}

STDMETHODIMP Control::GetUserClassID(CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = kClsid;
  return S_OK;
}

STDMETHODIMP Control::GetMiscStatus(DWORD, DWORD* status) {
  if (!status) return E_POINTER;
  // Nothing to see: the control works without a window of its own.
  *status = OLEMISC_INVISIBLEATRUNTIME;
  return S_OK;
}

// Every member but the polled ones sees the settings file as it is now, so a test (or a
// person) may change a device between two calls; it is read again only when it changed.
void Refresh(Control& c, DISPID id) {
  // A pending job error is moved into error_ first, for polled members too, and replaces any
  // earlier error.
  if (long e = c.job_.TakeError()) c.error_ = e;
  if (FindMember(id)->polled && c.settingsRead_) return;
  WIN32_FILE_ATTRIBUTE_DATA now{};
  // A missing file gives an all-zero stamp, so it is read once and not again while it stays
  // missing, and a file that appears later differs and is read.
  if (!GetFileAttributesExW(c.settingsPath_.c_str(), GetFileExInfoStandard, &now)) now = {};
  // The attributes, times and size are compared as raw bytes against the last read.
  if (c.settingsRead_ && memcmp(&now, &c.settingsStamp_, sizeof now) == 0) return;
  c.settingsRead_ = true;
  c.settingsStamp_ = now;
  c.settings_ = LoadSettings(c.settingsPath_);
}

bool MemberFails(const Control& c, DISPID id) {
  return c.settings_.failing.count(FindMember(id)->name) > 0;
}

const Device* Control::Selected() const {
  // selected_ starts at 0, so the first device is used until SELECTDEVICE; with no devices
  // configured the result is null.
  return selected_ >= 0 && static_cast<size_t>(selected_) < settings_.devices.size()
             ? &settings_.devices[static_cast<size_t>(selected_)]
             : nullptr;
}

bool Control::Fail(long error) {
  error_ = error;
  return false;
}

long Control::WriteSpeed() const {
  const Device* d = Selected();
  if (!d || d->trayOpen || d->medium == 0) return 0;
  // With a drive speed of 7200, a request of 4000 gives 4000, while a request of 9000 or 0 gives
  // 7200.
  return speedRequest_ > 0 && speedRequest_ < d->writeSpeed ? speedRequest_ : d->writeSpeed;
}

Value Control::Call(DISPID id, const Value* args) {
  const Device* d = Selected();
  const bool ready = d && !d->trayOpen && d->medium != 0;
  switch (id) {
    case kDeviceCount:
      return Value::Number(static_cast<long>(settings_.devices.size()));
    case kDeviceName: {
      long n = args[0].number;
      if (n < 0 || static_cast<size_t>(n) >= settings_.devices.size()) {
        Fail(kNoDevice);
        return Value::Text(L"");
      }
      return Value::Text(settings_.devices[static_cast<size_t>(n)].name);
    }
    case kSelectDevice: {
      long n = args[0].number;
      if (n < 0 || static_cast<size_t>(n) >= settings_.devices.size())
        return Value::Flag(Fail(kNoDevice));
      selected_ = n;
      return Value::Flag(true);
    }
    case kVersion:
      return Value::Text(L"1.0 (simulated devices)");
    case kDeviceIsBurner:
      return Value::Flag(d && d->writer);
    case kDeviceMaxWriteSpeed:
      return Value::Number(d ? d->maxWriteSpeed : 0);
    case kDeviceMaxReadSpeed:
      return Value::Number(d ? d->maxReadSpeed : 0);
    case kWriteSpeed:
      return Value::Number(WriteSpeed());
    case kTestUnitReady:
      return Value::Flag(ready);
    case kDiscIs:
      return Value::Number(ready ? d->medium : 0);
    case kState:
      return Value::Number(job_.State());
    case kErrorNumber:
      return Value::Number(error_);
    case kClearAll:
      if (job_.Running()) return Value::Flag(Fail(kBusy));
      files_.Clear();
      layout_.reset();
      // Discarding the job's pending error keeps the next Refresh from bringing it back after the
      // clear.
      job_.TakeError();
      error_ = kNoError;
      return Value::Flag(true);
    case kInsertFile:
      return InsertFile(args[0].text, args[1].text);
    case kSetDeviceSpeed:
      // Only the second argument is used; the first is ignored.
      speedRequest_ = args[1].number > 0 ? args[1].number : 0;
      return {};
    case kPrepare:
      return Prepare();
    case kBuildIsoImage:
      return BuildImage(args[0].text);
    case kBurn:
      return Burn();
    case kImageSize:
      return Value::Number(layout_ ? static_cast<long>(layout_->blocks) : 0);
    case kBlocksWritten:
      return Value::Number(job_.BlocksWritten());
    case kAbortOperation:
      if (job_.Running()) job_.Abort();
      return {};
    case kEjectMedium:
      return Tray(true);
    case kLoadMedium:
      return Tray(false);
    default:
      return {};
  }
}

void Control::Put(DISPID id, const Value& value) {
  if (id == kWriteSpeed) speedRequest_ = value.number > 0 ? value.number : 0;
}

Value Control::InsertFile(const std::wstring& folder, const std::wstring& path) {
  if (job_.Running()) return Value::Flag(Fail(kBusy));
  // Any change drops the layout, so BUILDISOIMAGE and BURN fail with kNotPrepared until PREPARE
  // runs again.
  layout_.reset();
  if (long error = files_.Insert(folder, path)) return Value::Flag(Fail(error));
  return Value::Flag(true);
}

Value Control::Prepare() {
  if (job_.Running()) return Value::Flag(Fail(kBusy));
  // The layout is still built from what the list holds; Refresh's error is recorded only after it
  // is built.
  long error = files_.Refresh();
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  SYSTEMTIME t{};
  FileTimeToSystemTime(&now, &t);
  wchar_t volume[32];
  // "BACKUP_" followed by the UTC year, month and day, zero-padded, which fits the 32-character
  // buffer.
  swprintf(volume, 32, L"BACKUP_%04u%02u%02u", t.wYear, t.wMonth, t.wDay);
  // The layout is shared and const, so a job started from it can keep it while layout_ is later
  // reset or replaced.
  layout_ = std::make_shared<const Layout>(LayOut(files_.files(), volume, now));
  if (error) return Value::Flag(Fail(error));
  return Value::Flag(true);
}

bool Control::Start(HANDLE out, const std::wstring& path) {
  // A stale job error is cleared first; if the start fails, the || records kWriteFailed and the
  // result is false.
  job_.TakeError();
  return job_.Start(layout_, out, path, settings_.hold, settings_.drop) || Fail(kWriteFailed);
}

Value Control::BuildImage(const std::wstring& path) {
  if (job_.Running()) return Value::Flag(Fail(kBusy));
  if (!layout_) return Value::Flag(Fail(kNotPrepared));
  // No sharing is allowed while the file is open, and CREATE_ALWAYS empties any existing file.
  HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return Value::Flag(Fail(kCannotCreate));
  // The value -1 marks an image job, so Tray never counts it as writing a device's medium.
  burning_ = -1;
  return Value::Flag(Start(out, path));
}

Value Control::Burn() {
  if (job_.Running()) return Value::Flag(Fail(kBusy));
  // The order of the checks decides which error is reported: a pressed-medium drive that also has
  // its tray open reports kNotWriter, not kNotReady.
  const Device* d = Selected();
  if (!d) return Value::Flag(Fail(kNoDevice));
  if (!d->writer) return Value::Flag(Fail(kNotWriter));
  if (d->trayOpen || d->medium == 0) return Value::Flag(Fail(kNotReady));
  if (!IsWritable(d->medium)) return Value::Flag(Fail(kNotWritable));
  if (!layout_) return Value::Flag(Fail(kNotPrepared));
  if (layout_->blocks > d->capacity) return Value::Flag(Fail(kNoSpace));
  MakeFolders(d->folder);
  // The burned contents land as medium.iso in the device's folder, which was created just above if
  // it was missing.
  const std::wstring path = d->folder + L"\\medium.iso";
  HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return Value::Flag(Fail(kCannotCreate));
  burning_ = selected_;
  return Value::Flag(Start(out, path));
}

Value Control::Tray(bool open) {
  const Device* d = Selected();
  if (!d) return Value::Flag(Fail(kNoDevice));
  // A tray stays shut while its medium is being written.
  if (job_.Running() && burning_ == selected_) return Value::Flag(Fail(kBusy));
  // The settings file is written first; if that fails, false is returned with no error number
  // recorded. Writing it changes its stamp, so the next member that is not polled reads it again.
  if (!SaveTray(settingsPath_, static_cast<size_t>(selected_), open)) return Value::Flag(false);
  // The index is in range here, because Selected returned a device for it.
  settings_.devices[static_cast<size_t>(selected_)].trayOpen = open;
  return Value::Flag(true);
}

}  // namespace mcdbx
