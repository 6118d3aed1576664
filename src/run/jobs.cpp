// The archiver job: the work files, the two batches, the wait for an archiver left
// running, the packing and listing waits under one limit of elapsed time, and the
// closing lines.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "kit/batch.h"
#include "kit/clock.h"
#include "kit/events.h"
#include "kit/files.h"
#include "kit/text.h"
#include "kit/wait.h"
#include "run/data_util.h"
#include "run/lines.h"
#include "run/names.h"
#include "run/stages.h"
#include "settings/helpers.h"

namespace run {

namespace {

constexpr int64_t kJobLimitMs = 7200LL * 1000;  // both jobs together, from the packing start
// After a packing job ended at the limit the listing still gets this long, so the check,
// the report's end, its zip and the mail tell what happened instead of an early end.
constexpr int64_t kListingGraceMs = 1800LL * 1000;
// An archiver of the program folder that cannot be ended (or a listing that never ends)
// must not hold the night's backup for ever: after this the run packs all the same.
constexpr int64_t kRunningArchiverLimitMs = 60LL * 1000;

// A start the system refused for want of resources at that moment (a busy machine: Wine
// answers ERROR_INTERNAL_ERROR when it cannot make the process). Nothing of the batch ran.
bool PassingRefusal(unsigned long error) {
  return error == ERROR_INTERNAL_ERROR || error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY ||
         error == ERROR_NO_SYSTEM_RESOURCES || error == ERROR_COMMITMENT_LIMIT;
}
constexpr int kStartTries = 3;

kit::BatchProcess StartJobOnce(const std::string& programFolder, const std::string& batch,
                               const std::vector<kit::BatchVariable>& vars, bool viaHstart);

// Starts a batch of the program folder in a minimised console, with `vars` in its
// environment and no other BCK_ value of this process; through hstart.exe when it lies
// there and `viaHstart` is asked for (then the batch's process is not known). A passing
// refusal is tried again a second later: it would call a good night's archive unchecked.
kit::BatchProcess StartJob(const std::string& programFolder, const std::string& batch,
                           const std::vector<kit::BatchVariable>& vars, bool viaHstart) {
  kit::BatchProcess job = StartJobOnce(programFolder, batch, vars, viaHstart);
  for (int tries = 1; tries < kStartTries && !job.started() && PassingRefusal(job.error()); ++tries) {
    kit::WaitUntil(nullptr, {.limitMs = 1000, .sliceMs = 250, .outsideJob = true});
    job = StartJobOnce(programFolder, batch, vars, viaHstart);
  }
  return job;
}

kit::BatchProcess StartJobOnce(const std::string& programFolder, const std::string& batch,
                               const std::vector<kit::BatchVariable>& vars, bool viaHstart) {
  kit::BatchStart how;
  how.folder = programFolder;
  how.environment = vars;
  how.ownPrefix = "BCK_";
  const std::string hstart = programFolder + "\\hstart.exe";
  if (viaHstart && data::FileExists(hstart)) {
    how.launcher = hstart;
    how.launcherArguments = "/NOCONSOLE ";
    how.window = kit::BatchWindow::Normal;
  }
  return kit::StartBatch(programFolder + "\\" + batch, how);
}

// True when the job's end marker is there and this run's job wrote it.
bool MarkerOfThisRun(const std::string& marker, const std::string& token) {
  return data::FileExists(marker) &&
         kit::ReadWholeFile(marker).find("Kraj " + token) != std::string::npos;
}

enum class JobEnd { Marker, Limit, Gone, Quit };

// Waits for a job's end marker until `deadline` (elapsed ms), showing `text` and the
// dots once a second. A batch that has ended without its marker will never write it.
JobEnd WaitForMarker(const std::string& marker, const std::string& token, const kit::BatchProcess& job,
                     int64_t deadline, const std::string& text, int& dots, Progress& progress) {
  bool gone = false;
  auto done = [&] {
    if (MarkerOfThisRun(marker, token)) return true;
    if (job.Ended()) {
      gone = !MarkerOfThisRun(marker, token);
      return true;
    }
    progress.Label(2, text + std::string(dots, '.'));
    dots = dots % 4 + 1;
    return false;
  };
  int64_t left = std::max<int64_t>(0, deadline - kit::ElapsedMs());
  kit::WaitEnd end =
      kit::WaitUntil(done, {.limitMs = left, .sliceMs = 1000, .handle = job.process().get(), .outsideJob = true});
  if (end == kit::WaitEnd::Quit) return JobEnd::Quit;
  if (end == kit::WaitEnd::TimedOut) return JobEnd::Limit;
  return gone ? JobEnd::Gone : JobEnd::Marker;
}

// The archiver's folder: Rarpath, or the program folder when it is empty.
std::string RarFolder(const RunInputs& in) {
  std::string rarPath = kit::Trim(in.settings.Rarpath);
  if (rarPath.empty()) rarPath = in.programFolder;
  while (rarPath.size() > 3 && rarPath.back() == '\\') rarPath.pop_back();
  return rarPath;
}

// The exit code a batch of this run wrote into its code file ("<code> <token>"); none when
// it wrote none, or when the line carries another run's token. The interpreter writes a
// code of 0xFFFFFFFF as -1; one above INT32_MAX is taken the same way.
std::optional<int> ReadCode(const std::string& file, const std::string& token) {
  const std::string text = kit::ReadWholeFile(file);
  char* end = nullptr;
  long long code = std::strtoll(text.c_str(), &end, 10);
  if (end == text.c_str() || code < INT32_MIN || code > UINT32_MAX) return std::nullopt;
  if (kit::TrimRight(end, " \r\n") != " " + token) return std::nullopt;
  return static_cast<int>(code > INT32_MAX ? code - 4294967296LL : code);
}

// A value no earlier run and no other program had: the process, the moment and the
// performance counter together.
std::string RunToken() {
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%lX%llX%llX", GetCurrentProcessId(),
                static_cast<unsigned long long>(GetTickCount64()),
                static_cast<unsigned long long>(counter.QuadPart));
  return buf;
}

// Removes a work file a job writes before the jobs start. One the run reads back that stays
// (held open by another program, read-only) would speak for the job (an earlier night's
// listing read as tonight's) or keep its end from being seen: it is a cause, and false. One
// it never reads (the archiver's log) costs nothing: backup.log says so and the run goes on.
// A file the job writes empty is written so once it is gone.
bool ClearWorkFile(const RunInputs& in, RunValues& v, const WorkFile& file) {
  const std::string path = in.programFolder + "\\" + file.name;
  const bool was = data::FileExists(path);
  if (!settings::BRISIFILE(path)) {
    const unsigned long error = GetLastError();
    if (!file.readBack) {
      LogLine(in.programFolder, "Radna datoteka " + path + " se ne moze obrisati (greska " +
                                    std::to_string(error) + "); program je ne cita, backup ide dalje.");
      return true;
    }
    Cause(in, v, "Radna datoteka " + path + " se ne može obrisati (greška " + std::to_string(error) +
                     "). Podaci nisu pakirani.");
    return false;
  }
  if (file.writtenEmpty)
    WriteWhole(path, "");
  else if (was)
    data::DetailLog(in, v, "Datoteka " + path + " obrisana.");
  return true;
}

// Both batches written, or the cause why not (then nothing may be packed).
bool WriteBatches(const RunInputs& in, RunValues& v, bool withPassword) {
  const std::string& P = in.programFolder;
  std::string packing, listing;
  if (!kit::ToBatchPage(PackingBatch(withPassword), kit::BatchHolds::FixedText, packing) ||
      !WriteWhole(P + "\\" + kPackingBatch, packing)) {
    Cause(in, v, std::string("Nemogu napraviti ") + kPackingBatch + " u " + P + ". Podaci nisu pakirani.");
    return false;
  }
  if (!kit::ToBatchPage(ListingBatch(), kit::BatchHolds::FixedText, listing) ||
      !WriteWhole(P + "\\" + kListingBatch, listing)) {
    // An archive that cannot be listed cannot be called whole: nothing is packed.
    Cause(in, v, std::string("Nemogu napraviti ") + kListingBatch + " u " + P + ". Podaci nisu pakirani.");
    return false;
  }
  data::DetailLog(in, v, "Zapisani cStart.bat i cStart1.bat");
  return true;
}

}  // namespace

