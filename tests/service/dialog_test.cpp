// The service dialog win9 and the install and remove actions, without touching the
// service manager: which controls show, what a No and a refused folder do, the shell's
// buttons.
#include <windows.h>

#include <gtest/gtest.h>

#include "kit/kit.h"
#include "modal.h"
#include "service/service.h"
#include "settings/settings.h"
#include "testsupport.h"

namespace {

using testsupport::FileExists;

// Every kit and modaltest call below finds the dialog by this name.
constexpr const char* kWindow = "win9";

// A program folder for the dialog, with or without each tool.
class Folder {
 public:
  // Each wanted tool is a two-byte "MZ" file that only has to exist; the program folder setting
  // then points at the temporary folder, so the dialog and the install and remove actions look
  // there.
  Folder(bool srvany, bool instsrv) {
    if (srvany) testsupport::WriteFile(dir_ / "srvany.exe", "MZ");
    if (instsrv) testsupport::WriteFile(dir_ / "instsrv.exe", "MZ");
    settings::UseProgramFolder(dir_.path());
  }
  // Clears the folder setting before dir_ and its folder are destroyed, so the next case starts
  // from its own Folder.
  ~Folder() { settings::UseProgramFolder(""); }
  const testsupport::TempDir& dir() const { return dir_; }

 private:
  testsupport::TempDir dir_;
};

// Filled inside Drive's callback while the dialog is open, and checked after the modal loop
// returns; warning[i] is the visibility of label lab(i+1).
struct Seen {
  bool install = false, remove = false, warning[4] = {}, stop = false, start = false;
  std::string srvanyLabel, instsrvLabel;
};

// Reads only controls of a defined win9 window, so it is called from inside modaltest::Drive.
Seen Look() {
  Seen s;
  s.install = kit::GetVisible(kWindow, "but1");
  s.remove = kit::GetVisible(kWindow, "but2");
  for (int i = 0; i < 4; ++i) s.warning[i] = kit::GetVisible(kWindow, "lab" + std::to_string(i + 1));
  s.stop = kit::GetVisible(kWindow, "but7");
  s.start = kit::GetVisible(kWindow, "but8");
  s.srvanyLabel = kit::GetCaption(kWindow, "lab3");
  s.instsrvLabel = kit::GetCaption(kWindow, "lab4");
  return s;
}

// The four cases cover each pair of present and missing tools; only two save a picture, since a
// null picture skips SavePng.
TEST(ServiceDialog, OffersInstallOnlyWithBothToolsAndElseNamesThem) {
  struct Case {
    const char* name;
    bool srvany, instsrv;
    const char* picture;
  } cases[] = {
      {"both tools", true, true, "win9.png"},
      {"srvany.exe only", true, false, nullptr},
      {"instsrv.exe only", false, true, nullptr},
      {"no tool", false, false, "win9-tools-missing.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, so its destructor clears the folder setting before the next case
    // sets it.
    Folder folder(c.srvany, c.instsrv);
    testsupport::BoxRecorder boxes;
    Seen seen;
    ASSERT_TRUE(modaltest::Drive(kWindow, service::SERVISDANE, [&] {
      seen = Look();
      if (c.picture) { EXPECT_TRUE(modaltest::SavePng(kWindow, c.picture)); }
    }));
    // For "srvany.exe only", tools is false: install and remove are expected hidden and all four
    // warnings shown, while stop and start show either way.
    bool tools = c.srvany && c.instsrv;
    EXPECT_EQ(seen.install, tools);
    EXPECT_EQ(seen.remove, tools);
    for (bool warning : seen.warning) EXPECT_EQ(warning, !tools);
    EXPECT_TRUE(seen.stop);
    EXPECT_TRUE(seen.start);
    // The captions are expected as the folder plus the upper-case name, whichever tools exist.
    EXPECT_EQ(seen.srvanyLabel, folder.dir().path() + "\\SRVANY.EXE");
    EXPECT_EQ(seen.instsrvLabel, folder.dir().path() + "\\INSTSRV.EXE");
    // Opening the dialog puts up no message box in any case.
    EXPECT_TRUE(boxes.boxes().empty());
  }
}

TEST(ServiceDialog, EscAndIzlazClose) {
  Folder folder(true, true);
  for (bool esc : {true, false}) {
    SCOPED_TRACE(esc ? "Esc" : "Izlaz");
    bool closed = false;
    ASSERT_TRUE(modaltest::Drive(kWindow, service::SERVISDANE, [&] {
      // Hot key 1 is the Esc path; the other pass clicks but3 instead.
      if (esc) modaltest::PressHotKey(kWindow, 1);
      else modaltest::Click(kWindow, "but3");
      // Lets the close be handled before IsDefined is read.
      modaltest::Pump(300);
      closed = !kit::IsDefined(kWindow);
    }));
    EXPECT_TRUE(closed);
  }
}

TEST(ServiceDialog, ShellButtonsOpenConsoleFolderAndDownloadPage) {
  Folder folder(true, true);
  testsupport::BoxRecorder boxes;
  ASSERT_TRUE(modaltest::Drive(kWindow, service::SERVISDANE, [] {
    // The recorder takes each shell open as a SHELL box titled "open" plus its target, in click
    // order.
    for (const char* button : {"but4", "but5", "but6"}) modaltest::Click(kWindow, button);
  }));
  ASSERT_EQ(boxes.boxes().size(), 3u);
  EXPECT_EQ(boxes.boxes()[0].kind, "SHELL");
  EXPECT_EQ(boxes.boxes()[0].title, "open services.msc");
  EXPECT_EQ(boxes.boxes()[1].title, "open explorer.exe");
  EXPECT_EQ(boxes.boxes()[1].text, folder.dir().path());
  EXPECT_EQ(boxes.boxes()[2].title, std::string("open ") + service::kDownloadPage);
}

TEST(ServiceDialog, ShellFailureIsSaid) {
  Folder folder(true, true);
  testsupport::BoxRecorder boxes(2);  // the shell answers with its "file not found"
  ASSERT_TRUE(modaltest::Drive(kWindow, service::SERVISDANE, [] { modaltest::Click(kWindow, "but4"); }));
  // The first box is the shell call itself; the second is the STOP box that names services.msc.
  ASSERT_EQ(boxes.boxes().size(), 2u);
  EXPECT_EQ(boxes.boxes()[1].kind, "STOP");
  EXPECT_NE(boxes.boxes()[1].text.find("services.msc"), std::string::npos);
}

TEST(ServiceInstall, NoWritesNothing) {
  Folder folder(true, true);
  for (bool install : {true, false}) {
    SCOPED_TRACE(install ? "install" : "remove");
    testsupport::BoxRecorder boxes;
    // With No answered, the question is the only box, and its title is empty.
    boxes.Answer(IDNO);
    if (install) service::NAPRAVISERVIS();
    else service::BRISISERVIS();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].kind, "YESNO");
    EXPECT_EQ(boxes.boxes()[0].title, "");
    EXPECT_EQ(boxes.boxes()[0].text, install ? "Želite instalirati 'KDX Backup' servis?"
                                              : "Želite obrisati 'KDX Backup' servis?");
  }
  // Checked after both passes: a No to either action leaves no batch file.
  EXPECT_FALSE(FileExists(folder.dir() / "backupsrvinst.bat"));
  EXPECT_FALSE(FileExists(folder.dir() / "backupsrvrem.bat"));
}

