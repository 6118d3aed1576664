// A burning control of the tests' own: devices, medium, speeds and a write that takes a
// given number of polls, with every call recorded by name.
#pragma once
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <windows.h>

#include "kit/text.h"
#include "media/media.h"
#include "testsupport.h"

namespace mediatest {

// Stands in for media::Burner through public knobs a test sets beforehand. The device, selection,
// readiness, operation and tray members append to calls; property reads such as STATE, DISCIS,
// ERRORNUMBER and the speeds are not logged.
class FakeBurner : public media::Burner {
 public:
  std::vector<std::string> devices;
  bool countFails = false;
  long nameFailsAt = -1;  // DEVICENAME of this device fails
  bool burner = true, ready = true;
  long disc = 2;  // CDR
  double maxWrite = 7056, maxRead = 7056, write = 22160;
  long passes = 3;          // STATE reads that an operation stays busy
  bool neverEnds = false;   // an operation that never returns to state 0
  bool ignoresAbort = false;
  long errorAfterWrite = 0;  // ERRORNUMBER once the operation ran
  long insertError = 0;      // ERRORNUMBER after INSERTFILE
  bool trayWorks = true;
  bool writesImage = true;            // BUILDISOIMAGE leaves a file at its path
  std::set<std::string> rejects;      // members the control rejects (an automation error)
  std::vector<std::string> calls;
  long selected = -1;
  std::string imagePath;
  bool imageExistedAtBuild = false;

  // Hands back the first member rejected since the last take and empties it, so a second take
  // returns an empty string.
  std::string TakeRejected() override { return std::exchange(rejected_, std::string()); }
  bool DEVICECOUNT(long& count) override {
    calls.push_back("DEVICECOUNT");
    if (countFails) return false;
    count = static_cast<long>(devices.size());
    return true;
  }
  bool DEVICENAME(long device, std::string& name) override {
    calls.push_back("DEVICENAME " + std::to_string(device));
    // Fails for nameFailsAt and for any index outside 0 to devices.size()-1, leaving name
    // untouched; with two devices, DEVICENAME 2 fails.
    if (device == nameFailsAt || device < 0 || device >= static_cast<long>(devices.size()))
      return false;
    name = devices[device];
    return true;
  }
  void SELECTDEVICE(long device) override {
    calls.push_back("SELECTDEVICE " + std::to_string(device));
    selected = device;
  }
  std::string MCDBVERSION() override { return "9.9 test"; }
  bool DEVICEISBURNER() override { return burner; }
  double DEVICEMAXWRITESPEED() override { return maxWrite; }
  double DEVICEMAXREADSPEED() override { return maxRead; }
  double WRITESPEED() override { return write; }
  bool TESTUNITREADY() override {
    calls.push_back("TESTUNITREADY");
    return ready;
  }
  long DISCIS() override { return disc; }
  // With the default passes of 3, an operation started by Begin reads busy three times and 0 on
  // the fourth read. BLOCKSWRITTEN rises by 512 on each of those reads, to 2048 of the IMAGESIZE
  // 51200.
  long STATE() override {
    if (busy_ == 0) return 0;
    // An honoured abort ends the operation at the next read. With neverEnds the block count stays
    // put, and with neverEnds and ignoresAbort together STATE never returns 0.
    if (!neverEnds && !(aborted_ && !ignoresAbort)) --busy_;
    if (aborted_ && !ignoresAbort) busy_ = 0;
    if (!neverEnds) blocks_ += 512;
    return busy_ == 0 ? 0 : state_;
  }
  long ERRORNUMBER() override { return error_; }
  void CLEARALL() override {
    calls.push_back("CLEARALL");
    error_ = 0;
  }
  // The error from insertError stays until CLEARALL, and Begin keeps it when errorAfterWrite is 0.
  void INSERTFILE(const std::string& folder, const std::string& path) override {
    calls.push_back("INSERTFILE " + folder + " " + path);
    if (insertError) error_ = insertError;
  }
  void SETDEVICESPEED(long, long) override { calls.push_back("SETDEVICESPEED"); }
  void PREPARE() override {
    calls.push_back("PREPARE");
    Rejects("PREPARE");
  }
  void BUILDISOIMAGE(const std::string& path) override {
    calls.push_back("BUILDISOIMAGE " + path);
    // A rejected member records itself and returns before anything else changes, so no new
    // operation starts.
    if (Rejects("BUILDISOIMAGE")) return;
    imagePath = path;
    // Checked before the file is written, so it tells whether something already lay at the path.
    imageExistedAtBuild = GetFileAttributesW(kit::Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
    if (writesImage) testsupport::WriteFile(path, "image");
    Begin(1);
  }
  void BURN() override {
    calls.push_back("BURN");
    if (Rejects("BURN")) return;
    Begin(1);
  }
  double IMAGESIZE() override { return 51200; }  // 100 MB
  double BLOCKSWRITTEN() override { return blocks_; }
  void ABORTOPERATION() override {
    calls.push_back("ABORTOPERATION");
    aborted_ = true;
  }
  bool EJECTMEDIUM() override {
    calls.push_back("EJECTMEDIUM");
    return trayWorks;
  }
  bool LOADMEDIUM() override {
    calls.push_back("LOADMEDIUM");
    return trayWorks;
  }

  // Counts calls by prefix: "DEVICENAME" counts every DEVICENAME n entry, while "SELECTDEVICE 1"
  // counts only that device.
  int Count(const std::string& call) const {
    int n = 0;
    for (const auto& c : calls) n += c.rfind(call, 0) == 0;
    return n;
  }

 private:
  bool Rejects(const std::string& member) {
    if (!rejects.count(member)) return false;
    if (rejected_.empty()) rejected_ = member;
    return true;
  }
  void Begin(long state) {
    state_ = state;
    // One more than passes, because the read that brings the count to 0 already returns 0.
    busy_ = passes + 1;
    blocks_ = 0;
    aborted_ = false;
    // The error is set when the operation starts, so ERRORNUMBER shows it while STATE still reads
    // busy.
    error_ = errorAfterWrite ? errorAfterWrite : error_;
  }
  long state_ = 0, busy_ = 0, error_ = 0;
  double blocks_ = 0;
  bool aborted_ = false;
  std::string rejected_;
};

}  // namespace mediatest
