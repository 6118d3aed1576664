// Drive types, volume labels and the drives that may carry the backup disk.
#include <windows.h>

#include "kit/files.h"
#include "kit/text.h"
#include "media/media.h"

namespace media {

namespace {

// An empty card reader or floppy drive would otherwise make Windows ask "no disk in the
// drive" in a box of its own, which waits for a click, also in a run.
class QuietDriveErrors {
 public:
  // Stores the previous error mode and the destructor restores it, so the boxes stay off only for
  // this object's scope. Copying is deleted so the mode is restored exactly once.
  QuietDriveErrors() : old_(SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX)) {}
  ~QuietDriveErrors() { SetErrorMode(old_); }
  QuietDriveErrors(const QuietDriveErrors&) = delete;
  QuietDriveErrors& operator=(const QuietDriveErrors&) = delete;

 private:
  UINT old_;
};

}  // namespace

// Returns the Windows drive type as is, with DRIVE_UNKNOWN for a root Windows cannot classify.
int GETDRIVETYPE(const std::string& root) {
  return static_cast<int>(GetDriveTypeW(kit::Wide(root).c_str()));
}

bool GETVOLUMEINFORMATION(const std::string& root, std::string* name, unsigned long* serial,
                          unsigned long* maxComponentLength, unsigned long* flags,
                          std::string* fileSystem) {
  QuietDriveErrors quiet;
  wchar_t volume[MAX_PATH + 1] = {};
  wchar_t system[MAX_PATH + 1] = {};
  DWORD serialNumber = 0, maxLength = 0, systemFlags = 0;
  std::wstring wideRoot = kit::Wide(root);
  // An empty root passes nullptr, which the API takes as the root of the current directory. The
  // buffer sizes passed match the arrays.
  if (!GetVolumeInformationW(root.empty() ? nullptr : wideRoot.c_str(), volume, MAX_PATH + 1,
                             &serialNumber, &maxLength, &systemFlags, system, MAX_PATH + 1)) {
    return false;
  }
  // Each output is written only when its pointer is non-null, and only after the call succeeded.
  if (name) *name = kit::Narrow(volume);
  if (serial) *serial = serialNumber;
  if (maxComponentLength) *maxComponentLength = maxLength;
  if (flags) *flags = systemFlags;
  if (fileSystem) *fileSystem = kit::Narrow(system);
  return true;
}

std::vector<DriveRow> GETDRIVES() {
  std::vector<DriveRow> rows;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string root = std::string(1, letter) + ":\\";
    int type = GETDRIVETYPE(root);
    if (type == DRIVE_UNKNOWN || type == DRIVE_NO_ROOT_DIR) continue;
    std::string label;
    // Labels are read only from fixed drives and removable drives other than A. A: is reported
    // with type DRIVE_NO_ROOT_DIR (1) whatever its real type.
    if ((type == DRIVE_REMOVABLE && letter != 'A') || type == DRIVE_FIXED) {
      if (!GETVOLUMEINFORMATION(root, &label)) label.clear();
    }
    // An unreadable, empty or blank label becomes "none". A removable E: with no label gives the
    // row {2, "E", "none"}.
    if (kit::Trim(label).empty()) label = "none";
    rows.push_back({letter == 'A' ? DRIVE_NO_ROOT_DIR : type, std::string(1, letter), label});
  }
  return rows;
}

std::vector<DriveEntry> DAJSLOVA() {
  // Covers the marker checks below as well. The guard inside GETVOLUMEINFORMATION nests inside
  // this one and restores this quiet mode, not the original.
  QuietDriveErrors quiet;
  std::vector<DriveEntry> entries;
  for (const DriveRow& row : GETDRIVES()) {
    std::string kind;
    if (row.type == DRIVE_REMOVABLE && row.letter != "A") kind = "Izmjenjivi";
    else if (row.type == DRIVE_FIXED) kind = "Disk";
    else continue;
    // The marker column comes from kit::Taken applied to the drive's marker path.
    std::string marker = kit::Taken(MarkerPath(row.letter)) ? "DA" : "-";
    entries.push_back({kind, row.letter, row.label, marker});
  }
  return entries;
}

}  // namespace media
