// One owned Win32 handle, released with its owner: GDI objects, icons, registry keys,
// kernel handles (tokens, processes, events), files, SIDs and local memory. Every handle the
// program holds lives in one of these, so no path out of a routine can leak it.
#pragma once
#include <windows.h>

namespace kit {

// `Release` frees the handle; a Release with a static Invalid() names the value that means
// "no handle" besides null (INVALID_HANDLE_VALUE of files).
template <typename H, typename Release>
class Owned {
 public:
  Owned() = default;
  explicit Owned(H h) : h_(IsEmpty(h) ? nullptr : h) {}
  ~Owned() { Reset(); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Owned(Owned&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Owned& operator=(Owned&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = o.h_;
      o.h_ = nullptr;
    }
    return *this;
  }
  void Reset(H h = nullptr) {
    if (h_) Release()(h_);
    h_ = IsEmpty(h) ? nullptr : h;
  }
  // Frees what is held and hands out the place for a call that returns a new handle
  // through a pointer (RegOpenKeyExW, OpenProcessToken, ...).
  H* Receive() {
    Reset();
    return &h_;
  }
  // Gives the handle up without freeing it.
  H Detach() {
    H h = h_;
    h_ = nullptr;
    return h;
  }
  H get() const { return h_; }
  explicit operator bool() const { return !IsEmpty(h_); }

 private:
  static bool IsEmpty(H h) {
    if constexpr (requires { Release::Invalid(); }) {
      if (h == Release::Invalid()) return true;
    }
    return h == nullptr;
  }
  H h_ = nullptr;
};

struct DeleteGdiObject {
  void operator()(HGDIOBJ h) const { DeleteObject(h); }
};
struct DestroyIconHandle {
  void operator()(HICON h) const { DestroyIcon(h); }
};
struct CloseRegKey {
  void operator()(HKEY h) const { RegCloseKey(h); }
};
struct CloseKernelHandle {
  void operator()(HANDLE h) const { CloseHandle(h); }
};
struct CloseFileHandle {
  static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
  void operator()(HANDLE h) const { CloseHandle(h); }
};
struct FreeSidHandle {
  void operator()(PSID h) const { FreeSid(h); }
};
struct FreeLocalMemory {
  void operator()(void* h) const { LocalFree(h); }
};

template <typename H>
using GdiObject = Owned<H, DeleteGdiObject>;
using Bitmap = GdiObject<HBITMAP>;
using Brush = GdiObject<HBRUSH>;
using Icon = Owned<HICON, DestroyIconHandle>;
using RegKey = Owned<HKEY, CloseRegKey>;
// Tokens, processes, threads, events, mutexes: null when there is none.
using KernelHandle = Owned<HANDLE, CloseKernelHandle>;
using Token = KernelHandle;
using Process = KernelHandle;
// CreateFileW's result: INVALID_HANDLE_VALUE when there is none.
using File = Owned<HANDLE, CloseFileHandle>;
using Sid = Owned<PSID, FreeSidHandle>;
// Memory the system hands out with LocalAlloc (CommandLineToArgvW, DPAPI's blobs, ...).
template <typename T>
using LocalMemory = Owned<T*, FreeLocalMemory>;

}  // namespace kit
