// The free-space lines of the target drive in the run report.
#include <windows.h>

#include <cmath>

#include "kit/kit.h"
#include "reporting/reporting.h"
#include "run/check.h"
#include "run/data_util.h"
#include "settings/settings.h"

namespace run {

namespace data {
// Whole per cent of free space; a total of 0 (a drive that cannot be queried) counts as
// nothing used, so 100.
int FreePercent(double freeKb, double totalKb) {
  double used = totalKb == 0 ? 0 : (totalKb - freeKb) / totalKb * 100;
  return static_cast<int>(std::trunc(100 - used));
}
}  // namespace data

void FreeSpaceLines(const RunValues& v) {
  const std::string& dir = v.cTargetDir;
  if (dir.size() < 3 || dir.compare(1, 2, ":\\") != 0) return;  // a network path
  ULARGE_INTEGER available{}, total{}, free{};
  // All free bytes of the drive, not only those the user's quota allows.
  if (!GetDiskFreeSpaceExW(kit::Wide(dir.substr(0, 3)).c_str(), &available, &total, &free))
    total.QuadPart = free.QuadPart = 0;
  const double totalKb = static_cast<double>(total.QuadPart) / 1024;
  const double freeKb = static_cast<double>(free.QuadPart) / 1024;
  using reporting::HTMARCH;
  reporting::HTML_LINETEXT(HTMARCH, "<br><p class=\"blue\">Ukupno prostora na disku: " +
                                        settings::KBMBGB(totalKb));
  reporting::HTML_LINETEXT(HTMARCH, "Praznog prostora na disku: " + settings::KBMBGB(freeKb));
  reporting::HTML_LINETEXT(HTMARCH, "Postotak praznog prostora: " +
                                        std::to_string(data::FreePercent(freeKb, totalKb)) + "%");
}

}  // namespace run
