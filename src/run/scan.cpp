// PREGLEDAJ, IZBACIDIRNAME and the scan stage of an archive-mode run.
#include "run/scan.h"

#include <windows.h>

#include <algorithm>

#include "kit/clock.h"
#include "kit/owned.h"
#include "kit/text.h"
#include "mail/mail.h"
#include "reporting/reporting.h"
#include "run/data_util.h"
#include "run/scan_rules.h"
#include "run/scan_walk.h"
#include "run/stages.h"
#include "settings/settings.h"

namespace run {

bool IZBACIDIRNAME(const std::string& path, const std::string& tokens) {
  std::string upper;
  data::UpperInto(path, upper);
  return data::FolderHasToken(upper, data::SplitTokens(tokens));
}

std::vector<settings::FileEntry>& PREGLEDAJ(const std::string& folder,
                                            std::vector<settings::FileEntry>& list,
                                            const RunInputs& in, Progress& progress) {
  data::ExclusionRules rules(in, kit::RunStart().year);
  const size_t first = list.size();
  // A blank row would list the root of the current drive.
  if (!kit::Trim(folder).empty()) {
    data::WalkPump pump(progress);
    DIRECTORYRECURSE(folder, "*.*", list);
    // The run's own files are never its data, in either mode: they are not in the list.
    const data::OwnEntries own(in, folder);
    std::string upper;
    list.erase(std::remove_if(list.begin() + static_cast<std::ptrdiff_t>(first), list.end(),
                              [&](const settings::FileEntry& e) {
                                data::UpperInto(e.path, upper);
                                return own.Holds(upper);
                              }),
               list.end());
  }
  auto& stored = settings::State().aFileList;

  // The rules only ever clear the flag, so entries of earlier folders, examined before,
  // would come out the same: only the entries this call added are examined.
  data::Throttle label;
  int dots = 0;
  for (size_t i = first, examined = 1; i < list.size(); ++i, ++examined) {
    settings::FileEntry& e = list[i];
    if (e.include.yes() && rules.Excludes(e.path)) e.include = false;
    if (examined % 100 == 0) {
      dots = (dots + 1) % 5;
      if (label.Due()) progress.Label(1, "Pregledavam datoteke " + std::string(dots, '.'));
    }
    progress.Pump();
  }
  if (&stored != &list) stored = list;
  return list;
}

namespace {

std::string UnreadableText(const std::string& folder, unsigned long error) {
  return "Direktorij " + folder + " se ne može pročitati (greška " + std::to_string(error) + ").";
}

// Deletes a work file of the previous run; a failure is logged and shown, the run goes on.
void RemoveWorkFile(const RunInputs& in, const std::string& name, const std::string& shown) {
  if (settings::BRISIFILE(in.programFolder + "\\" + name)) return;
  data::LogLine(in, "Ne mogu obrisati " + name);
  reporting::MSGT(5, shown);
}

// Buffered writer of listfile.ooo: one write per 256 KB instead of one per line.
class ListFile {
 public:
  explicit ListFile(const std::string& path)
      : h_(CreateFileW(data::WidePath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr)) {
    if (!h_) error_ = GetLastError();
    buffer_.reserve(kChunk + 4096);
  }
  ~ListFile() { Close(); }
  bool open() const { return static_cast<bool>(h_); }
  // The first error of its making (0: the whole list is in the file).
  unsigned long error() const { return error_; }
  void Line(const std::string& path) {
    buffer_.append(1, '"').append(path).append("\"\r\n");
    if (buffer_.size() >= kChunk) Flush();
  }
  void Close() {
    if (!open()) return;
    Flush();
    h_.Reset();
  }

 private:
  static constexpr size_t kChunk = 256 * 1024;
  void Flush() {
    DWORD written = 0;
    if (!buffer_.empty() &&
        !WriteFile(h_.get(), buffer_.data(), static_cast<DWORD>(buffer_.size()), &written, nullptr) && !error_)
      error_ = GetLastError();
    if (written != buffer_.size() && !error_) error_ = ERROR_WRITE_FAULT;
    buffer_.clear();
  }
  kit::File h_;
  std::string buffer_;
  unsigned long error_ = 0;
};

// Why a source folder adds nothing to the backup ("" when it can be listed).
std::string SourceProblem(const std::string& folder) {
  DWORD attributes = GetFileAttributesW(data::WidePath(folder).c_str());
  DWORD error = attributes == INVALID_FILE_ATTRIBUTES ? GetLastError() : 0;
  if (error == 0 && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) error = ERROR_DIRECTORY;
  if (error == 0) {
    WIN32_FIND_DATAW fd;
    kit::FindHandle find(FindFirstFileExW(data::WidePath(folder + "\\*.*").c_str(), FindExInfoBasic,
                                          &fd, FindExSearchNameMatch, nullptr, 0));
    if (!find && GetLastError() != ERROR_FILE_NOT_FOUND) error = GetLastError();
  }
  if (error == 0) return {};
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ||
      error == ERROR_DIRECTORY)
    return "Direktorij " + folder + " ne postoji.";
  return UnreadableText(folder, error);
}

bool EndsWithDbf(const std::string& path) {
  if (path.size() < 3) return false;
  return data::UpperByte(path[path.size() - 3]) == 'D' &&
         data::UpperByte(path[path.size() - 2]) == 'B' &&
         data::UpperByte(path[path.size() - 1]) == 'F';
}

bool LaterDate(const kit::DateTime& a, const kit::DateTime& b) {
  if (a.year != b.year) return a.year > b.year;
  if (a.month != b.month) return a.month > b.month;
  return a.day > b.day;
}

}  // namespace