void EndLeftoverJobs(const RunInputs& in, Progress& progress) {
  const std::string& P = in.programFolder;
  const int64_t waitStart = kit::ElapsedMs();
  bool found = false;
  for (std::vector<LeftoverJob> left; !(left = LeftoverJobs(P)).empty();) {
    found = true;
    const int64_t spent = kit::ElapsedMs() - waitStart;
    if (spent >= kRunningArchiverLimitMs) {
      for (const LeftoverJob& job : left) LogLine(P, "Zaostali proces " + Named(job) + " i dalje radi.");
      data::StampedLine("Zaostali proces iz direktorija " + P + " i dalje radi; pakiranje ide dalje.");
      LogLine(P, "Zaostali proces iz direktorija " + P + " i dalje radi; pakiranje ide dalje.");
      return;
    }
    progress.Label(3, "Winrar već ima u procesima ...");
    if (!EndLeftover(P, left, kRunningArchiverLimitMs - spent)) return;
    progress.Pump();
    if (kit::WaitUntil([&] { return LeftoverJobs(P).empty(); },
                       {.limitMs = 1000, .sliceMs = 250, .outsideJob = true}) == kit::WaitEnd::Quit)
      return;
  }
  // The batch of an archiver ended without its console (one started in a way not told
  // apart) goes on to its last lines (codes, marker) at once; those carry that run's token
  // and speak for nothing of this run, but they are left to finish first.
  if (found) kit::WaitUntil(nullptr, {.limitMs = 500, .sliceMs = 100, .outsideJob = true});
}

