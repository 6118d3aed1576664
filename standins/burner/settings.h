// The simulated devices and the test switches of the control, read from its settings file.
#pragma once
#include <set>
#include <string>
#include <vector>

namespace mcdbx {

struct Device {
  std::wstring name;
  bool writer = false;
  long maxWriteSpeed = 0;  // kilobytes per second
  long maxReadSpeed = 0;
  long writeSpeed = 0;     // for the medium in the device
  long medium = 0;         // medium code 0..15, 0 = none
  bool trayOpen = false;
  std::wstring folder;     // a burn writes medium.iso here
  unsigned long long capacity = 0;  // 2048-byte blocks the medium holds
};

// How an operation behaves after its first blocks, for tests of waiting and cancelling.
enum class Hold { kNone, kUntilAbort, kForever };

struct Settings {
  std::vector<Device> devices;
  std::set<std::wstring> failing;  // upper-case member names that raise an automation error
  Hold hold = Hold::kNone;
  bool drop = false;  // an operation that ends well leaves no file
};

// The settings file: %MCDBX_INI% when set, else mcdbx.ini beside the DLL.
std::wstring SettingsPath();
// Whatever of the file exists; no file gives no devices.
Settings LoadSettings(const std::wstring& path);
// Writes the tray state of device `index` back into the file.
bool SaveTray(const std::wstring& path, size_t index, bool open);

// Media that can be written (not the pressed ROM kinds and not "none").
bool IsWritable(long medium);

}  // namespace mcdbx