void ScanSourceRow(const std::string& folder, std::vector<settings::FileEntry>& list,
                   const RunInputs& in, RunValues& v, Progress& progress) {
  data::UnreadFolders unread;
  const size_t first = list.size();
  PREGLEDAJ(folder, list, in, progress);
  // The run's own folders in this source folder, said once a run: the report tells why the
  // files there are not in the backup.
  const data::OwnEntries own(in, folder);
  for (const data::OwnFolder& f : own.folders()) {
    if (std::find(v.leftOut.begin(), v.leftOut.end(), f.path) != v.leftOut.end()) continue;
    v.leftOut.push_back(f.path);
    data::StampedLine("Direktorij " + f.path + " je " + f.why + ": njegove datoteke su izbačene iz backupa.");
  }
  if (unread.folders().empty() && unread.unnamed().empty()) return;
  // A folder whose every file the rules leave out (its path holds an excluded token or an
  // old year, it is the run's own) loses nothing.
  data::ExclusionRules rules(in, kit::RunStart().year);
  std::string upper;
  for (const data::UnreadFolder& f : unread.folders()) {
    data::UpperInto(f.path + "\\", upper);
    if (!rules.Excludes(f.path + "\\") && !own.Holds(upper)) Cause(in, v, UnreadableText(f.path, f.error));
  }
  // A name without a Windows-1250 form is said once: a file the rules keep, or a folder with
  // the number of its files they keep. Its files stay in the list, never packed or copied.
  for (const data::UnnamedEntry& u : unread.unnamed()) {
    const std::string why = " se ne može spremiti: naziv ima znakove izvan Windows-1250 (" +
                            data::CodePoints(u.chars) + ")";
    if (!u.folder) {
      if (!rules.Excludes(u.path)) Cause(in, v, "Datoteka " + u.path + why + ".");
      continue;
    }
    long long kept = 0;
    const std::string below = u.path + "\\";
    for (size_t i = first; i < list.size(); ++i)
      kept += list[i].include.yes() && list[i].path.compare(0, below.size(), below) == 0;
    if (kept > 0)
      Cause(in, v, "Direktorij " + u.path + why + "; datoteke u njemu (" + std::to_string(kept) +
                       ") nisu spremljene.");
  }
}

void ScanStage(const RunInputs& in, RunValues& v, Progress& progress) {
  auto& list = settings::State().aFileList;
  list.clear();
  const size_t n = in.sources.size();
  progress.Bold(1, true);
  for (size_t i = 0; i < n; ++i) {
    progress.Label(1, "Pregledavam datoteke ");
    progress.Bar(static_cast<int>((i + 1) * 100 / n));
    // A blank row adds nothing and is no loss.
    if (!kit::Trim(in.sources[i]).empty())
      if (std::string problem = SourceProblem(in.sources[i]); !problem.empty()) Cause(in, v, problem);
    ScanSourceRow(in.sources[i], list, in, v, progress);
  }
  progress.Label(1, "Pregledavam datoteke ( Ukupno " + std::to_string(list.size()) + " datoteka)");
  data::StampedLine("Pokrećem pakiranje podataka");
  progress.Bold(1, false);

  // The listing of the earlier night is the archiver job's to remove, with every other file
  // a job writes (PrepareJobs).
  RemoveWorkFile(in, kListFile, std::string("Ne mogu obrisati ") + kListFile);

  ListFile file(in.programFolder + "\\" + kListFile);
  if (!file.open()) data::LogLine(in, std::string("Ne mogu napraviti ") + kListFile);
  v.nTotalBytes = 0;
  v.nIncludedCount = 0;
  for (const settings::FileEntry& e : list) {
    if (!e.include.yes()) continue;
    // A name the archiver would read as a pattern ("?") matching other files: never listed,
    // so it counts as missing.
    if (file.open() && !data::Unnamed(e.path)) file.Line(e.path);
    v.nTotalBytes += e.size;
    if (EndsWithDbf(e.path)) {
      kit::DateTime date = e.Modified();
      if (LaterDate(date, v.dNewestDbf)) v.dNewestDbf = date;
    }
    ++v.nIncludedCount;
  }
  file.Close();
  // The archiver packs what the list file names: one this run could not write whole (an
  // earlier night's, held open by another program; a full disk) must not be packed.
  if (file.error())
    v.listFileProblem = "Radna datoteka " + in.programFolder + "\\" + kListFile + " se ne može zapisati (greška " +
                        std::to_string(file.error()) + ").";

  const long long age = data::DaysBetween(kit::Now(), v.dNewestDbf);
  if (age > 7) {
    const std::string text =
        "GREŠKA: Najnovija DBF datoteka u backupu je stara " + std::to_string(age) + " dana.";
    reporting::HTML_LINETEXT(reporting::HTMARCH,
                             kit::Stamp() + "<font color=\"#CC0000\"> " + text + "</font>");
    if (in.settings.Saljimail == "D")
      mail::SALJIMAIL(DayOf(in, v), "", false, "", 3, text);
  }
}

}  // namespace run
