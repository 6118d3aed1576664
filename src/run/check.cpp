// The archive check and the run report: notes, free space, the listing, totals, the four
// tree blocks, the result, the mail text, rotation, system lines and the report's end.
#include "run/check.h"

#include <windows.h>

#include "kit/clock.h"
#include "kit/files.h"
#include "kit/text.h"
#include "reporting/reporting.h"
#include "run/check_listing.h"
#include "run/check_system.h"
#include "run/data_util.h"
#include "run/earlier.h"
#include "run/stages.h"
#include "settings/settings.h"

namespace run {

namespace {

using reporting::HTMARCH;
using reporting::KRAJTREE;
using reporting::STAVKATREE;
using reporting::ZAGTREE;

// Writes one piece of HTML into the run report whose handle is HTMARCH.
void Line(const std::string& text) { reporting::HTML_LINETEXT(HTMARCH, text); }

std::string Item(const char* colour, const std::string& path) {
  return std::string("<font color=\"") + colour + "\">" + path + "</font>";
}
// Colours of the tree items: red for a selected file missing from the archive, blue for a packed
// one, amber for an excluded one, black for the note that stands in for the packed list.
constexpr const char* kRed = "#CC0000";
constexpr const char* kBlue = "#0000CC";
constexpr const char* kAmber = "#CCAA00";
constexpr const char* kBlack = "#000000";

// Adds a note on the post-run program set in Pokreni (trimmed). It is blue when the file exists,
// else in the "updated" style with a warning that it cannot be found, and nothing is written when
// the setting is empty.
void PostRunNote(const RunInputs& in) {
  const std::string program = kit::Trim(in.settings.Pokreni);
  if (program.empty()) return;
  if (data::FileExists(program))
    Line("<p class=\"blue\">Podešeno je pokretanje programa: " + program);
  else
    Line("<p class=\"updated\">Podešeno je pokretanje programa: " + program +
         " ali ne mogu pronaći taj program!");
}

// Each entry of the file list lands in exactly one count: packed plus missing is the number of
// included entries, and excluded is the rest.
struct Counts {
  long long packed = 0, missing = 0, excluded = 0;
};

// Which included entries the listing holds, one bit per entry of the list.
std::vector<bool> Match(const std::vector<settings::FileEntry>& list,
                        const data::Listing& listing, Counts& counts, Progress& progress) {
  // An excluded entry keeps false, so the blocks must test include before they read its bit.
  std::vector<bool> packed(list.size());
  data::ListingIndex index(listing);
  data::Throttle label;
  // One buffer serves every entry, because KeyOf writes into it only for a path that holds a
  // doubled backslash.
  std::string key;
  for (size_t i = 0; i < list.size(); ++i) {
    const settings::FileEntry& e = list[i];
    if (e.include.yes()) {
      if (index.Contains(data::KeyOf(e.path, key))) {
        packed[i] = true;
        ++counts.packed;
      } else {
        ++counts.missing;
      }
    } else {
      ++counts.excluded;
    }
    // The label is refreshed at most every tenth entry and only when the throttle says it is due.
    // The message loop is pumped on every entry.
    if ((i + 1) % 10 == 0 && label.Due())
      progress.Label(4, "Pregledavam ne pakirane (" + std::to_string(i + 1) + ")");
    progress.Pump();
  }
  return packed;
}

void MissingBlock(const std::vector<settings::FileEntry>& list, const std::vector<bool>& packed,
                  const Counts& counts, const RunInputs& in, RunValues& v, Progress& progress) {
  ZAGTREE("<br>Popis datoteka koje NISU u backupu (" + std::to_string(counts.missing) + ").");
  v.mailText += "<br>Broj NEISPRAVNIH datoteka u backupu :" + std::to_string(counts.missing);
  data::DetailLog(in, v, "Pregled ne pakiranih");
  int count = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i].include.yes()) continue;
    if (!packed[i]) STAVKATREE(Item(kRed, list[i].path));
    // Only included entries advance this counter. After every 5001 of them the label shows the
    // current path and the counter starts again.
    if (++count > 5000) {
      progress.Label(4, "Pregledavam NE pakirane:" + kit::Lower(list[i].path));
      progress.Pump();
      count = 0;
    }
  }
  data::DetailLog(in, v, "Zavrsen pregled ne pakiranih");
  progress.Pump();
  KRAJTREE();
}

