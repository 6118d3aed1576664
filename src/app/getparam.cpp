// The settings store: moves the settings between Win1's controls, the record and Backup.ini.
#include <string>

#include "app/app.h"
#include "kit/text.h"
#include "kit/window.h"
#include "media/media.h"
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

void RefillText(const char* control, const std::string& value) {
  if (!value.empty()) kit::SetText(kWin, control, kit::Trim(value));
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

  RefillText("T_gdje", s.Odrediste);
  RefillText("Textnaziv", s.Nazivbck);

  RefillFlag("check1", s.Brisistari);
  RefillText("Txtbrisi", s.Brisidani);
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

  const std::pair<const char*, std::string settings::BackupSettings::*> texts[] = {
      {"text10", &settings::BackupSettings::Brisiext},
      {"text20", &settings::BackupSettings::Brisidir},
      {"txtMailServer", &settings::BackupSettings::Mailserver},
      {"txtMailPort", &settings::BackupSettings::MailPort},
      {"txtMailUser", &settings::BackupSettings::MailUser},
      {"txtMailPass", &settings::BackupSettings::MailPass},
      {"Txtm2", &settings::BackupSettings::From},
      {"Txtm3", &settings::BackupSettings::To},
      {"Txtm4", &settings::BackupSettings::Subject},
      {"Txtm5", &settings::BackupSettings::Trelvanka},
      {"Text11", &settings::BackupSettings::Sati},
      {"Text12", &settings::BackupSettings::Minute},
      {"Textpokreni", &settings::BackupSettings::Pokreni},
  };
  for (const auto& [control, field] : texts) RefillText(control, s.*field);

  if (!s.CDR.empty()) {
    settings::State().nBurnerDevice = static_cast<int>(kit::ToNumber(kit::Trim(s.CDR)));
    kit::SetPosition(kWin, "combo2", settings::State().nBurnerDevice);
  }
  RefillFlag("check10", s.SnimiCD);
  if (s.Rarpath.empty()) s.Rarpath = settings::ProgramFolder();
  kit::SetChecked(kWin, "labcd8", s.Ladica != "N");
}

}  // namespace

void GETPARAM(bool lSave, const std::string& cMode) {
  settings::BackupSettings& s = settings::Settings();
  if (lSave || !settings::IniExists()) {
    if (lSave) CollectControls(s);
    settings::SaveSettingsFile(s);
  }
  settings::LoadSettingsFile(s);
  RefillControls(s);

  STARIBACKUP();
  BACKUPPRETHODNE();
  LOGMAIL();
  AUTOBACKUP();
  SATIOK();

  if (!lSave) media::POKAZICDR();
  if (cMode == "START") LaunchRun("START");
  media::SNIMITABVIDLJIV(kit::GetChecked(kWin, "check10"));
  POKAZISPREMI2(false);
}

}  // namespace app
