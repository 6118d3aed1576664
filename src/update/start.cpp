// STARTUPDATE: the download, its two checks and the hand-over to updbck.bat.
#include <windows.h>

#include "kit/batch.h"
#include "kit/events.h"
#include "kit/text.h"
#include "kit/window.h"
#include "mail/mail.h"
#include "reporting/reporting.h"
#include "settings/settings.h"
#include "update/update.h"
#include "update/winupd.h"

namespace update {

namespace {

// The status line of a refused download; short, as winupd's bold line must be.
const char* VerdictText(Verdict verdict) {
  switch (verdict) {
    case Verdict::NoSignature: return "Nova verzija nema potpisa.";
    case Verdict::BadSignature: return "Potpis nije ispravan.";
    case Verdict::Unreadable: return "Potpis se ne može provjeriti.";
    case Verdict::Good: break;
  }
  return "Potpis je ispravan.";
}

// A download that failed a check must not stay where the batch would swap it in.
void DropDownload() {
  detail::Delete(detail::InFolder(kProgramFile));
  detail::Delete(detail::InFolder(kSignatureFile));
}

}  // namespace

void STARTUPDATE() {
  // A second "Da" (the download's waits let the click through) would delete the file
  // this one checks and hands to the batch.
  detail::Exchange exchange;
  if (!exchange.Began()) return;
  detail::SchedulerOff();
  detail::EnableDa(false);
  const std::string program = detail::InFolder(kProgramFile);
  const std::string signature = detail::InFolder(kSignatureFile);
  // Closing the window ends the update: nothing is left for a batch, nothing is installed.
  auto abandoned = [] {
    if (!detail::Cancelled()) return false;
    DropDownload();
    detail::Log("prozor je zatvoren za vrijeme preuzimanja - nova verzija nije instalirana");
    detail::SchedulerOn();
    return true;
  };
  DropDownload();
  detail::Status("Učitavam ....");
  mail::Endpoint host = mail::UpdateHost();
  GETFILEFROMINET(host.host, host.port, kProgramPath, program);
  if (abandoned()) return;

  const std::string& announced = settings::State().cServerSize;
  long long length = detail::FileSize(program);
  if (announced.empty() || announced == "0" || length != kit::ToNumber(announced)) {
    DropDownload();
    detail::Status("Greška u komunikaciji..");
    detail::Detail("Server (LEN):" + std::to_string(length) + "Verzija (LEN):" + announced);
    detail::Log("BACKUP.NEW ima " + std::to_string(length) + " bajtova, najavljeno " + announced +
                " - nova verzija nije instalirana");
    detail::EnableDa(true);
    detail::SchedulerOn();
    return;
  }

  // The size only shows that the transfer ended; whether the file is ours, only the
  // signature shows. Nothing unsigned reaches the batch.
  GETFILEFROMINET(host.host, host.port, kSignaturePath, signature);
  if (abandoned()) return;
  Verdict verdict = VerifyFile(program, signature, CurrentKey());
  if (verdict != Verdict::Good) {
    DropDownload();
    detail::Status(VerdictText(verdict));
    detail::Detail("Nova verzija nije instalirana.");
    detail::ShowOffer(false);
    detail::Log(std::string("BACKUP.NEW odbijen: ") + VerdictText(verdict) +
                " Nova verzija nije instalirana.");
    detail::SchedulerOn();
    return;
  }
  // A close that came with the last reply is taken up before anything is started.
  kit::DoEvents();
  if (abandoned()) return;

  // Written again now, so the batch that runs is the one for this folder whatever
  // happened to the file while the window was open.
  const std::string folder = settings::ProgramFolder();
  const std::string batch = detail::InFolder(kBatchFile);
  kit::BatchProcess run;
  if (kit::WriteBatch(batch, BatchLines(folder))) {
    // Shown: the user sees the batch say what it does while the program files change.
    kit::BatchStart how;
    how.folder = folder;
    how.window = kit::BatchWindow::Normal;
    run = kit::StartBatch(batch, how);
  }
  if (!run.started()) {
    DropDownload();
    detail::Status("Ne mogu pokrenuti updbck.bat.");
    detail::Detail("Greška: " + std::to_string(run.error()));
    detail::ShowOffer(false);
    detail::Log("updbck.bat nije pokrenut, greška " + std::to_string(run.error()));
    detail::SchedulerOn();
    return;
  }
  detail::Status("Nova verzija spremna...");
  detail::Log("BACKUP.NEW potpisan i provjeren, pokrenut updbck.bat");
  kit::Release("Win1");
}

}  // namespace update
