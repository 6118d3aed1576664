#include "com.h"

#include <objbase.h>

namespace service::detail {

bool EnsureCom() {
  // Never uninitialised: the WMI connection lives until the process ends. Another part of
  // the program may have joined a multi-threaded apartment first; COM is usable then too.
  static const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  return SUCCEEDED(hr) || hr == RPC_E_CHANGED_MODE;
}

}  // namespace service::detail
