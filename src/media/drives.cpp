#include "media/media.h"

namespace media {

// Marked disks are not read yet: no drive carries the marker.
std::vector<DriveEntry> DAJSLOVA() { return {}; }

}  // namespace media
