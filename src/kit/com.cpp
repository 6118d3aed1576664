#include "com.h"

#include <objbase.h>
#include <ole2.h>

namespace kit::com {

bool EnsureOle() {
  // OleInitialize gives the thread a single-threaded apartment, which the shell's dialogs,
  // WMI's scripting objects and an ActiveX control hosted in a window all need.
  static const HRESULT hr = OleInitialize(nullptr);
  return SUCCEEDED(hr) || hr == RPC_E_CHANGED_MODE;
}

}  // namespace kit::com