void PackedBlock(const std::vector<settings::FileEntry>& list, const std::vector<bool>& packed,
                 const Counts& counts, const RunInputs& in, RunValues& v, Progress& progress) {
  ZAGTREE("<br>Popis datoteka u backupu (" + std::to_string(counts.packed) + ").");
  v.mailText += "<br>Broj ISPRAVNIH datoteka u backupu :" + std::to_string(counts.packed);
  STAVKATREE("<br><font color=\"#0000CC\">Plavom</font> bojom su označene uspješno pakirane "
             "datoteke ");
  STAVKATREE("<font color=\"#CC0000\">Crvenom</font> bojom su označene neuspješno pakirane "
             "datoteke ");
  STAVKATREE("<br>");
  data::DetailLog(in, v, "Radim popis datoteka u backupu");
  progress.BarRange(100);
  const std::string& zapisOk = in.settings.ZapisOK;
  // With ZapisOK "D" one black note replaces the blue items. Packed files are listed in blue only
  // for "N", while missing files are listed in red either way.
  if (zapisOk == "D") STAVKATREE(Item(kBlack, "Isključeno je zapisivanje ispravnih datoteka u log"));
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i].include.yes()) continue;
    if (packed[i]) {
      if (zapisOk == "N") STAVKATREE(Item(kBlue, list[i].path));
    } else {
      STAVKATREE(Item(kRed, list[i].path));
    }
    progress.Pump();
  }
  data::DetailLog(in, v, "Zavrsen popis datoteka u backupu");
  KRAJTREE();
}

void ExcludedBlock(const std::vector<settings::FileEntry>& list, const Counts& counts,
                   const RunInputs& in, RunValues& v, Progress& progress) {
  ZAGTREE("<br>Popis datoteka koje su izbačene iz backupa (" + std::to_string(counts.excluded) +
          ").");
  STAVKATREE(">> Ekstenzije: " + in.excludedExtensions);
  STAVKATREE(">> Direktoriji: " + in.excludedFolders);
  // The threshold is the year of the run's start less in.yearCount.
  STAVKATREE(">> GD_GGGG direktoriji gdje je GGGG manji od " +
             std::to_string(kit::RunStart().year - in.yearCount));
  data::DetailLog(in, v, "Radim popis izbacenih u backupu");
  int count = 0;
  for (const settings::FileEntry& e : list) {
    if (!e.include.yes()) STAVKATREE(Item(kAmber, e.path));
    // Here every entry advances the counter, excluded or not.
    if (++count > 5000) {
      progress.Label(4, "Pregledavam izbačene:" + kit::Lower(e.path));
      progress.Pump();
      count = 0;
    }
  }
  data::DetailLog(in, v, "Zavrsen popis izbacenih u backupu");
  progress.Pump();
  KRAJTREE();
}

}  // namespace

