// PREGLEDAJ, IZBACIDIRNAME and the scan stage of an archive-mode run.
#include "run/scan.h"

#include <windows.h>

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
  PREGLEDAJ(folder, list, in, progress);
  if (unread.folders().empty()) return;
  // A folder whose every file the rules leave out (its path holds an excluded token or an
  // old year) loses nothing.
  data::ExclusionRules rules(in, kit::RunStart().year);
  for (const data::UnreadFolder& f : unread.folders())
    if (!rules.Excludes(f.path + "\\")) Cause(in, v, UnreadableText(f.path, f.error));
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

  RemoveWorkFile(in, "listfile.ooo", "Ne mogu obrisati listfile.ooo");
  RemoveWorkFile(in, "outlist.ooo", "Ne mogu obrisati OutList.ooo ..");

  ListFile file(in.programFolder + "\\listfile.ooo");
  if (!file.open()) data::LogLine(in, "Ne mogu napraviti listfile.ooo");
  v.nTotalBytes = 0;
  v.nIncludedCount = 0;
  for (const settings::FileEntry& e : list) {
    if (!e.include.yes()) continue;
    if (file.open()) file.Line(e.path);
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
    v.listFileProblem = "Radna datoteka " + in.programFolder + "\\listfile.ooo se ne može zapisati (greška " +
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
