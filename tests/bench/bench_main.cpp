// bench_run.exe FOLDER [REPETITIONS]: FOLDER\tree holds the generated tree; FOLDER\work is
// the program folder of the stages. Prints one line per stage,
//   stage NAME files N seconds S ratio R
// (S the minimum of the repetitions, the least disturbed by other work of the machine;
// R = S / the bare walk's minimum for the same files),
// then "bytes-per-entry B", and comment lines (#) with minimum, median and the targets.
// With FOLDER\tree20k and FOLDER\start (see bench_start.h) it ends with the START run of
// backup.exe against the archiver and the lister alone.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "bench.h"
#include "bench_start.h"
#include "kit/kit.h"
#include "reporting/reporting.h"
#include "run/check.h"
#include "run/scan.h"
#include "run/zip.h"
#include "settings/settings.h"

namespace {

struct Row {
  std::string name;
  size_t files;
  std::vector<double> seconds;
  double walk;  // the walk's minimum for the same number of files
};

void Print(const Row& r) {
  double s = bench::Min(r.seconds);
  std::printf("# %s min %.3f median %.3f runs %zu\n", r.name.c_str(), s, bench::Median(r.seconds),
              r.seconds.size());
  std::printf("stage %s files %zu seconds %.3f ratio %.2f\n", r.name.c_str(), r.files, s,
              s / r.walk);
  std::fflush(stdout);
}

// A million entries shaped like the generated tree's, with paths of the same length, so
// that the two checks differ only in the number of entries.
std::vector<settings::FileEntry> MillionEntries() {
  std::vector<settings::FileEntry> list;
  char path[128];
  for (int d = 0; d < 1000; ++d)
    for (int f = 0; f < 1000; ++f) {
      std::snprintf(path, sizeof path, "C:\\bench\\tree\\d%03d\\s%d\\datoteka_%07d.doc", d,
                    f / 100, d * 1000 + f);
      settings::FileEntry& e = list.emplace_back();
      e.path = path;
      e.size = 1000;
    }
  return list;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_run FOLDER [REPETITIONS]\n");
    return 2;
  }
  const std::string base = argv[1];
  const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  const std::string tree = base + "\\tree", work = base + "\\work";
  CreateDirectoryW(kit::Wide(work).c_str(), nullptr);
  bench::PumpingProgress progress;

  run::RunInputs in;
  in.programFolder = work;
  in.sources = {tree};
  in.excludedExtensions = "fax,tif,gif,pdf,grp,txt,dcx,jpg";
  in.excludedFolders = "temp";
  in.yearRule = true;
  in.yearCount = 3;
  in.detailLog = false;
  in.settings.Saljimail = "N";
  in.settings.ZapisOK = "N";

  // The yardstick, after one untimed walk: the first listing of a tree fills the caches
  // of Wine and of the file system, and no stage should pay for that alone. The walk and
  // the scan take turns, so that both meet the same load of the machine.
  bench::BareWalk(tree, work + "\\walk.ooo");
  auto& list = settings::State().aFileList;
  size_t walked = 0;
  run::RunValues scanned;
  Row walk{"walk", 0, {}, 0};
  Row scan{"scan+list", 0, {}, 0};
  for (int r = 0; r < reps; ++r) {
    auto w = bench::Time(1, [&] { walked = bench::BareWalk(tree, work + "\\walk.ooo"); });
    auto s = bench::Time(
        1, [&] { run::ScanStage(in, scanned, progress); },
        [&] {
          scanned = run::RunValues{};
          scanned.lDetailLog = false;
        });
    walk.seconds.push_back(w[0]);
    scan.seconds.push_back(s[0]);
  }
  walk.files = walked;
  walk.walk = scan.walk = bench::Min(walk.seconds);
  scan.files = list.size();
  Print(walk);
  Print(scan);

  bench::ListingFromListFile(work + "\\listfile.ooo", work + "\\outlist.ooo");
  size_t found = 0;
  Row check{"check", list.size(), bench::Time(reps, [&] { found = bench::CheckOnly(work + "\\outlist.ooo", list); }),
            walk.walk};
  Print(check);
  // What each check found: a set-up that drifts (a listing missing, other entries) shows.
  std::printf("# check: %zu packed, %lld missing of %lld\n", found,
              scanned.nIncludedCount - static_cast<long long>(found), scanned.nIncludedCount);

