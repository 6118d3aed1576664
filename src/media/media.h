// Backup media: marked disks, the burning control, the CD/DVD page and the disc and image
// stage of a run. The one public header of src/media.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "kit/clock.h"
#include "kit/progress.h"

namespace media {

// ---- marked backup disks ----

// One drive that may carry the backup disk.
struct DriveEntry {
  std::string kind;    // "Izmjenjivi" removable, "Disk" fixed
  std::string letter;  // "E"
  std::string label;   // volume label, "none" when empty or unreadable
  std::string marker;  // "DA" when KDXBackup.dsk is in its root, else "-"
};

// One drive of the scan: the Windows drive type (A: always given as 1), letter and label.
struct DriveRow {
  int type = 0;
  std::string letter;
  std::string label;
};

// The Windows drive type of a root ("E:\"): 0 unknown, 1 no root, 2 removable, 3 fixed,
// 4 network, 5 CD/DVD, 6 RAM disk.
int GETDRIVETYPE(const std::string& root);
// Volume information of a root ("" = the current drive's); the values asked for are
// stored only on success.
bool GETVOLUMEINFORMATION(const std::string& root, std::string* name = nullptr,
                          unsigned long* serial = nullptr,
                          unsigned long* maxComponentLength = nullptr,
                          unsigned long* flags = nullptr, std::string* fileSystem = nullptr);
std::vector<DriveRow> GETDRIVES();
// The drives that may carry the backup disk, in drive-letter order.
std::vector<DriveEntry> DAJSLOVA();

// "E:\KDXBackup.dsk".
std::string MarkerPath(const std::string& letter);
// The marker file's text as written at `at`: four lines and the closing 0x1A byte.
std::string MarkerText(const kit::DateTime& at);
bool WriteMarker(const std::string& letter);
bool RemoveMarker(const std::string& letter);

// The dialog WinStick: the action of btnstick; returns when the dialog is closed.
void OZNACISTICK();
void OZNAKADANE();
void OZNACIDISK();
void REFRESHSTICK();

// ---- the burning control ----

// Texts of the control's state codes and medium codes; a code outside gives "?" + code.
std::string BurnerStateText(long code);
std::string MediaTypeText(long code);
// A speed in kilobytes per second as a multiple of the unit of the medium ("DVD..." texts
// use DVD units, others CD units), rounded to whole, halves away from zero: "40x".
std::string SpeedText(double kilobytesPerSecond, bool dvd);

// The members of the burning control the program calls. Every call that the control
// rejects answers 0, false or "" and is logged; the device count and names report the
// failure instead.
class Burner {
 public:
  virtual ~Burner() = default;
  // The member of the first call the control rejected since the last ask ("" when none);
  // asking forgets it. The device count and names do not count: they report their own.
  virtual std::string TakeRejected() = 0;
  // Device count and names: false when the control rejected the call.
  virtual bool DEVICECOUNT(long& count) = 0;
  virtual bool DEVICENAME(long device, std::string& name) = 0;
  virtual void SELECTDEVICE(long device) = 0;
  virtual std::string MCDBVERSION() = 0;
  virtual bool DEVICEISBURNER() = 0;
  virtual double DEVICEMAXWRITESPEED() = 0;
  virtual double DEVICEMAXREADSPEED() = 0;
  virtual double WRITESPEED() = 0;
  virtual bool TESTUNITREADY() = 0;
  virtual long DISCIS() = 0;
  virtual long STATE() = 0;
  virtual long ERRORNUMBER() = 0;
  virtual void CLEARALL() = 0;
  virtual void INSERTFILE(const std::string& folder, const std::string& path) = 0;
  virtual void SETDEVICESPEED(long read, long write) = 0;
  virtual void PREPARE() = 0;
  virtual void BUILDISOIMAGE(const std::string& path) = 0;
  virtual void BURN() = 0;
  virtual double IMAGESIZE() = 0;
  virtual double BLOCKSWRITTEN() = 0;
  virtual void ABORTOPERATION() = 0;
  virtual bool EJECTMEDIUM() = 0;
  virtual bool LOADMEDIUM() = 0;
};

// The burner the program calls: the loaded control (LOADACTIVEX puts it in), none until a
// load succeeded. Tests put in one of their own.
Burner* CurrentBurner();
void UseBurner(std::shared_ptr<Burner> burner);

// ---- the CD/DVD page ----

// In the unattended modes (settings::State().lUnattended) no box of the page waits for a
// click.
bool LOADACTIVEX(bool lQuiet = true);
void SNIMIDANE(bool lQuiet);
void SNIMITABVIDLJIV(bool lOn);
void REFRESHDRIVES();
void POKAZICDR();
void POKAZILOG();
void OTVORILADICU();
void ZATVORILADICU();
// The text of the device list's last entry: the image file instead of a device.
constexpr const char* kIsoEntry = "ISO datoteka";

// ---- the disc and image stage of a run ----

// The values of one run that the stage takes and gives back.
struct DiscStage {
  std::string programFolder;  // Snimanje.log and backup.log are written there
  std::string cArchiveFile;   // the run's archive
  std::string cReportZip;     // the zipped report
  std::string cReportFile;    // the run's report (closed; the stage appends to it)
  std::string cIsoFile;       // the image file
  bool lBurnDay = false;
  bool lDetailLog = true;
  std::string mode;           // "" Start button, "START", "AUTOSTART"
  int result = 1;             // the run result, lowered to 2 by a failed image or no medium
  bool deviceReady = false;   // in: the run's flag; out: what the disc branch found
  // Elapsed time an image or a burn may go without any change of state or blocks written,
  // and the time the control gets to stop after it was asked to.
  long long stallLimitMs = 10 * 60 * 1000;
  long long abortLimitMs = 60 * 1000;
};

// Writes the image or burns the medium when the page asks for it and today is a burning
// day; logs to Snimanje.log and appends to the report.
// It shows its progress in the run's progress window (the cancel button prekidsnimanja,
// hidden until the stage).
void DiscAndImageStage(DiscStage& stage, kit::Progress& progress);
// The action of the progress window's cancel button.
void PREKIDSNIMANJA();

}  // namespace media