std::string PackingRefusal(const RunInputs& in, const RunValues& v) {
  const std::string rarPath = RarFolder(in);
  const bool withPassword = in.settings.PakirajSifra == "D";
  if (!v.nameProblem.empty()) return v.nameProblem;
  if (std::string p = PathProblem(v.cArchiveFile); !p.empty())
    return ArchiveNotHandedOver(v.cArchiveFile, p);
  if (std::string p = PathProblem(rarPath); !p.empty())
    return "Direktorij arhivera " + Shown(rarPath) + " se ne može predati arhiveru (" + p + ").";
  if (withPassword) {
    if (std::string p = PasswordProblem(in.settings.SifraArhive); !p.empty())
      return "Šifra arhive se ne može predati arhiveru (" + p + ").";
  }
  // cmd stalls on a line longer than it takes: the longest line once the values are in.
  const std::vector<kit::BatchVariable> values = {{"BCK_RAR", rarPath},
                                                  {"BCK_ARC", v.cArchiveFile},
                                                  {"BCK_PW", withPassword ? in.settings.SifraArhive : ""},
                                                  {"BCK_RUN", std::string(48, '0')}};
  if (LongestBatchLine(withPassword, values) > kBatchLineLimit)
    return ArchiveNotHandedOver(v.cArchiveFile, kPathTooLong);
  // A folder (or any other entry) where a work file goes: the batch's delete would act on
  // what it holds. (A batch that cannot be written is said as such.)
  for (const WorkFile& f : kWorkFiles) {
    const std::string path = in.programFolder + "\\" + f.name;
    if (f.writer != WrittenBy::Job && data::FolderAt(path))
      return "Na mjestu radne datoteke " + path + " je direktorij.";
  }
  return v.listFileProblem;
}

bool PrepareJobs(const RunInputs& in, RunValues& v) {
  LogLine(in.programFolder, "Zapisujem lisfile.ooo, outlog.ooo, outlist.ooo");
  // The refusal first: it tells a folder at a work file's name, which no delete may touch.
  if (std::string refusal = PackingRefusal(in, v); !refusal.empty()) {
    Cause(in, v, refusal + " Podaci nisu pakirani.");
    v.packBlocked = true;
    return false;
  }
  // Nothing an earlier night left may speak for this one: every work file a job writes is
  // removed (the token tells a code file or marker rewritten since apart), and while one the
  // run reads back stays no job starts. Each that stays is named.
  bool cleared = true;
  for (const WorkFile& f : kWorkFiles)
    if ((f.writer == WrittenBy::Packing || f.writer == WrittenBy::Listing) && !ClearWorkFile(in, v, f))
      cleared = false;
  if (!cleared || !WriteBatches(in, v, in.settings.PakirajSifra == "D")) {
    v.packBlocked = true;
    return false;
  }
  return true;
}

