// The CD/DVD page of Win1: loads the burning control, lists its devices and "ISO
// datoteka", shows the chosen device and its medium and opens and closes its tray.
#include <windows.h>

#include <memory>
#include <optional>

#include "kit/activex.h"
#include "kit/clock.h"
#include "kit/dialogs.h"
#include "kit/owned.h"
#include "kit/text.h"
#include "kit/window.h"
#include "media/burner_dispatch.h"
#include "media/media.h"
#include "reporting/log.h"
#include "reporting/msgt.h"
#include "settings/record.h"

namespace media {

namespace {

constexpr const char* kWin = "Win1";
constexpr const char* kProgId = "MCDBX.MCDBCtl.1";
constexpr const char* kNoDevice = "Nema CDR/DVDR uređaja.";
constexpr unsigned long kGreen = RGB(10, 200, 10);
constexpr unsigned long kRed = RGB(200, 10, 10);

// The host of the current control instance. A new load replaces it, and the host it
// replaces takes its window and control instance with it: nothing uses them any more.
std::optional<kit::TActiveX>& BurnerHost() {
  static std::optional<kit::TActiveX> host;
  return host;
}

std::string OcxPath() { return settings::ProgramFolder() + "\\mcdbx.ocx"; }

void Log(const std::string& text) {
  reporting::LOGFILE(settings::ProgramFolder() + "\\backup.log", text);
}

// An information box; in the modes nobody watches it closes itself after 10 seconds.
void Inform(const std::string& text) {
  if (settings::State().lUnattended) reporting::MSGT(10, text, "Information", "INFO");
  else kit::MsgInfo(text, "Information");
}

void NotPossible(bool lQuiet, const std::string& why) {
  kit::SetChecked(kWin, "check10", false);
  if (!lQuiet) Inform("Snimanje na CD/DVD nije moguće!\r\n\r\n" + why);
}

// The ProgID's default value under HKEY_CLASSES_ROOT; "" when the control is not
// registered. Only read: a key made here would need rights the program does not have and
// would tell nothing.
std::string RegisteredClass() {
  kit::RegKey key;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, kit::Wide(kProgId).c_str(), 0, KEY_READ, key.Receive()) !=
      ERROR_SUCCESS) {
    return {};
  }
  wchar_t value[512] = {};
  DWORD size = sizeof value - sizeof(wchar_t), type = 0;
  LONG rc =
      RegQueryValueExW(key.get(), nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return {};
  return kit::Narrow(value);
}

bool StartsWithDvd(const std::string& text) { return text.rfind("DVD", 0) == 0; }

void YesNoLabel(const char* label, bool yes) {
  kit::SetCaption(kWin, label, yes ? "DA" : "NE");
  kit::SetFontColor(kWin, label, yes ? kGreen : kRed);
}

}  // namespace

bool LOADACTIVEX(bool lQuiet) {
  settings::State().lBurnerReady = false;
  // In the modes nobody watches, a control that cannot be loaded is logged and the setting
  // kept: turning writing off there would stop every later burn without anybody having
  // seen why, and the question below (and regsvr32's elevation) would wait for a click.
  // The run then reports that nothing was written.
  if (GetFileAttributesW(kit::Wide(OcxPath()).c_str()) == INVALID_FILE_ATTRIBUTES) {
    if (settings::State().lUnattended) {
      Log("ActiveX komponenta MCDBX.OCX nije pronađena u " + settings::ProgramFolder() +
          "; CD/DVD se ne snima");
      return false;
    }
    NotPossible(lQuiet, "ActiveX komponenta MCDBX.OCX nije pronađena u \r\n" +
                            settings::ProgramFolder());
    return false;
  }
  if (RegisteredClass().empty()) {
    if (settings::State().lUnattended) {
      Log("Kontrola MCDBX.OCX nije registrirana; CD/DVD se ne snima (regsvr32 " + OcxPath() + ")");
      return false;
    }
    bool yes = kit::MsgYesNo(
        "Kontrola MCDBX.OCX nije registrirana.\r\n\r\nŽeliš li sada registrirati "
        "komponentu?\r\n\r\n(regsvr32 " + OcxPath() + ")",
        "");
    if (!yes) {
      NotPossible(lQuiet, "ActiveX komponenta MCDBX.OCX nije pronađena. ");
      return false;
    }
    if (kit::ShellOpen("runas", "regsvr32.exe", "\"" + OcxPath() + "\"") < 32) {
      kit::MsgInfo("Došlo je do greške prilikom registracije komponente", "Information");
      NotPossible(lQuiet, "ActiveX komponenta MCDBX.OCX nije pronađena.");
    }
    return false;
  }
  BurnerHost().reset();
  BurnerHost().emplace(kit::TActiveX::New(kWin, kProgId, 0, 0, 1, 1));
  kit::com::ComPtr<IDispatch> control = BurnerHost()->Load();
  if (!control) {
    // Registered but not made (a damaged or foreign file): said once per load, and the
    // setting stays as it is.
    Log("Kontrola MCDBX.OCX nije učitana: " + BurnerHost()->Error());
    if (!lQuiet) Inform(BurnerHost()->Error());
    return false;
  }
  UseBurner(std::make_shared<DispatchBurner>(control));
  settings::State().lBurnerReady = true;
  kit::Wait(100);
  return true;
}

