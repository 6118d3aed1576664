// The service dialog win9.
#include <windows.h>

#include <string>

#include "kit/dialogs.h"
#include "kit/text.h"
#include "kit/window.h"
#include "service/service.h"
#include "settings/settings.h"

namespace service {

namespace {

constexpr const char* kWindow = "win9";
// The dialog's stop and start buttons name the service in this spelling; the match is
// without regard to case.
constexpr const char* kDialogName = "KDX backup";

using kit::ControlKind;

// Any attribute answer counts as present, so a folder of that name passes too; only
// INVALID_FILE_ATTRIBUTES, as for a missing path, means absent.
bool Exists(const std::string& path) {
  return GetFileAttributesW(kit::Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

kit::ControlDef Button(const char* name, const std::string& caption, int x, int y, int w, int h,
                       kit::Action action) {
  kit::ControlDef def = kit::MakeControl(ControlKind::Button, name, caption, x, y, w, h);
  def.onClick = std::move(action);
  return def;
}

kit::ControlDef Label(const char* name, const std::string& caption, int x, int y, int width) {
  return kit::MakeControl(ControlKind::Label, name, caption, x, y, width);
}

// The shell's open of a console, a folder or a page; a failure is said, not swallowed.
void Open(const std::string& file, const std::string& parameters = "") {
  // A result of 32 or less counts as failure, and that number is shown in the stop box.
  long long rc = kit::ShellOpen("open", file, parameters);
  if (rc <= 32) kit::MsgStop("Ne mogu otvoriti " + file + "\r\nGreška: " + std::to_string(rc), "Stop");
}

void Stop() {
  // kDialogName differs from kServiceName only in case; the display-name lookup ignores case, so
  // both name the same service.
  if (STOPSERVICE(kDialogName)) kit::MsgInfo("Servis KDX backup je zaustavljen.");
  else kit::MsgInfo("Dogodila se greška prilikom zaustavljanja servisa.");
}

void Start() {
  if (STARTSERVICE(kDialogName)) kit::MsgInfo("Servis KDX backup je pokrenut.");
  else kit::MsgInfo("Dogodila se greška prilikom pokretanja servisa.");
}

}  // namespace

void SERVISDANE() {
  const std::string folder = settings::ProgramFolder();
  kit::WindowDef w = kit::MakeDialog(kWindow, "Instalacija servisa ...", 360, 300);
  // Escape releases the window, just as the Izlaz button does.
  w.hotKeys = {{0, VK_ESCAPE, [] { kit::Release(kWindow); }}};

  // Which of the owner-drawn install and remove buttons or the warning labels shows is decided
  // only after the window is defined.
  kit::ControlDef install = Button("but1", "Instaliraj servis", 80, 10, 200, 60, NAPRAVISERVIS);
  install.icon = "slika2";
  install.ownerDrawn = true;
  kit::ControlDef remove = Button("but2", "Obriši servis", 80, 80, 200, 60, BRISISERVIS);
  remove.icon = "slika3";
  remove.ownerDrawn = true;

  kit::ControlDef line = kit::MakeControl(ControlKind::Line, "line1", "", 10, 155, 330, 2);

  kit::ControlDef warning = Label("lab1", "UPOZORENJE!", 20, 32, 140);
  warning.font.bold = true;
  warning.fontColor = RGB(200, 10, 10);

  // The warning labels and the install and remove buttons overlap in the upper area, and only one
  // group is shown at a time. The folder button captures the path by value, so its lambda still
  // holds it after SERVISDANE returns.
  w.controls = {
      install,
      remove,
      line,
      warning,
      Label("lab2", " Za instalaciju servisa potrebno je imati datoteke:", 20, 62, 340),
      Label("lab3", folder + "\\SRVANY.EXE", 20, 92, 340),
      Label("lab4", folder + "\\INSTSRV.EXE", 20, 112, 340),
      Button("but4", "Pogledaj servise", 20, 170, 160, 28, [] { Open("services.msc"); }),
      Button("but5", "Otvori direktorij aplikacije", 20, 200, 160, 28,
             [folder] { Open("explorer.exe", folder); }),
      Button("but6", "Download zadnje verzije", 20, 230, 160, 28, [] { Open(kDownloadPage); }),
      Button("but7", "Zaustavi servis", 190, 170, 160, 28, Stop),
      Button("but8", "Pokreni servis", 190, 200, 160, 28, Start),
      Button("but3", "Izlaz", 240, 230, 100, 28, [] { kit::Release(kWindow); }),
  };
  // When the window cannot be defined, nothing is shown and the tool check is skipped.
  if (!kit::DefineWindow(w)) return;

  // Each opening looks at the tools anew.
  bool tools = Exists(folder + "\\srvany.exe") && Exists(folder + "\\instsrv.exe");
  // With both tools present, the labels hide and the buttons show; with either tool missing, the
  // reverse.
  for (const char* name : {"lab1", "lab2", "lab3", "lab4"}) kit::SetVisible(kWindow, name, !tools);
  for (const char* name : {"but1", "but2"}) kit::SetVisible(kWindow, name, tools);
  // Centred and brought to the front on every opening.
  kit::Center(kWindow);
  kit::Activate(kWindow);
}

}  // namespace service