// Writes the check part of the report in a fixed order: notes and free space, totals, the source
// folders, the three file blocks, the result, rotation and the system lines. It then ends and
// closes the report.
CheckEnd CheckStage(const RunInputs& in, RunValues& v, Progress& progress) {
  PostRunNote(in);
  DiscNote(in, v);
  FreeSpaceLines(v);
  progress.Pump();

  const std::string outlist = in.programFolder + "\\" + kListing;
  data::Listing listing;
  long long length = 0, cutLines = 0;
  // Only a listing this run's lister wrote speaks for the archive: with no listing job the
  // file is what an earlier night left (another program may hold it so that it cannot be
  // removed), and the listing is empty.
  data::ListingRead read =
      v.listStarted ? data::ReadListing(outlist, listing, length, cutLines) : data::ListingRead::Read;
  // A missing file ends the stage before any tree block is written and before the report is ended.
  if (read == data::ListingRead::Missing) {
    data::DetailLog(in, v, "Datoteka " + outlist + " ne postoji");
    reporting::MSGT(5, "Datoteka " + outlist + " NE postoji");
    return CheckEnd::ListingMissing;
  }
  data::DetailLog(in, v, "Pregledavam " + outlist);
  if (read == data::ListingRead::Unreadable) {
    // Every selected file then counts as missing and the result becomes 2.
    data::LogLine(in, "Ne mogu otvoriti " + outlist);
  } else {
    data::DetailLog(in, v, "velicina " + outlist + " " + std::to_string(length));
  }
  if (cutLines > 0)
    data::LogLine(in, "U " + outlist + " je " + std::to_string(cutLines) +
                          " predugih redaka; skraćeni su na " + std::to_string(data::kMaxLine) +
                          " znakova");
  data::DetailLog(in, v, "Završen pregled outlist.ooo");

  Line("<p class=\"blue\">Ukupno datoteka za backup: " + std::to_string(v.nIncludedCount));
  Line("Ukupno datoteka u backupu: " + std::to_string(listing.size()));
  // Sizes are handed to KBMBGB in kilobytes: 3145728 bytes become 3072.
  Line("Ukupna veličina datoteka : " + settings::KBMBGB(static_cast<double>(v.nTotalBytes) / 1024));
  long long archiveSize = data::FileSizeOf(v.cArchiveFile);
  // A negative size is taken as no size, and the archive's line is left out.
  if (archiveSize >= 0) {
    std::string text =
        "Ukupna veličina arhive : " + settings::KBMBGB(static_cast<double>(archiveSize) / 1024);
    Line(text);
    data::DetailLog(in, v, text);
  }
  Line("</p>");

  progress.Pump();
  // The mail text starts over as the report file read back at this point, dropping what it held.
  // The counts, rotation part and system lines are appended after it.
  v.mailText = HTMARCH > 0 ? kit::ReadWholeFile(data::WidePath(v.cReportFile)) : std::string();
  // Without a report the causes reach the mail all the same.
  if (HTMARCH <= 0)
    for (const std::string& cause : v.causes) v.mailText += "<br>" + cause;

  ZAGTREE("Popis direktorija koji se backupiraju (" + std::to_string(in.sources.size()) + ").");
  for (const std::string& folder : in.sources) STAVKATREE(folder);
  KRAJTREE();

  // The selection list stays in the shared state until CompletionSecondHalf clears it.
  const auto& list = settings::State().aFileList;
  data::DetailLog(in, v, "Zbrajam ne pakirane");
  Counts counts;
  // Match builds its own index over the listing. Once the bits are taken, the listing's text is
  // freed before the long tree blocks.
  std::vector<bool> packed = Match(list, listing, counts, progress);
  listing.Clear();
  data::DetailLog(in, v, "Ne pakirani su zbrojeni");
  v.cTrayText += "Pakiranih:" + std::to_string(counts.packed) + "\r\n";
  v.cTrayText += "NIJE pakirano:" + std::to_string(counts.missing) + "\r\n";

  MissingBlock(list, packed, counts, in, v, progress);
  PackedBlock(list, packed, counts, in, v, progress);
  ExcludedBlock(list, counts, in, v, progress);

  progress.Label(4, "Zapisujem log ...");
  progress.Pump();

  v.missingCount = counts.missing;
  // Any selected file not found in the archive makes the result 2. A result set earlier stays as
  // it was when none is missing.
  if (counts.missing > 0) v.result = 2;
  ReportFailure(in, v, HTMARCH);

  SettleEarlier(in, v);
  RotateOldBackups(in, v);

  // The system lines close the mail text, after every block and the rotation's part.
  v.mailText += data::SystemLines(v);

  progress.Pump();
  // The handle is kept so that CompletionFirstHalf can still ask ReportFailure about this report
  // after it is closed.
  v.reportHandle = HTMARCH;
  reporting::HTML_END(HTMARCH);
  // The report is closed: no number may name it any more (a later note of the mail's
  // connection probe opens the day's report itself).
  HTMARCH = 0;
  JoinEarlierReport(in, v);
  return CheckEnd::Done;
}

}  // namespace run