// Each character would make cmd read the quoted batch line differently from the path it
// names: the install and the remove say so and write nothing. (& ^ | < > ! are plain
// characters there: the end-to-end install runs from such a folder.)
TEST(ServiceInstall, RefusesAFolderThatABatchLineCannotCarry) {
  testsupport::TempDir base;
  const std::string characters[] = {"%", "\"", "\x01",
                                    "\x80" /* the euro sign, in no OEM code page */};
  for (const std::string& c : characters) {
    const std::string folder = base / ("prog" + c + "dir");
    SCOPED_TRACE("folder: " + folder);
    // Whether or not the folder is created, the refusal is expected before anything is written.
    CreateDirectoryW(kit::Wide(folder).c_str(), nullptr);  // Windows refuses some names
    settings::UseProgramFolder(folder);
    for (bool install : {true, false}) {
      // Although Yes would be answered, the single box is STOP, so the refusal comes before any
      // question is asked.
      testsupport::BoxRecorder boxes(IDYES);
      if (install) service::NAPRAVISERVIS();
      else service::BRISISERVIS();
      ASSERT_EQ(boxes.boxes().size(), 1u);
      EXPECT_EQ(boxes.boxes()[0].kind, "STOP");
      EXPECT_NE(boxes.boxes()[0].text.find(folder), std::string::npos);
      EXPECT_NE(boxes.boxes()[0].text.find(install ? "nije instaliran" : "nije obrisan"),
                std::string::npos);
    }
    EXPECT_FALSE(FileExists(folder + "\\backupsrvinst.bat"));
    EXPECT_FALSE(FileExists(folder + "\\backupsrvrem.bat"));
  }
  // Set directly in the loop rather than through Folder, so it is cleared here.
  settings::UseProgramFolder("");
}

}  // namespace
