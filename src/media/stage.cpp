// The disc and image stage of a run: an ISO image of the archive and the zipped report, or
// the two burnt onto the medium of the chosen device, logged to Snimanje.log and added to
// the end of the run's report.
#include <windows.h>

#include <cstdio>

#include "kit/clock.h"
#include "kit/text.h"
#include "kit/wait.h"
#include "kit/window.h"
#include "media/media.h"
#include "reporting/log.h"
#include "reporting/msgt.h"
#include "reporting/report.h"
#include "settings/record.h"

namespace media {

namespace {

constexpr const char* kWin = "Win1";
// The run's progress window, whose lab3 the stage's error lines quote.
constexpr const char* kProgressWin = "win2";
constexpr const char* kRoot = "\\";

// The stage that runs now, for the cancel button.
struct Running {
  Burner* burner = nullptr;
  kit::Progress* progress = nullptr;
  bool abortAsked = false;
  int64_t abortAt = 0;
};
Running* gRunning = nullptr;

// Report lines go to the end of the closed report, opened at the first line.
class ReportTail {
 public:
  explicit ReportTail(const std::string& file) : file_(file) {}
  ~ReportTail() {
    if (handle_ > 0) reporting::HTML_CLOSE(handle_);
  }
  ReportTail(const ReportTail&) = delete;
  ReportTail& operator=(const ReportTail&) = delete;
  void Line(const std::string& text) {
    if (handle_ == 0) handle_ = file_.empty() ? -1 : reporting::HTML_APPEND(file_);
    if (handle_ > 0) reporting::HTML_LINETEXT(handle_, text);
  }

