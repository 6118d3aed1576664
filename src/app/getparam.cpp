// The settings store: moves the settings between Win1's controls, the record and Backup.ini.
#include <windows.h>

#include <string>

#include "app/app.h"
#include "app/store_notice.h"
#include "kit/text.h"
#include "kit/wait.h"
#include "kit/window.h"
#include "media/media.h"
#include "reporting/log.h"
#include "settings/settings.h"

namespace app {

namespace {

constexpr const char* kWin = "Win1";
constexpr int kDirRows = 50;

std::string Flag(const char* control) { return kit::GetChecked(kWin, control) ? "D" : "N"; }

// An empty value leaves the box as it is; otherwise only a trimmed "D" checks it.
void RefillFlag(const char* control, const std::string& value) {
  if (!value.empty()) kit::SetChecked(kWin, control, kit::Trim(value) == "D");
}

// An empty value leaves the box as it is (a key missing from an older file gains the
// box's value at the next save), unless another instance emptied the key since this one
// last read it: the box then must not keep, and a save put back, the old text.
void RefillText(const char* control, const char* key, const std::string& value) {
  if (!value.empty()) kit::SetText(kWin, control, kit::Trim(value));
  else if (settings::EmptiedElsewhere(key)) kit::SetText(kWin, control, "");
}

void CollectControls(settings::BackupSettings& s) {
  for (auto& dir : s.Dir) dir.clear();
  int rows = kit::ItemCount(kWin, "grid2");
  for (int r = 1; r <= rows && r <= kDirRows; ++r) s.Dir[r - 1] = kit::GetCell(kWin, "grid2", r, 1);

  s.Odrediste = kit::GetText(kWin, "T_gdje");
  s.Nazivbck = kit::GetText(kWin, "Textnaziv");
  s.Brisidani = kit::GetText(kWin, "Txtbrisi");
  s.BrisiGDkoliko = std::to_string(kit::GetPosition(kWin, "combo1"));

  s.Brisiext = kit::Trim(kit::GetText(kWin, "text10"));
  s.Brisidir = kit::Trim(kit::GetText(kWin, "text20"));
  s.Sati = kit::Trim(kit::GetText(kWin, "Text11"));
  s.Minute = kit::Trim(kit::GetText(kWin, "Text12"));
  s.Pokreni = kit::Trim(kit::GetText(kWin, "Textpokreni"));

  // An empty device list (the control is not loaded: no mcdbx.ocx, not registered) or a
  // stored position beyond it chooses nothing: the save keeps the choice the file holds.
  if (int chosen = kit::GetPosition(kWin, "combo2"); chosen > 0) {
    settings::State().nBurnerDevice = chosen;
    s.CDR = std::to_string(chosen);
  }

  s.Mailserver = kit::Trim(kit::GetText(kWin, "txtMailServer"));
  s.MailPort = kit::Trim(kit::GetText(kWin, "txtMailPort"));
  s.MailUser = kit::Trim(kit::GetText(kWin, "txtMailUser"));
  s.MailPass = kit::Trim(kit::GetText(kWin, "txtMailPass"));
  s.From = kit::Trim(kit::GetText(kWin, "Txtm2"));
  s.To = kit::Trim(kit::GetText(kWin, "Txtm3"));
  s.Subject = kit::Trim(kit::GetText(kWin, "Txtm4"));
  s.Trelvanka = kit::Trim(kit::GetText(kWin, "Txtm5"));

  if (s.Rarpath.empty()) s.Rarpath = settings::ProgramFolder();

  s.Brisistari = Flag("check1");
  s.BrisiGD = Flag("check2");
  s.Saljimail = Flag("check3");
  s.Saljigreske = Flag("check14");
  s.AutoBackup = Flag("check4");
  s.Kopiranje = Flag("check5");
  s.PakirajSifra = Flag("check55");
  s.Gasenje = Flag("check6");
  s.ZapisOK = Flag("checkZapisok");
  s.MemStick = Flag("check7");
  s.Ladica = Flag("labcd8");
}

// Every value set here runs the control's change action when it differs from what the
// control shows; labcd8 turned off thereby saves once more in the middle of the load.
void RefillControls(settings::BackupSettings& s) {
  kit::DeleteAllItems(kWin, "grid2");
  for (const std::string& dir : s.Dir) {
    if (!dir.empty()) kit::AddRow(kWin, "grid2", {kit::Trim(dir)});
  }

  RefillText("T_gdje", "Odrediste", s.Odrediste);
  RefillText("Textnaziv", "Nazivbck", s.Nazivbck);

  RefillFlag("check1", s.Brisistari);
  RefillText("Txtbrisi", "Brisidani", s.Brisidani);
  RefillFlag("check2", s.BrisiGD);
  RefillFlag("check3", s.Saljimail);
  RefillFlag("check14", s.Saljigreske);
  RefillFlag("check4", s.AutoBackup);
  RefillFlag("check55", s.PakirajSifra);
  RefillFlag("check5", s.Kopiranje);
  RefillFlag("check6", s.Gasenje);
  RefillFlag("checkZapisok", s.ZapisOK);
  RefillFlag("check7", s.MemStick);

  kit::SetPosition(kWin, "combo1", static_cast<int>(kit::ToNumber(kit::Trim(s.BrisiGDkoliko))));

  using S = settings::BackupSettings;
  const struct {
    const char* control;
    const char* key;
    std::string S::*field;
  } texts[] = {
      {"text10", "Brisiext", &S::Brisiext},      {"text20", "Brisidir", &S::Brisidir},
      {"txtMailServer", "Mailserver", &S::Mailserver},
      {"txtMailPort", "MailPort", &S::MailPort}, {"txtMailUser", "MailUser", &S::MailUser},
      {"txtMailPass", "MailPass", &S::MailPass}, {"Txtm2", "From", &S::From},
      {"Txtm3", "To", &S::To},                   {"Txtm4", "Subject", &S::Subject},
      {"Txtm5", "Trelvanka", &S::Trelvanka},     {"Text11", "Sati", &S::Sati},
      {"Text12", "Minute", &S::Minute},          {"Textpokreni", "Pokreni", &S::Pokreni},
  };
  for (const auto& t : texts) RefillText(t.control, t.key, s.*(t.field));

  if (!s.CDR.empty()) {
    settings::State().nBurnerDevice = static_cast<int>(kit::ToNumber(kit::Trim(s.CDR)));
    kit::SetPosition(kWin, "combo2", settings::State().nBurnerDevice);
  }
  RefillFlag("check10", s.SnimiCD);
  if (s.Rarpath.empty()) s.Rarpath = settings::ProgramFolder();
  kit::SetChecked(kWin, "labcd8", s.Ladica != "N");
}

// Another program (a scanner, a sync client) may hold the file without sharing for a moment
// just as a scheduled START begins: the load is tried again for a while, in real time,
// before that run goes on without the settings.
constexpr int64_t kHeldRetryMs = 10000;
constexpr unsigned kHeldSliceMs = 250;

settings::IniResult LoadSettings(settings::BackupSettings& s, bool retryWhileHeld) {
  settings::IniResult loaded = settings::LoadSettingsFile(s);
  if (!retryWhileHeld || loaded.problem != settings::IniResult::CannotRead) return loaded;
  const std::string log = settings::ProgramFolder() + "\\backup.log";
  reporting::LOGFILE(log, "Backup.ini se ne moze procitati (DOS ERROR: " + std::to_string(loaded.error) +
                              "), citanje se ponavlja do " + std::to_string(kHeldRetryMs / 1000) + " s");
  const ULONGLONG start = GetTickCount64();
  kit::WaitOptions options;
  options.limitMs = kHeldRetryMs;
  options.sliceMs = kHeldSliceMs;
  options.realTime = true;
  kit::WaitUntil(
      [&] {
        loaded = settings::LoadSettingsFile(s);
        return loaded.problem != settings::IniResult::CannotRead;
      },
      options);
  if (loaded.problem != settings::IniResult::CannotRead)
    reporting::LOGFILE(log, "Backup.ini procitan nakon " + std::to_string((GetTickCount64() - start) / 1000) + " s");
  return loaded;
}

}  // namespace

// A save that fails leaves the controls as the user left them: the reload would put the
// file's old values over the edits, so the program goes on with them in memory. A load
// that cannot read the file leaves the controls and the record alone.
void GETPARAM(bool lSave, const std::string& cMode) {
  settings::BackupSettings& s = settings::Settings();
  bool reload = true;
  if (lSave || !settings::IniExists()) {
    if (lSave) {
      CollectControls(s);
      settings::State().nBurnerDevice = kit::GetPosition(kWin, "combo2");
    }
    settings::IniResult saved = settings::SaveSettingsFile(s);
    NoticeIniResult(saved);
    reload = !lSave || saved || saved.problem == settings::IniResult::NotLoaded;
  }
  if (reload) {
    settings::IniResult loaded = LoadSettings(s, !lSave && cMode == "START");
    NoticeIniResult(loaded);
    if (loaded.problem != settings::IniResult::CannotRead) {
      RefillControls(s);
      // What the controls now show is what this instance holds; a save tells its own
      // changes from another instance's by it.
      settings::BackupSettings shown = s;
      CollectControls(shown);
      settings::SetHeldValues(shown);
      NoticeUnreadableSecrets();
      NoticeForeignLetters();
    }
  }
  // What a run started now would pack with: the boxes as they stand (copy mode packs
  // nothing), the record's password.
  NoticeArchivePassword(kit::GetChecked(kWin, "check55") && !kit::GetChecked(kWin, "check5"),
                        s.SifraArhive);

  STARIBACKUP();
  BACKUPPRETHODNE();
  LOGMAIL();
  AUTOBACKUP();
  SATIOK();

  if (!lSave) media::POKAZICDR();
  if (cMode == "START") LaunchRun("START");
  media::SNIMITABVIDLJIV(kit::GetChecked(kWin, "check10"));
  // Unsaved edits keep the Save buttons on.
  POKAZISPREMI2(!reload);
}

}  // namespace app
