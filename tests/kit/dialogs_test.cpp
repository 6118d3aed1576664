// The kit's boxes and the shell's dialogs as the responder sees them.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <thread>

#include "kit/kit.h"
#include "testsupport.h"

namespace {

// Each case gets a fresh BoxRecorder and must record exactly one box. The kind, title, text and
// icon must match the table, and the box must carry both the system-modal and topmost flags.
TEST(KitBoxes, EveryBoxIsSystemModalOnTopWithItsKindAndTitle) {
  struct Case {
    const char* name;
    std::function<void()> show;
    const char* kind;
    const char* title;
    unsigned icon;
  };
  const Case cases[] = {
      {"plain", [] { kit::MsgBox("tekst"); }, "MSGBOX", "", 0},
      {"info", [] { kit::MsgInfo("tekst"); }, "INFO", "Information", MB_ICONINFORMATION},
      {"stop", [] { kit::MsgStop("tekst"); }, "STOP", "Stop", MB_ICONSTOP},
      {"alert", [] { kit::MsgExclamation("tekst"); }, "EXCLAMATION", "Alert", MB_ICONEXCLAMATION},
      {"titled", [] { kit::MsgInfo("tekst", "Naslov č"); }, "INFO", "Naslov č", MB_ICONINFORMATION},
      {"yes/no", [] { kit::MsgYesNo("tekst"); }, "YESNO", "", MB_ICONQUESTION},
      {"ok/cancel", [] { kit::MsgOkCancel("tekst"); }, "OKCANCEL", "", 0},
      {"retry/cancel", [] { kit::MsgRetryCancel("tekst"); }, "RETRYCANCEL", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::BoxRecorder boxes;
    c.show();
    // ASSERT rather than EXPECT: with no recorded box, indexing element 0 below would read past
    // the end.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    const auto& box = boxes.boxes()[0];
    EXPECT_EQ(box.kind, c.kind);
    EXPECT_EQ(box.title, c.title);
    EXPECT_EQ(box.text, "tekst");
    // Masking with both flags and comparing with both checks that each flag is present on its own,
    // not just one of them.
    EXPECT_EQ(box.flags & (MB_SYSTEMMODAL | MB_TOPMOST), unsigned(MB_SYSTEMMODAL | MB_TOPMOST));
    // MB_ICONMASK keeps only the icon bits, so 0 in the table means no icon at all, as for the
    // plain and ok/cancel boxes.
    EXPECT_EQ(box.flags & MB_ICONMASK, c.icon);
  }
}

// The six queued answers are used in order, two for each question box. The first answer in each
// pair is the accepting one (IDYES, IDOK, IDRETRY), which must give true; the second must give
// false.
TEST(KitBoxes, AnswersOfTheQuestionBoxes) {
  testsupport::BoxRecorder boxes;
  boxes.Answer(IDYES);
  boxes.Answer(IDNO);
  boxes.Answer(IDOK);
  boxes.Answer(IDCANCEL);
  boxes.Answer(IDRETRY);
  boxes.Answer(IDCANCEL);
  EXPECT_TRUE(kit::MsgYesNo("?"));
  EXPECT_FALSE(kit::MsgYesNo("?"));
  EXPECT_TRUE(kit::MsgOkCancel("?"));
  EXPECT_FALSE(kit::MsgOkCancel("?"));
  EXPECT_TRUE(kit::MsgRetryCancel("?"));
  EXPECT_FALSE(kit::MsgRetryCancel("?"));
}

// Five queued answers for five calls, in the same order. The empty text for the second folder call
// stands for a cancelled dialog. The plain IDOK is for the first ShellOpen, and
// ERROR_FILE_NOT_FOUND must come back unchanged from the second.
TEST(KitDialogs, FolderFileAndShellGoToTheResponder) {
  testsupport::BoxRecorder boxes;
  boxes.Answer(IDOK, "D:\\Backup");
  boxes.Answer(IDOK, "");
  boxes.Answer(IDOK, "C:\\Alati\\naredba.bat");
  boxes.Answer(IDOK);
  boxes.Answer(ERROR_FILE_NOT_FOUND);

  kit::FolderDialogDef folder;
  folder.caption = "Odredište";
  folder.instruction = "Odaberite direktorij za backup";
  folder.startFolder = "C:\\";
  EXPECT_EQ(kit::BrowseForFolder(folder), "D:\\Backup");
  EXPECT_EQ(kit::BrowseForFolder(folder), "") << "cancelled";
  kit::FileDialogDef file;
  file.title = "Nakon backupa pokreni";
  file.filters = {{"Programi", "*.exe;*.bat"}};
  EXPECT_EQ(kit::GetOpenFile(file), "C:\\Alati\\naredba.bat");
  // ShellExecute treats a result above 32 as success, so that is the only bound checked here.
  EXPECT_GT(kit::ShellOpen("open", "explorer.exe", "C:\\Podaci"), 32);
  EXPECT_EQ(kit::ShellOpen("open", "services.msc"), ERROR_FILE_NOT_FOUND);

  // Every call is recorded, the cancelled folder dialog included, so there are exactly five
  // entries. For a folder box, the title holds the caption, the text holds the instruction and
  // folder holds the start folder. For a shell box, the title is the verb and file and the text is
  // the parameters.
  ASSERT_EQ(boxes.boxes().size(), 5u);
  EXPECT_EQ(boxes.boxes()[0].kind, "FOLDER");
  EXPECT_EQ(boxes.boxes()[0].title, "Odredište");
  EXPECT_EQ(boxes.boxes()[0].text, "Odaberite direktorij za backup");
  EXPECT_EQ(boxes.boxes()[0].folder, "C:\\");
  EXPECT_EQ(boxes.boxes()[2].kind, "FILE");
  EXPECT_EQ(boxes.boxes()[2].title, "Nakon backupa pokreni");
  EXPECT_EQ(boxes.boxes()[3].kind, "SHELL");
  EXPECT_EQ(boxes.boxes()[3].title, "open explorer.exe");
  EXPECT_EQ(boxes.boxes()[3].text, "C:\\Podaci");
}

// The shell's folder dialog of this process, once it shows (null after about five seconds).
HWND WaitFolderDialog() {
  // 500 tries 10 ms apart give the roughly five-second limit. The dialog is looked for by polling,
  // because it appears on the other thread only once BrowseForFolder is blocked in it.
  for (int i = 0; i < 500; ++i) {
    if (HWND found = static_cast<HWND>(testsupport::FindDialog())) return found;
    Sleep(10);
  }
  return nullptr;
}

// Returns the first descendant whose class is Edit, compared without case, or null when there is
// none. Class names are read into 16 characters, which is enough for "Edit". Returning FALSE from
// the callback stops the enumeration at the first match.
HWND EditOf(HWND dialog) {
  HWND edit = nullptr;
  EnumChildWindows(
      dialog,
      [](HWND c, LPARAM p) -> BOOL {
        wchar_t cls[16] = {};
        GetClassNameW(c, cls, 16);
        if (lstrcmpiW(cls, L"Edit") != 0) return TRUE;
        *reinterpret_cast<HWND*>(p) = c;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&edit));
  return edit;
}

// The real dialog with its edit box: a typed name that is no folder is refused (the dialog
// stays open), a folder that exists is taken.
TEST(KitDialogs, AFolderDialogThatValidatesRefusesANameThatIsNoFolder) {
  testsupport::TempDir dir;
  const std::string real = dir / "Odredište";
  CreateDirectoryW(kit::Wide(real).c_str(), nullptr);
  bool stayedOpen = false, found = false;
  // The main thread stays blocked inside BrowseForFolder until the dialog closes, so this thread
  // plays the user. When no edit box is found, it cancels the dialog so the test ends instead of
  // hanging.
  std::thread person([&] {
    HWND dialog = WaitFolderDialog();
    HWND edit = dialog ? EditOf(dialog) : nullptr;
    if (!edit) {
      if (dialog) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
      return;
    }
    found = true;
    // Typed as a person types: the box emptied, then one character after another.
    auto type = [&](const std::string& text) {
      SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
      for (wchar_t c : kit::Wide(text)) SendMessageW(edit, WM_CHAR, c, 0);
    };
    type(dir / "nema\\takve");
    // SendMessage returns only after the dialog has handled OK. The 200 ms sleep then gives a
    // dialog that accepted the name time to close.
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    Sleep(200);
    stayedOpen = IsWindow(dialog) && IsWindowVisible(dialog);
    // If the dialog closed, the bad name was taken, and typing into a destroyed window would be
    // pointless.
    if (!stayedOpen) return;
    type(real);
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  });
  kit::FolderDialogDef def;
  def.instruction = "Select a Folder";
  def.newStyle = true;
  def.validate = true;
  const std::string chosen = kit::BrowseForFolder(def);
  // Joined before the flags are read, so found and stayedOpen are no longer being written by the
  // other thread.
  person.join();
  ASSERT_TRUE(found) << "no folder dialog with an edit box showed";
  EXPECT_TRUE(stayedOpen) << "a name that is no folder was taken";
  // The returned path is compared without case, because the dialog may report it in a different
  // case from the one typed.
  EXPECT_TRUE(kit::EqualNoCase(chosen, real)) << chosen;
}

TEST(KitHelp, MissingOrLockedHelpFileIsReportedAndNotSet) {
  testsupport::TempDir dir;
  testsupport::BoxRecorder boxes;
  std::string help = dir / "kdxbackup.chm";
  // No file exists yet, so this is the first failure, shown as the "not found" warning.
  EXPECT_FALSE(kit::SetHelpFile(help));
  EXPECT_EQ(kit::HelpFile(), "");
  testsupport::WriteFile(help, "ITSF");
  {
    // Opened with sharing mode 0, so while this handle lives the kit's own open fails. It reports
    // error 32, the Windows sharing-violation code, in the second box.
    HANDLE lock = CreateFileW(kit::Wide(help).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              0, nullptr);
    EXPECT_FALSE(kit::SetHelpFile(help));
    CloseHandle(lock);
  }
  // Once the lock is closed, the same path is accepted and no third box is recorded.
  EXPECT_TRUE(kit::SetHelpFile(help));
  EXPECT_EQ(kit::HelpFile(), help);
  ASSERT_EQ(boxes.boxes().size(), 2u);
  EXPECT_EQ(boxes.boxes()[0].kind, "EXCLAMATION");
  EXPECT_EQ(boxes.boxes()[0].title, "Warning");
  EXPECT_EQ(boxes.boxes()[0].text, "Help file " + help + " is not found!");
  EXPECT_EQ(boxes.boxes()[1].title, "Alert");
  EXPECT_EQ(boxes.boxes()[1].text, "Error opening of help file. Error: 32");
}

TEST(KitHelp, WarningWithATimeClosesByItself) {
  testsupport::TempDir dir;
  testsupport::BoxRecorder boxes;
  // With a time given, the warning is recorded as a TIMED box together with its milliseconds. The
  // test never waits for it to close.
  EXPECT_FALSE(kit::SetHelpFile(dir / "kdxbackup.chm", 1500));
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].kind, "TIMED");
  EXPECT_EQ(boxes.boxes()[0].milliseconds, 1500u);
  EXPECT_EQ(boxes.boxes()[0].title, "Warning");
  EXPECT_EQ(boxes.boxes()[0].flags & MB_ICONMASK, static_cast<unsigned>(MB_ICONEXCLAMATION));
}

}  // namespace