 private:
  std::string file_;
  int handle_ = 0;
};

std::string Number(long n) { return std::to_string(n); }

bool IsFile(const std::string& path) {
  DWORD attributes = GetFileAttributesW(kit::Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

class StageRun {
 public:
  StageRun(DiscStage& stage, kit::Progress& progress, Burner& burner)
      : stage_(stage), progress_(progress), burner_(burner), report_(stage.cReportFile) {
    running_.burner = &burner;
    running_.progress = &progress;
    gRunning = &running_;
    burner_.TakeRejected();  // what the page's calls met before is not the stage's
  }
  ~StageRun() { gRunning = nullptr; }
  StageRun(const StageRun&) = delete;
  StageRun& operator=(const StageRun&) = delete;

  void Start() {
    // Until the stage shows a state, lab3 holds what the run left there.
    if (kit::IsDefined(kProgressWin, "lab3")) lab3_ = kit::GetCaption(kProgressWin, "lab3");
    progress_.ShowCancel(true);
    progress_.Pump();
    progress_.Label(4, "");
    progress_.Bold(2, false);
    progress_.Bold(3, true);
    progress_.Pump();
  }

  void Image() {
    Log("Početak izrade ISO datoteke");
    report_.Line("<br> >> Početak snimanja na CD/DVD.");
    burner_.CLEARALL();
    long n = Read();
    LogE(n, ") - dodajem datoteku:" + stage_.cArchiveFile);
    burner_.INSERTFILE(kRoot, stage_.cArchiveFile);
    n = Read();
    LogE(n, ") - dodajem datoteku:" + stage_.cReportZip);
    burner_.INSERTFILE(kRoot, stage_.cReportZip);
    lastShown_ = -1;
    imageError_ = 0;
    progress_.Pump();
    kit::Wait(100);
    DeleteFileW(kit::Wide(stage_.cIsoFile).c_str());
    if (!Refused()) {
      burner_.PREPARE();
      burner_.BUILDISOIMAGE(stage_.cIsoFile);
      if (!Refused()) Poll(true);
    }
    progress_.Bar(100);
    if (Refused() && imageError_ == 0) imageError_ = -1;
    // The control's word is not the image: an image that is not there was not made.
    if (imageError_ == 0 && !IsFile(stage_.cIsoFile)) {
      imageError_ = -1;
      LogE(imageError_, ") - ISO datoteka nije napravljena: " + stage_.cIsoFile);
      cause_ = "ISO datoteka " + stage_.cIsoFile + " nije napravljena.";
    }
    if (imageError_ != 0) {
      report_.Line("<br> >> Došlo je do greške u izradi ISO datoteke.");
      if (!cause_.empty()) report_.Line("<br> >> " + cause_);
      if (stage_.mode.empty()) {
        reporting::MSGT(10, "Došlo je do greške u izradi ISO datoteke.\r\n\r\nGreška:" +
                                Number(imageError_) + Cause(), "Greška", "INFO");
      }
      stage_.result = 2;
    }
  }

  void Disc() {
    Log("Početak snimanja na CD/DVD");
    report_.Line("<br> >> Početak snimanja na CD/DVD.");
    long n = Read();
    LogE(n, ") - zadnja greška u uređaju:" + Number(n));
    burner_.CLEARALL();
    LogE(Read(), ") - brišem sve greške");
    burner_.INSERTFILE(kRoot, stage_.cArchiveFile);
    LogE(Read(), ") - dodajem datoteku:" + stage_.cArchiveFile);
    burner_.INSERTFILE(kRoot, stage_.cReportZip);
    LogE(Read(), ") - dodajem datoteku:" + stage_.cReportZip);
    burner_.SETDEVICESPEED(0, 0);
    LogE(Read(), ") - postavljam najveću brzinu (SetDeviceSpeed(0,0))");
    burner_.PREPARE();
    n = Read();
    LogE(n, ") - pripremam cd (prepare)");
    if (!burner_.TESTUNITREADY()) {
      stage_.result = 2;
      stage_.deviceReady = false;
      LogE(n, ") - uređaj NIJE spreman ili nema medija!");
      Log("Kraj snimanja na CD/DVD");
      report_.Line("<br> >> Uređaj nije spreman ili nema medija u uređaju!.");
      if (stage_.mode.empty()) {
        reporting::MSGT(10, "Uređaj nije spreman ili nema medija u uređaju!\r\n\r\n"
                            "Poruka će se zatvoriti za 10 sekundi");
      }
      return;
    }
    stage_.deviceReady = true;
    LogE(Read(), ") - uređaj je spreman");
    // A medium is not burnt from a list the control refused to build.
    if (!Refused()) Burn();

    if (kit::GetChecked(kWin, "labcd8")) burner_.EJECTMEDIUM();
    n = Read();
    Refused();
    if (n == 0 && (failed_ || refused_)) n = -1;
    LogE(n, ") - otvaram ladicu uređaja");
    Log("Kraj snimanja na CD/DVD");
    report_.Line("<br> >> Kraj snimanja na CD/DVD.");
    if (n != 0) {
      report_.Line("<br> >> Došlo je do greške u snimanju!.");
      if (!cause_.empty()) report_.Line("<br> >> " + cause_);
      if (stage_.mode.empty()) {
        reporting::MSGT(10, "Došlo je do greške u snimanju!\r\n\r\nGreška:" + Number(n) + Cause(),
                        "Greška", "INFO");
      }
    }
  }

 private:
  void Burn() {
    progress_.Pump();
    kit::Wait(100);
    burner_.BURN();
    LogE(Read(), ") - pokreni snimanje");
    if (Refused()) return;  // nothing runs that the loop could follow

    lastShown_ = -1;
    const double megabytes = burner_.IMAGESIZE() * 2048 / 1048576;
    long n = Read();
    char size[32];
    std::snprintf(size, sizeof size, "%.2f", megabytes);
    LogE(n, std::string(") - veličina imagea ") + size + " Mb");
    progress_.BarRange(megabytes < 1 ? 1 : static_cast<int>(megabytes + 0.999));
    Show(BurnerStateText(burner_.STATE()));
    LogE(n, ") - status uređaja " + lab3_);
    kit::Wait(200);
    Poll(false);
  }

  // A call the control rejected fails the stage as its error numbers do: the first one is
  // logged and named in the report and the box. True once any call was rejected.
  bool Refused() {
    std::string member = burner_.TakeRejected();
    if (!member.empty() && !refused_) {
      refused_ = true;
      LogE(-1, ") - kontrola je odbila poziv " + member);
      cause_ = "Kontrola MCDBX.OCX je odbila poziv " + member + ".";
    }
    return refused_;
  }
  std::string Cause() const { return cause_.empty() ? std::string() : "\r\n" + cause_; }

  long Read() { return burner_.ERRORNUMBER(); }
  void Log(const std::string& text) {
    reporting::LOGFILE(stage_.programFolder + "\\Snimanje.log", text);
  }
  void LogE(long n, const std::string& text) { Log("  - (error:" + Number(n) + text); }
  void Show(const std::string& text) {
    lab3_ = text;
    progress_.Label(3, text);
  }

  // Polls the control until it is idle again. The control may never get there (a drive
  // that hangs, a control that ignores the abort): when neither its state nor the blocks
  // written change for the stall limit it is asked to stop, and when it has not stopped
  // within the abort limit after any request to stop, the stage gives up on it.
  void Poll(bool image) {
    if (running_.abortAsked) {
      // Cancelled while the stage was still preparing: the control had nothing to stop
      // then, so the request goes to the operation that has just started.
      burner_.ABORTOPERATION();
      running_.abortAt = kit::ElapsedMs();
    }
    double lastBlocks = -1;
    int64_t lastChange = kit::ElapsedMs();
    kit::WaitEnd end = kit::WaitUntil([&] {
      long s = burner_.STATE();
      long n = Read();
      if (n != 0) {
        LogE(n, std::string(image ? ") - greška u izradi " : ") - greška u snimanju ") +
                    kit::Trim(lab3_));
        if (image) imageError_ = n;
      }
      if (s != lastShown_) {
        Show(BurnerStateText(s));
        lastShown_ = s;
        lastChange = kit::ElapsedMs();
        LogE(n, ") - status uređaja " + lab3_);
      }
      if (burner_.STATE() == 0) return true;
      double blocks = burner_.BLOCKSWRITTEN();
      if (blocks != lastBlocks) {
        lastBlocks = blocks;
        lastChange = kit::ElapsedMs();
      }
      progress_.Bar(static_cast<int>(blocks * 2048 / 1048576));
      const int64_t now = kit::ElapsedMs();
      if (!running_.abortAsked && now - lastChange >= stage_.stallLimitMs) {
        LogE(n, ") - uređaj ne odgovara " + Number(static_cast<long>(stage_.stallLimitMs / 1000)) +
                    " s, prekidam");
        burner_.ABORTOPERATION();
        running_.abortAsked = true;
        running_.abortAt = now;
        failed_ = true;
      }
      if (running_.abortAsked && now - running_.abortAt >= stage_.abortLimitMs) {
        LogE(n, ") - uređaj se nije zaustavio, odustajem");
        failed_ = true;
        return true;
      }
      progress_.Pump();
      return false;
    }, {-1, 100, nullptr});
    if (end == kit::WaitEnd::Quit) {
      // The program is ending: the control is asked to stop and the stage ends with it.
      burner_.ABORTOPERATION();
      LogE(Read(), ") - program se zatvara, prekidam");
      failed_ = true;
    }
    // An operation stopped by the limit or left running is not a written image or disc.
    if (image && failed_ && imageError_ == 0) imageError_ = -1;
  }

  DiscStage& stage_;
  kit::Progress& progress_;
  Burner& burner_;
  ReportTail report_;
  Running running_;
  long lastShown_ = -1;
  long imageError_ = 0;
  bool failed_ = false;  // stopped by the limit, left running, or the program ended
  bool refused_ = false;  // the control rejected a call of the stage
  std::string cause_;     // what the report and the box add to the stage's error
  std::string lab3_;
};

}  // namespace

void DiscAndImageStage(DiscStage& stage, kit::Progress& progress) {
  const bool writing = kit::GetChecked(kWin, "check10");
  const bool iso = kit::GetText(kWin, "combo2") == kIsoEntry;
  const bool ready = settings::State().lBurnerReady;
  Burner* burner = CurrentBurner();
  const bool imageBranch = writing && iso && stage.lBurnDay;
  const bool discBranch =
      writing && ready && !kit::GetChecked(kWin, "check5") && !iso && stage.lBurnDay;

  if (writing && stage.lBurnDay && (!burner || (!imageBranch && !discBranch))) {
    // Writing is on for today but the control never loaded (missing, unregistered in an
    // unattended start): the backup is not on the medium, which the run must tell.
    reporting::LOGFILE(stage.programFolder + "\\Snimanje.log",
                       "  - (error:-1) - kontrola MCDBX.OCX nije učitana, CD/DVD se ne snima");
    reporting::LOGFILE(stage.programFolder + "\\backup.log",
                       "CD/DVD se ne snima: kontrola MCDBX.OCX nije učitana");
    ReportTail report(stage.cReportFile);
    report.Line("<br> >> Snimanje na CD/DVD nije moguće: kontrola MCDBX.OCX nije učitana.");
    stage.result = 2;
    return;
  }
  if (!imageBranch && !discBranch) {
    if (stage.lDetailLog) reporting::LOGFILE(stage.programFolder + "\\backup.log", "CD/DVD se ne snima");
    return;
  }
  StageRun run(stage, progress, *burner);
  run.Start();
  if (imageBranch) run.Image();
  else run.Disc();
}

void PREKIDSNIMANJA() {
  if (!gRunning) return;
  gRunning->progress->CancelPressed("Pričekajte trenutak");
  gRunning->burner->ABORTOPERATION();
  if (!gRunning->abortAsked) {
    gRunning->abortAsked = true;
    gRunning->abortAt = kit::ElapsedMs();
  }
}

}  // namespace media