void ArchiverStage(const RunInputs& in, RunValues& v, Progress& progress) {
  const std::string& P = in.programFolder;
  const std::string rarPath = RarFolder(in);
  const bool withPassword = in.settings.PakirajSifra == "D";

  bool packLimit = false;
  // A packing the target step refused or blocked (the day's earlier archive stayed where it
  // was) has its cause said already.
  const bool written = !v.packBlocked;

  if (written) {
    const std::string token = RunToken();
    const std::vector<kit::BatchVariable> listVars = {
        {"BCK_RAR", rarPath}, {"BCK_ARC", v.cArchiveFile}, {"BCK_RUN", token}};
    std::vector<kit::BatchVariable> packVars = listVars;
    if (withPassword) packVars.push_back({"BCK_PW", in.settings.SifraArhive});

    const int64_t cPackStart = kit::ElapsedMs();
    const int64_t deadline = cPackStart + kJobLimitMs;
    kit::DoEvents();
    data::DetailLog(in, v, "Pokrecem cStart.bat");
    kit::BatchProcess pack = StartJob(P, kPackingBatch, packVars, true);
    v.packStarted = pack.started();
    int dots = 1;
    if (!pack.started()) {
      // Nothing can ever write the end marker: no wait.
      Cause(in, v, "Pakiranje nije pokrenuto: cStart.bat se ne može pokrenuti (greška " +
                       std::to_string(pack.error()) + ").");
    } else {
      data::DetailLog(in, v, "Winrar radi .. čekam da se zavrsi pakiranje");
      progress.Bold(2, true);
      JobEnd end = WaitForMarker(P + "\\" + kPackingEnd, token, pack, deadline, "Pakiranje podataka ", dots, progress);
      if (end == JobEnd::Limit) {
        KillArchiver(P, "winrar.exe");
        data::DetailLog(in, v, "Winrar je radio više od 2 sata. (Ugašen)");
        packLimit = true;
      } else if (end == JobEnd::Marker) {
        data::DetailLog(in, v, "Winrar je zavrsio jer se pojavila datoteka " + P + "\\winrar.end");
      } else if (end == JobEnd::Gone) {
        data::DetailLog(in, v, "cStart.bat je završio bez datoteke " + P + "\\winrar.end");
      }

      kit::DoEvents();
      kit::DoEvents();
      data::DetailLog(in, v, "Pokrecem " + P + "\\cStart1.bat za izradu liste datoteka u rar arhivi");
      kit::BatchProcess list = StartJob(P, kListingBatch, listVars, false);
      v.listStarted = list.started();
      if (!list.started()) {
        Cause(in, v, "Arhiva nije provjerena: cStart1.bat se ne može pokrenuti (greška " +
                         std::to_string(list.error()) + ").");
      } else {
        data::DetailLog(in, v, P + "\\cStart1.bat uspjesno pokrenut");
        data::DetailLog(in, v, "Cekam dok RAR zavrsi sa izradom liste");
        const int64_t listDeadline =
            packLimit ? std::max(deadline, kit::ElapsedMs() + kListingGraceMs) : deadline;
        end = WaitForMarker(P + "\\" + kListingEnd, token, list, listDeadline, "Pregled podataka ", dots, progress);
        if (end == JobEnd::Limit) {
          KillArchiver(P, "rar.exe");
          data::DetailLog(in, v, "RAR je radio više od 2 sata. (Ugašen)");
        } else if (end == JobEnd::Marker) {
          data::DetailLog(in, v, "RAR je zavrsio jer se pojavila datoteka " + P + "\\rar.end");
        } else if (end == JobEnd::Gone) {
          data::DetailLog(in, v, "cStart1.bat je završio bez datoteke " + P + "\\rar.end");
        }
      }
    }

    if (data::FileExists(P + "\\" + kPackingErrors)) data::StampedLine(
        kit::FromBatchPage(kit::ReadWholeFile(P + "\\" + kPackingErrors), kit::BatchHolds::FixedText));
    v.packCode = ReadCode(P + "\\" + kPackingCode, token);
    v.listCode = ReadCode(P + "\\" + kListingCode, token);
  }
  v.packLimit = packLimit;

  if (packLimit) {
    data::StampedLine("Proces WinRAR.exe je prekinut nakon dva sata pakiranja podataka.");
    data::StampedLine("Moguće je da nešto nije u redu s backupom.");
  }
  data::StampedLine("Završeno pakiranje podataka");
  data::DetailLog(in, v, "Završeno pakiranje podataka");
  data::StampedLine("Naziv backup datoteke:" + v.cArchiveFile);
  if (withPassword) data::StampedLine("Podaci se pakiraju sa šifrom.");
  progress.Label(4, "Zapisujem log ...");
  data::StampedLine("Zapis loga...");
}

}  // namespace run