// The program keeps its texts in Windows-1250: a chosen name it cannot hold would become
// another name ("C:\\?????" or a look-alike letter), so the dialogs refuse it.
TEST(KitDialogs, NamesOutsideWindows1250AreRefused) {
  // Only the first case holds letters that exist in Windows-1250 and come back unchanged. The
  // others must come back empty, and their refusal must name the first code point that cannot be
  // held, in U+ form. For the character outside the basic plane, that is the whole code point
  // U+1F600, not its two UTF-16 halves.
  struct Case {
    const wchar_t* chosen;
    const char* kept;     // what the program gets ("" = refused)
    const char* named;    // a character the refusal names
  } cases[] = {
      {L"C:\\Ra\u010Dun \u0160ifre", "C:\\Račun Šifre", nullptr},
      {L"C:\\\u0414\u043E\u043A\u0443\u043C\u0435\u043D\u0442\u0438", "", "U+0414"},
      {L"D:\\caf\u00E0", "", "U+00E0"},  // a best fit would make it "cafa"
      {L"D:\\\U0001F600", "", "U+1F600"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kept);
    testsupport::BoxRecorder boxes;
    // Each dialog gets its own wide-text answer, so the folder path and the file path are both
    // tested on the same name.
    boxes.AnswerWide(IDOK, c.chosen);
    EXPECT_EQ(kit::BrowseForFolder(kit::FolderDialogDef{}), c.kept);
    boxes.AnswerWide(IDOK, c.chosen);
    EXPECT_EQ(kit::GetOpenFile(kit::FileDialogDef{}), c.kept);
    if (!c.named) {
      // When a name is kept, only the two dialogs are recorded, with no refusal box.
      EXPECT_EQ(boxes.boxes().size(), 2u);
      continue;
    }
    // When a name is refused, the order is folder dialog, refusal, file dialog, refusal. So
    // entries 1 and 3 are the STOP boxes checked below.
    ASSERT_EQ(boxes.boxes().size(), 4u);
    for (int i : {1, 3}) {
      EXPECT_EQ(boxes.boxes()[i].kind, "STOP");
      EXPECT_NE(boxes.boxes()[i].text.find(c.named), std::string::npos) << boxes.boxes()[i].text;
      EXPECT_NE(boxes.boxes()[i].text.find("Windows-1250"), std::string::npos);
    }
  }
}
