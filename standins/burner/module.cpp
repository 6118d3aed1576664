// The DLL's entry points: DllMain, DllGetClassObject and DllCanUnloadNow, with the one class
// factory that makes control objects.
#include "module.h"

#include <new>
#include <atomic>

#include "control.h"

namespace mcdbx {
namespace {

HINSTANCE g_module = nullptr;
std::atomic<long> g_objects{0};
std::atomic<long> g_locks{0};

class Factory final : public IClassFactory {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *out = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The factory is static; a reference to it holds the DLL like a server lock.
  STDMETHODIMP_(ULONG) AddRef() override {
    mcdbx::LockServer(true);
    return 2;
  }
  STDMETHODIMP_(ULONG) Release() override {
    mcdbx::LockServer(false);
    return 1;
  }

  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    Control* control = nullptr;
    try {
      control = new Control();
    } catch (...) {  // no C++ exception may cross into COM
      return E_OUTOFMEMORY;
    }
    HRESULT hr = control->QueryInterface(riid, out);
    control->Release();  // the caller's reference, if any, keeps it alive
    return hr;
  }
  STDMETHODIMP LockServer(BOOL lock) override {
    mcdbx::LockServer(lock != FALSE);
    return S_OK;
  }
};

Factory g_factory;

}  // namespace

HINSTANCE ModuleHandle() { return g_module; }

std::wstring ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(g_module, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

void ObjectCreated() { ++g_objects; }
void ObjectDestroyed() { --g_objects; }
void LockServer(bool lock) { lock ? ++g_locks : --g_locks; }
bool ModuleInUse() { return g_objects > 0 || g_locks > 0; }

}  // namespace mcdbx

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    mcdbx::g_module = instance;
  }
  return TRUE;
}

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (clsid != mcdbx::kClsid) return CLASS_E_CLASSNOTAVAILABLE;
  return mcdbx::g_factory.QueryInterface(riid, out);
}

extern "C" HRESULT WINAPI DllCanUnloadNow() { return mcdbx::ModuleInUse() ? S_FALSE : S_OK; }
