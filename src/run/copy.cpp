// Copy mode: the scanned files copied one by one into the target folder, each under its
// source path without the drive, and each replacing the earlier copy only once it is whole.
#include <windows.h>

#include <shellapi.h>

#include "kit/clock.h"
#include "kit/files.h"
#include "kit/text.h"
#include "kit/window.h"
#include "reporting/reporting.h"
#include "run/copy.h"
#include "run/data_util.h"
#include "run/lines.h"
#include "run/scan.h"
#include "run/scan_walk.h"
#include "run/stages.h"
#include "settings/record.h"

namespace run {

namespace {

// Files under a GD_ year folder older than the chosen number of years stay out.
bool OlderYear(const RunInputs& in, const std::string& path) {
  if (!in.yearRule) return false;
  std::string upper = kit::Upper(path);
  size_t at = upper.find("GD_");
  if (at == std::string::npos) return false;
  long long year = kit::ToNumber(upper.substr(at + 3, 4));
  return kit::RunStart().year - year > in.yearCount;
}

std::string Destination(const RunInputs& in, const std::string& source) {
  std::string target = kit::Trim(in.targetText);
  if (target.empty() || target.back() != '\\') target += "\\";
  return target + kit::Trim(source.size() > 3 ? source.substr(3) : std::string());
}

// A work file gone, read-only or not.
void Discard(const std::wstring& file) {
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(file.c_str());
}

// The file copied whole under a work name beside `destination`, which it then replaces: a
// copy that fails leaves the earlier copy as it was and no part of a file. The error when it
// fails (0 when it worked).
unsigned long CopyWhole(const std::string& source, const std::string& destination) {
  if (data::FolderAt(destination)) return ERROR_ALREADY_EXISTS;
  const std::wstring to = data::WidePath(destination), work = data::WidePath(destination + ".kopija.ooo");
  kit::MakeParentFolders(destination);
  Discard(work);
  unsigned long error = 0;
  if (!CopyFileW(data::WidePath(source).c_str(), work.c_str(), FALSE)) {
    error = GetLastError();
  } else {
    // The earlier copy of a read-only source is read-only too: it is the run's to replace.
    const DWORD kept = GetFileAttributesW(to.c_str());
    const bool readOnly = kept != INVALID_FILE_ATTRIBUTES && (kept & FILE_ATTRIBUTE_READONLY);
    if (readOnly) SetFileAttributesW(to.c_str(), kept & ~FILE_ATTRIBUTE_READONLY);
    if (MoveFileExW(work.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
    error = GetLastError();
    if (readOnly) SetFileAttributesW(to.c_str(), kept);
  }
  Discard(work);
  return error ? error : ERROR_WRITE_FAULT;
}

}  // namespace

void PROGRESSUPDATE(Progress& progress, size_t index, size_t count, const std::string& path) {
  progress.Bar(count ? static_cast<int>(index * 100 / count) : 0);
  progress.Label(2, "Kopiram:" + kit::Lower(path) + "...");
  progress.Pump();
}

int SHELLFILEOPERATION(void* hWnd, const std::wstring& from, const std::wstring& to,
                       unsigned operation, unsigned flags) {
  SHFILEOPSTRUCTW op{};
  op.hwnd = static_cast<HWND>(hWnd);
  op.wFunc = operation;
  op.pFrom = from.c_str();
  op.pTo = to.c_str();
  op.fFlags = static_cast<FILEOP_FLAGS>(flags);
  return SHFileOperationW(&op);
}

int SHELLFILES(void* hWnd, const std::vector<std::string>& sources,
               const std::vector<std::string>& destinations, unsigned operation, unsigned flags) {
  // The shell's list form: every path ended by a zero, the list by one more.
  auto list = [](const std::vector<std::string>& paths) {
    std::wstring out;
    for (const std::string& p : paths) {
      out += kit::Wide(p);
      out.push_back(L'\0');
    }
    out.push_back(L'\0');
    return out;
  };
  return SHELLFILEOPERATION(hWnd, list(sources), list(destinations), operation, flags);
}

void RADIKOP(const RunInputs& in, Progress& progress) {
  kit::SetTimerEnabled("Win1", "Timer1", false);
  const std::string stamp = kit::Stamp();
  ReportLine("<HR>");
  ReportLine("<p class=\"updated\">Datum: " + stamp.substr(0, 8) + "  Vrijeme: " + stamp.substr(9) + "</p>");
  ReportLine(kCopyRunStart);
  ReportLine("KDX Backup verzija: " + settings::State().cVersion);
  if (in.mode == "AUTOSTART")
    ReportLine("<br>Automatski backup pokrenut u " + kit::Trim(in.hour) + ":" + kit::Trim(in.minute) +
               ":00 sati.<br>");

  // The launcher put the report beside its name: say why, where the user reads it.
  if (!in.reportProblem.empty()) {
    data::RedLine(in.reportProblem);
    data::LogLine(in, in.reportProblem);
  }

  progress.Bold(1, true);
  std::vector<settings::FileEntry> list;
  // Copy mode keeps no verdict: a folder the scan could not list is an error of the copy.
  RunValues scanned;
  const size_t rows = in.sources.size();
  for (size_t i = 0; i < rows; ++i) {
    progress.Label(1, "Pregledavam datoteke ");
    progress.Bar(static_cast<int>((i + 1) * 100 / rows));
    ScanSourceRow(in.sources[i], list, in, scanned, progress);
  }
  progress.Label(1, "Pregledavam datoteke ( Ukupno " + std::to_string(list.size()) + " datoteka)");

  ReportLine(kit::Stamp() + " Pokrećem kopiranje podataka");
  bool failed = !scanned.causes.empty();
  // No target set: nothing is copied into a drive's root because a text was empty.
  const bool targetSet = !kit::Trim(in.targetText).empty();
  if (!targetSet) {
    Cause(in, scanned, "Odredište nije upisano: podaci se ne kopiraju.");
    failed = true;
  }
  for (size_t i = 0; targetSet && i < list.size(); ++i) {
    const std::string& source = list[i].path;
    // A name without a Windows-1250 form is a copy error the scan has said: "?" would
    // match other files.
    if (!data::Unnamed(source) && !OlderYear(in, source)) {
      const std::string destination = Destination(in, source);
      if (const unsigned long error = CopyWhole(source, destination); error != 0) {
        failed = true;
        std::string text = "Datoteka " + source + " nije kopirana (greška " + std::to_string(error) + ").";
        if (data::FileExists(destination)) text += " Prethodna kopija " + destination + " je ostala kakva je bila.";
        data::RedLine(text);
        data::LogLine(in, text);
      }
    }
    PROGRESSUPDATE(progress, i + 1, list.size(), source);
  }
  if (failed) ReportLine(kit::Stamp() + " Bilo je grešaka u kopiranju.");
  ReportLine(kit::Stamp() + " Završeno kopiranje podataka");
  reporting::HTML_END(reporting::HTMARCH);
  kit::SetTimerEnabled("Win1", "Timer1", true);
  TimedBox(5, std::string("Kopiranje završeno.\r\n") + (failed ? "Bilo je grešaka u kopiranju." : ""));
  ReleaseWin2();
  if (in.mode == "START") kit::Release("Win1");
}

}  // namespace run