  // The whole check stage of a night whose lister ran: the listing check again, totals, the
  // four tree blocks, the end.
  const std::string report = work + "\\Backup_bench.html";
  run::RunValues v;
  Row blocks{"check+report-tree", list.size(),
             bench::Time(
                 reps, [&] { run::CheckStage(in, v, progress); },
                 [&] {
                   v = run::RunValues{};
                   v.lDetailLog = false;
                   v.listStarted = true;
                   v.nIncludedCount = scanned.nIncludedCount;
                   v.nTotalBytes = scanned.nTotalBytes;
                   v.cTargetDir = work;
                   v.cArchiveFile = work + "\\Backup_bench.rar";
                   v.cReportFile = report;
                   reporting::HTMARCH = reporting::HTML_INI(report, "KDX Backup log file <br>");
                 }),
             walk.walk};
  Print(blocks);
  // The stage's own count, as the tray text gives it (none when it ended before the check).
  const size_t at = v.cTrayText.find("Pakiranih:");
  const long long packed = at == std::string::npos ? -1 : std::atoll(v.cTrayText.c_str() + at + 10);
  std::printf("# check+report-tree: %lld packed, %lld missing of %lld\n", packed, v.missingCount,
              v.nIncludedCount);

  bool zipped = true;
  Row zip{"report-zip", list.size(),
          bench::Time(reps, [&] { zipped &= run::ZipFile(work + "\\Log_bench.zip", report); }),
          walk.walk};
  Print(zip);
  if (!zipped) std::printf("# the report zip failed\n");

  // The check alone on a million entries; its memory is the peak per entry of a run.
  list.clear();
  list.shrink_to_fit();
  const SIZE_T before = bench::WorkingSet(), privateBefore = bench::Private();
  std::vector<settings::FileEntry> million = MillionEntries();
  {
    std::string lines;
    for (const auto& e : million) lines += e.path.substr(0, 1) + "_" + e.path.substr(2) + "\r\n";
    HANDLE h = CreateFileW(kit::Wide(work + "\\outlist1m.ooo").c_str(), GENERIC_WRITE, 0, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD w;
    WriteFile(h, lines.data(), static_cast<DWORD>(lines.size()), &w, nullptr);
    CloseHandle(h);
  }
  Row big{"check-1m", million.size(),
          bench::Time(reps, [&] { found = bench::CheckOnly(work + "\\outlist1m.ooo", million); }),
          walk.walk * static_cast<double>(million.size()) / static_cast<double>(walk.files)};
  const SIZE_T peak = bench::PeakWorkingSet(), privatePeak = bench::PeakPrivate();
  Print(big);
  std::printf("# check-1m: %zu packed, %zu missing of %zu\n", found, million.size() - found, million.size());
  // The larger of the two measures: peak working set and peak private bytes over what the
  // process held before the million entries were made.
  const double n = static_cast<double>(million.size());
  const double byWorkingSet = static_cast<double>(peak - before) / n;
  const double byPrivate = static_cast<double>(privatePeak - privateBefore) / n;
  const double perEntry = std::max(byWorkingSet, byPrivate);
  std::printf("# bytes per entry by working set %.0f, by private bytes %.0f\n", byWorkingSet, byPrivate);
  std::printf("bytes-per-entry %.0f\n", perEntry);

  const double checkRatio = bench::Min(big.seconds) / bench::Min(check.seconds);
  // The tree's check looks up only its included files; the million are all included.
  std::printf("# check per looked-up entry: %.3f us of %lld, %.3f us of %zu\n",
              bench::Min(check.seconds) * 1e6 / static_cast<double>(scanned.nIncludedCount),
              scanned.nIncludedCount, bench::Min(big.seconds) * 1e6 / n, million.size());
  std::printf("# check-1m's walk is the walk's minimum scaled to a million files\n");
  std::printf("# target scan+list / walk %.2f (under 2)\n", bench::Min(scan.seconds) / walk.walk);
  std::printf("# target check-1m / check %.2f (under 15)\n", checkRatio);
  std::printf("# target bytes-per-entry %.0f (under 300)\n", perEntry);
  std::fflush(stdout);

  const std::string small = base + "\\tree20k";
  if (GetFileAttributesW(kit::Wide(small).c_str()) != INVALID_FILE_ATTRIBUTES) {
    // Untimed, as before the data stages: the first walk fills the caches.
    const size_t files = bench::BareWalk(small, work + "\\walk20k.ooo");
    bench::StartRunStage(base, small, files, reps);
  }
  return 0;
}
