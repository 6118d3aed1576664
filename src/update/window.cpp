// UPDATE and the update window winupd.
#include <windows.h>

#include <utility>

#include "kit/dialogs.h"
#include "kit/batch.h"
#include "kit/events.h"
#include "kit/window.h"
#include "reporting/reporting.h"
#include "settings/settings.h"
#include "update/update.h"
#include "update/winupd.h"

namespace update {

namespace {

// Hooks lives in a function-local static, so BindApp may run before or after any caller; until it
// runs, both members are empty and SchedulerOff and SchedulerOn do nothing.
AppHooks& Hooks() {
  static AppHooks hooks;
  return hooks;
}

kit::ControlDef Label(const char* name, int x, int y) {
  return kit::MakeControl(kit::ControlKind::Label, name, "", x, y, 240);
}

// Every button sits on the same row at y 80, 100 by 20, and starts hidden; ShowOffer later shows
// either "Da" and "Ne" or "Ok" alone.
kit::ControlDef Button(const char* name, const char* caption, int x, kit::Action action) {
  kit::ControlDef def = kit::MakeControl(kit::ControlKind::Button, name, caption, x, 80, 100, 20);
  def.visible = false;
  def.onClick = std::move(action);
  return def;
}

}  // namespace

namespace detail {

// The download also runs without the window (a check at start-up, tests): then the texts
// go nowhere.
void Status(const std::string& text) {
  // DoEvents after the caption change lets the label repaint while a blocking exchange keeps the
  // thread busy.
  if (!kit::IsDefined(kWindow)) return;
  kit::SetCaption(kWindow, "lab1", text);
  kit::DoEvents();
}

void Detail(const std::string& text) {
  if (kit::IsDefined(kWindow)) kit::SetCaption(kWindow, "lab2", text);
}

void ShowOffer(bool offer) {
  if (!kit::IsDefined(kWindow)) return;
  kit::SetVisible(kWindow, "but1", offer);
  kit::SetVisible(kWindow, "but2", offer);
  kit::SetVisible(kWindow, "but3", !offer);
}

void HideButtons() {
  if (!kit::IsDefined(kWindow)) return;
  for (const char* name : {"but1", "but2", "but3"}) kit::SetVisible(kWindow, name, false);
}

void EnableDa(bool enabled) {
  if (kit::IsDefined(kWindow)) kit::SetEnabled(kWindow, "but1", enabled);
}

void SchedulerOff() {
  if (Hooks().ZAUSTAVI) Hooks().ZAUSTAVI();
}

void SchedulerOn() {
  if (Hooks().POKRENI) Hooks().POKRENI();
}

std::string InFolder(const std::string& name) { return settings::ProgramFolder() + "\\" + name; }

// Every update line in backup.log carries the "Update: " prefix so it can be told from the
// program's other lines.
void Log(const std::string& text) { reporting::LOGFILE(InFolder("backup.log"), "Update: " + text); }

}  // namespace detail

// Both hooks are replaced at once; binding again drops the earlier pair.
void BindApp(AppHooks hooks) { Hooks() = std::move(hooks); }

void UPDATE() {
  const std::string folder = settings::ProgramFolder();
  // The batch names the folder in its lines: a folder that cmd would read differently
  // gets no batch, and so no update.
  std::string bad = kit::BatchUnsafeChar(folder);
  // The check runs first, so WriteBatch is never tried for a folder with an unsafe character;
  // either failure shows the message and returns before any window exists.
  if (!bad.empty() || !kit::WriteBatch(detail::InFolder(kBatchFile), BatchLines(folder))) {
    kit::MsgStop("Ne mogu zapisati " + detail::InFolder(kBatchFile) +
                     (bad.empty() ? std::string()
                                  : "\r\n\r\nPutanja programa sadrži znak koji batch datoteka ne "
                                    "može ispravno prenijeti: " + bad) +
                     "\r\n\r\nUpdate nije moguć.",
                 "Stop");
    return;
  }

  // onInit starts the version check as soon as winupd opens; onRelease lets closing the window
  // cancel an exchange under way.
  kit::WindowDef w = kit::MakeDialog(detail::kWindow, "Update...", 260, 140);
  w.onInit = CHECKUPDATE;
  w.onRelease = detail::WindowClosed;

  kit::ControlDef status = Label("lab1", 40, 42);
  status.caption = "Povezujem se sa serverom ...";
  status.font.bold = true;
  kit::ControlDef line = kit::MakeControl(kit::ControlKind::Line, "line1", "", 10, 70, 240, 1);
  line.fontColor = RGB(0, 0, 0);

  // "Ne" and "Ok" only release the window, which runs WindowClosed through onRelease; "Da" starts
  // the download.
  w.controls = {
      status,
      Label("lab2", 40, 12),
      line,
      Button("but1", "Da", 30, STARTUPDATE),
      Button("but2", "Ne", 140, [] { kit::Release(detail::kWindow); }),
      Button("but3", "Ok", 80, [] { kit::Release(detail::kWindow); }),
  };
  // When the window cannot be defined the function returns quietly, with updbck.bat already
  // written.
  if (!kit::DefineWindow(w)) return;
  kit::Center(detail::kWindow);
  kit::Activate(detail::kWindow);
}

}  // namespace update
