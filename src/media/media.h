// Backup media: marked disks, the burning-control host, the CD/DVD page and the disc and
// image stage of a run. The one public header of src/media.
#pragma once
#include <string>
#include <vector>

namespace media {

// One drive that may carry the backup disk.
struct DriveEntry {
  std::string kind;    // "Izmjenjivi" removable, "Disk" fixed
  std::string letter;  // "E"
  std::string label;   // volume label
  std::string marker;  // "DA" when KDXBackup.dsk is in its root, else "-"
};

// The drives that may carry the backup disk, in drive-letter order.
std::vector<DriveEntry> DAJSLOVA();

}  // namespace media
