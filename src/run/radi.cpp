// The archive-mode run: its opening steps, the week-day gate with the skipped day, the
// stages in their order, and the early ends.
#include <windows.h>

#include <psapi.h>

#include <cstdio>

#include "kit/clock.h"
#include "kit/events.h"
#include "kit/text.h"
#include "kit/wait.h"
#include "kit/window.h"
#include "reporting/reporting.h"
#include "run/check.h"
#include "run/data_util.h"
#include "run/earlier.h"
#include "run/lines.h"
#include "run/names.h"
#include "run/scan.h"
#include "run/stages.h"
#include "settings/helpers.h"
#include "settings/record.h"

namespace run {

namespace {

std::string TodayDigit() { return std::to_string(kit::RunStart().dayOfWeek + 1); }

// "" (blanks only count as empty), "1234567" or a set holding today's digit.
bool IsDay(const std::string& days) {
  std::string d = kit::Trim(days);
  return d.empty() || d == "1234567" || d.find(TodayDigit()) != std::string::npos;
}

std::string ClockMinute() {
  kit::DateTime now = kit::Now();
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d:%02d", now.hour, now.minute);
  return buf;
}

// A run that stops before its end: the earlier archive of the day and its report get their
// places back, with this run's lines after the earlier report.
void RestoreEarlier(const RunInputs& in, RunValues& v) {
  PutEarlierBack(in, v);
  if (reporting::HTML_ISOPEN(reporting::HTMARCH)) reporting::HTML_CLOSE(reporting::HTMARCH);
  JoinEarlierReport(in, v);
}

void SkippedDay(const RunInputs& in, RunValues& v) {
  RestoreEarlier(in, v);
  ReleaseWin2();
  kit::SetCaption("Win1", "button1", "Pričekajte...");
  data::DetailLog(in, v, "Backup se ne radi. Dan:" + settings::VRATIDANE(TodayDigit()) +
                        " Dani za backup:" + settings::VRATIDANE(in.runDays));
  WaitOutAndRearm(in);
}

}  // namespace

RunValues DeriveValues(const RunInputs& in) {
  RunValues v;
  v.lDetailLog = in.detailLog;
  const RunNames names = NamesOf(in.targetText, in.nameText);
  v.cTargetDir = settings::DDMMGG(kit::Trim(in.targetText));
  v.cArchiveFile = names.base + ".rar";
  v.cReportFile = in.reportFile.empty() ? names.base + ".html" : in.reportFile;
  v.nameProblem = names.problem;
  v.earlierReport = in.reportAside;
  v.cReportZip = settings::DDMMGG(kit::Trim(v.cTargetDir) + "\\Log_DDMMGG.zip");
  v.cIsoFile = names.base + ".iso";
  v.lRotateOld = in.rotate;
  v.cRotateDays = kit::Trim(in.rotateDays);
  return v;
}

void RADI(const RunInputs& in, Progress& progress) {
  RunValues v = DeriveValues(in);
  TakeWindowsVersion(v);
  Hooks().ZAUSTAVI();
  v.lBurnDay = IsDay(in.burnDays);
  v.lRunDay = IsDay(in.runDays);
  if (in.mode == "AUTOSTART" && !v.lRunDay) return SkippedDay(in, v);

  const std::string hh = kit::Trim(in.hour), mm = kit::Trim(in.minute);
  const std::string stamp = kit::Stamp();
  ReportLine("<p class=\"blue\">Datum: " + stamp.substr(0, 8) + "  Vrijeme: " + stamp.substr(9) + "</p>");
  if (in.mode == "AUTOSTART") {
    ReportLine("Automatski backup pokrenut u " + hh + ":" + mm + ":00 sati.");
    if (settings::VRATIDANE(in.runDays) != "svaki dan") {
      ReportLine(">Dani za backup:" + settings::VRATIDANE(in.runDays));
      ReportLine(">Danas je :" + settings::VRATIDANE(TodayDigit()) + ".<br>");
    }
    v.cTrayText = "Automatski:" + hh + ":" + mm + ":00 sati.\r\n";
  } else {
    v.cTrayText = "Backup:" + stamp + "\r\n";
  }

  EndLeftoverJobs(in, progress);
  ScanStage(in, v, progress);
  if (!TargetStage(in, v, progress)) return EarlyEnd(in, v, "WinRAR ne postoji; backup je prekinut.");
  ArchiverStage(in, v, progress);
  ArchiveVerdict(in, v);
  if (CheckStage(in, v, progress) == CheckEnd::ListingMissing)
    return EarlyEnd(in, v, "Lista arhive ne postoji; backup je prekinut.");
  CompletionFirstHalf(in, v, progress);
  // The disc and image stage may set the result to 2 after the report mail has gone with
  // the earlier result; the notice and the end messages take the final one.
  DiscStage(in, v, progress);
  CompletionSecondHalf(in, v, progress);
}

void EarlyEnd(const RunInputs& in, RunValues& v, const std::string& why) {
  LogLine(in.programFolder, why);
  RestoreEarlier(in, v);
  ReleaseWin2();
  settings::State().aFileList.clear();
  // A START program has nobody to end it; any other run re-arms the scheduler, so one bad
  // night does not stop the backups after it.
  if (in.mode == "START") {
    kit::Release("Win1");
    return;
  }
  WaitOutAndRearm(in);
}

void WaitOutAndRearm(const RunInputs& in) {
  kit::SetCaption("Win1", "button1", "Pričekajte...");
  kit::DoEvents();
  const std::string set = kit::Trim(in.hour) + ":" + kit::Trim(in.minute);
  // The minute ends within 60 s of elapsed time, whatever the wall clock does meanwhile.
  kit::WaitUntil([&] { return set != ClockMinute(); }, {61000, 1000, nullptr});
  settings::State().aFileList.clear();
  TrimMemory();
  kit::SetCaption("Win1", "button1", "Start");
  Hooks().POKRENI();
}

void TrimMemory() {
  // Emptying the working set is what Vista and later offer; older systems trim when the
  // limits are set to their defaults.
  if (!EmptyWorkingSet(GetCurrentProcess()))
    SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
}

}  // namespace run
