// The run's side of CD/DVD and image writing: the report's note with the device's
// readiness, and the disc and image stage of src/media shown in win2.
#include <string>

#include "kit/clock.h"
#include "media/media.h"
#include "run/lines.h"
#include "run/stages.h"
#include "settings/helpers.h"

namespace run {

namespace {

void DayLines(const RunInputs& in, const RunValues& v) {
  const std::string days = settings::VRATIDANE(in.burnDays);
  if (days == "svaki dan") return;
  ReportLine(">Dani za snimanje:" + days);
  ReportLine(">Danas je :" + settings::VRATIDANE(std::to_string(kit::RunStart().dayOfWeek + 1)) + ". " +
             (v.lBurnDay ? "Medij se snima" : "Medij se ne snima."));
}

}  // namespace

void DiscNote(const RunInputs& in, RunValues& v) {
  if (!in.discWriting) return;
  if (in.discDevice == media::kIsoEntry) {
    ReportLine("<p class=\"blue\">Podešeno je snimanje backupa u ISO datoteku");
    DayLines(in, v);
    return;
  }
  ReportLine("<p class=\"blue\">Podešeno je snimanje backupa na CD/DVD");
  DayLines(in, v);
  media::Burner* burner = media::CurrentBurner();
  v.deviceReady = burner && burner->TESTUNITREADY();
  if (v.deviceReady) {
    ReportLine("Uređaj je spreman za snimanje.");
    ReportLine("Medij:" + media::MediaTypeText(burner->DISCIS()));
  } else {
    ReportLine("<p class=\"updated\">Uređaj nije spreman za snimanje ili nema odgovarajući medij!");
    // Nothing to ask: the control was never loaded (missing or not registered).
    if (!burner) ReportLine("Kontrola MCDBX.OCX nije učitana.");
  }
}

void DiscStage(const RunInputs& in, RunValues& v, Progress& progress) {
  media::DiscStage stage;
  stage.programFolder = in.programFolder;
  stage.cArchiveFile = v.cArchiveFile;
  stage.cReportZip = v.cReportZip;
  stage.cReportFile = v.cReportFile;
  stage.cIsoFile = v.cIsoFile;
  stage.lBurnDay = v.lBurnDay;
  stage.lDetailLog = v.lDetailLog;
  stage.mode = in.mode;
  stage.result = v.result;
  stage.deviceReady = v.deviceReady;
  media::DiscAndImageStage(stage, progress);
  v.result = stage.result;
  v.deviceReady = stage.deviceReady;
}

}  // namespace run