void SNIMIDANE(bool lQuiet) {
  if (kit::GetChecked(kWin, "check10")) {
    if (!LOADACTIVEX(lQuiet)) return;
    settings::Settings().SnimiCD = "D";
    SNIMITABVIDLJIV(true);
    REFRESHDRIVES();
  } else {
    settings::Settings().SnimiCD = "N";
    SNIMITABVIDLJIV(false);
  }
}

void SNIMITABVIDLJIV(bool lOn) {
  for (const char* control :
       {"labcd1", "combo2", "labcd2", "labcd3", "labcd4", "labcd5", "labcd6", "labcd7", "labcd10",
        "labcd11", "labcd8", "labcd12", "labcd13", "FRAME3", "labcd14", "labcd15", "labcd16",
        "labcd17", "labcd18", "labcd19", "butref", "butlog", "butotv", "butzat", "btnDani"}) {
    kit::SetEnabled(kWin, control, lOn);
  }
}

void REFRESHDRIVES() {
  LOADACTIVEX();
  Burner* burner = CurrentBurner();
  if (!settings::State().lBurnerReady || !burner) return;
  kit::DeleteAllItems(kWin, "combo2");
  long count = 0;
  bool listed = true;
  for (long n = 0; listed && (listed = burner->DEVICECOUNT(count)) && n < count; ++n) {
    std::string name;
    listed = burner->DEVICENAME(n, name);
    if (listed) kit::AddItem(kWin, "combo2", name);
  }
  if (!listed) kit::AddItem(kWin, "combo2", kNoDevice);
  kit::AddItem(kWin, "combo2", kIsoEntry);
  kit::SetPosition(kWin, "combo2", settings::State().nBurnerDevice);
}

void POKAZICDR() {
  Burner* burner = CurrentBurner();
  if (!settings::State().lBurnerReady || !burner) return;
  int& device = settings::State().nBurnerDevice;
  device = kit::GetPosition(kWin, "combo2");
  if (device < 1) device = 1;
  long count = 0;
  if (!burner->DEVICECOUNT(count)) count = 0;
  if (count < device) return;
  burner->SELECTDEVICE(device - 1);

  kit::SetCaption(kWin, "labcd3", BurnerStateText(burner->STATE()));
  const std::string version = burner->MCDBVERSION();
  kit::SetCaption(kWin, "labcd5", version);
  kit::SetTooltip(kWin, "labcd5", version);
  YesNoLabel("labcd7", burner->DEVICEISBURNER());
  kit::SetCaption(kWin, "labcd19", MediaTypeText(burner->DISCIS()));
  // The top write speed counts in CD units whatever the medium.
  kit::SetCaption(kWin, "labcd11", SpeedText(burner->DEVICEMAXWRITESPEED(), false));
  kit::SetCaption(kWin, "labcd13", SpeedText(burner->DEVICEMAXREADSPEED(),
                                             StartsWithDvd(kit::GetCaption(kWin, "labcd19"))));
  YesNoLabel("labcd15", burner->TESTUNITREADY());
  kit::SetCaption(kWin, "labcd19", MediaTypeText(burner->DISCIS()));
  kit::SetCaption(kWin, "labcd17", SpeedText(burner->WRITESPEED(),
                                             StartsWithDvd(kit::GetCaption(kWin, "labcd19"))));
}

void OTVORILADICU() {
  Burner* burner = CurrentBurner();
  if (!burner) return;
  if (burner->EJECTMEDIUM()) {
    kit::SetCaption(kWin, "butotv", "Otvorena");
    kit::SetCaption(kWin, "butzat", "Zatvori");
  } else {
    kit::MsgBox("Ne mogu otvoriti ladicu.");
  }
}

void ZATVORILADICU() {
  Burner* burner = CurrentBurner();
  if (!burner) return;
  if (burner->LOADMEDIUM()) {
    kit::SetCaption(kWin, "butotv", "Otvori");
    kit::SetCaption(kWin, "butzat", "Zatvorena");
  } else {
    kit::MsgBox("Ne mogu zatvoriti ladicu.");
  }
}

}  // namespace media
