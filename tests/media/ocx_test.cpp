// The CD/DVD page and the disc and image stage with the stand-in burning control, loaded
// through atl.dll's host from its registration, with simulated devices from a settings file
// of each test. The images written are read back on the Linux side (ocx_iso_read.sh).
#include <gtest/gtest.h>

#include <windows.h>

#include <random>

#include "kit/activex.h"
#include "kit/com.h"
#include "kit/dispatch.h"
#include "media_fixture.h"
#include "screenshot.h"

using mediatest::W;
using testsupport::ReadFile;

namespace {

// The control as built into the program folder; registration loads it from here, and each fixture
// copies it into its own folder.
std::string BinOcx() { return testsupport::ProgramFolder() + "\\mcdbx.ocx"; }

// The stand-in registered as regsvr32 registers it, for the whole test program.
class Registered : public ::testing::Environment {
 public:
  // Registers the control once for the whole run by calling its own DllRegisterServer after OLE is
  // set up.
  void SetUp() override {
    kit::com::EnsureOle();
    HMODULE ocx = LoadLibraryW(kit::Wide(BinOcx()).c_str());
    ASSERT_NE(ocx, nullptr) << "bin\\mcdbx.ocx missing";
    // GetProcAddress gives a generic FARPROC; passing it through void* turns it into the export's
    // no-argument HRESULT signature.
    auto reg = reinterpret_cast<HRESULT(WINAPI*)()>(
        reinterpret_cast<void*>(GetProcAddress(ocx, "DllRegisterServer")));
    ASSERT_NE(reg, nullptr);
    ASSERT_EQ(reg(), S_OK);
  }
};
// Keeping the result in a namespace-scope constant adds the environment during static
// initialization, before RUN_ALL_TESTS runs; googletest owns the object from then on.
const auto* const registered = ::testing::AddGlobalTestEnvironment(new Registered);

// Progress sink that draws nothing: it keeps only label 3's text and the caption given on cancel,
// and it counts pumps.
struct Quiet : kit::Progress {
  std::string lab3, cancelCaption;
  int pumps = 0;
  int cancelAt = 0;
  void ShowCancel(bool) override {}
  void CancelPressed(const std::string& caption) override { cancelCaption = caption; }
  void Label(int n, const std::string& text) override {
    if (n == 3) lab3 = text;
  }
  void Bold(int, bool) override {}
  void BarRange(int) override {}
  void Bar(int) override {}
  void Pump() override {
    // Pumps are counted from 1, so cancelAt 3 cancels on the third pump and the default 0 never
    // cancels.
    if (++pumps == cancelAt) media::PREKIDSNIMANJA();
  }
};

// Every test works on the one shared Win1, so SetUp and TearDown put the page's switch, device
// list and tray caption back into a known state.
class OcxTest : public mediatest::MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    // Puts the control in the test's folder, next to the settings file it will read.
    CopyFileW(kit::Wide(BinOcx()).c_str(), kit::Wide(dir / "mcdbx.ocx").c_str(), FALSE);
    // Points the control at this test's mcdbx.ini, which Devices writes.
    SetEnvironmentVariableW(L"MCDBX_INI", kit::Wide(dir / "mcdbx.ini").c_str());
    {
      testsupport::BoxRecorder quiet;
      // A recorder that lives only for this block answers any box that turning the switch off
      // raises.
      kit::SetChecked(W, "check10", false);
    }
    // Clears the device list and resets the tray caption, so nothing from an earlier test on the
    // same window shows.
    kit::DeleteAllItems(W, "combo2");
    kit::SetCaption(W, "butotv", "Otvori");
  }
  void TearDown() override {
    {
      testsupport::BoxRecorder quiet;
      kit::SetChecked(W, "check10", false);
    }
    // Passing nullptr deletes the variable, so later tests do not see this test's ini.
    SetEnvironmentVariableW(L"MCDBX_INI", nullptr);
    MediaTest::TearDown();
  }
  void Devices(const std::string& ini) { testsupport::WriteFile(dir / "mcdbx.ini", ini); }
  // Writing switched on as the user does it: the page loads the control and lists it.
  void SwitchOn(int stored) {
    // The stored value is the 1-based position the list is set to. With TwoDevices, 1 selects SIM
    // DVD-RW 1, 3 selects ISO datoteka, and 0 leaves nothing chosen.
    settings::State().nBurnerDevice = stored;
    kit::SetChecked(W, "check10", true);
  }
  std::vector<std::string> Items() {
    std::vector<std::string> items;
    for (int i = 1; i <= kit::ItemCount(W, "combo2"); ++i) items.push_back(kit::GetItem(W, "combo2", i));
    return items;
  }
  // A folder under the program folder that outlives the test, so the images and their inputs stay
  // for the Linux readers; it is made when missing.
  static std::string IsoFolder() {
    std::string folder = testsupport::ProgramFolder() + "\\media_iso";
    CreateDirectoryW(kit::Wide(folder).c_str(), nullptr);
    return folder;
  }
  // An archive and a zipped report of random bytes, in the folder handed to the reader.
  media::DiscStage Stage(const std::string& iso) {
    // A fixed seed gives the same bytes on every run.
    std::mt19937 random(7);
    // The archive's 300000 bytes are the size the image test checks the ISO against.
    std::string archive(300000, '\0'), zip(4097, '\0');
    for (char& c : archive) c = static_cast<char>(random());
    for (char& c : zip) c = static_cast<char>(random());
    media::DiscStage s;
    s.programFolder = dir.path();
    s.cArchiveFile = IsoFolder() + "\\Backup_151226.rar";
    s.cReportZip = IsoFolder() + "\\Log_151226.zip";
    s.cReportFile = dir / "Log_151226.htm";
    s.cIsoFile = iso;
    s.lBurnDay = true;
    s.mode = "START";
    testsupport::WriteFile(s.cArchiveFile, archive);
    testsupport::WriteFile(s.cReportZip, zip);
    testsupport::WriteFile(s.cReportFile, "<HTML></BODY></HTML>");
    return s;
  }
  void Choose(const std::string& entry) {
    for (int i = 1; i <= kit::ItemCount(W, "combo2"); ++i)
      if (kit::GetItem(W, "combo2", i) == entry) kit::SetPosition(W, "combo2", i);
  }
};

// A DVD writer with a DVD-R in it and a CD reader without a medium; `control` adds the
// control's test switches.
std::string TwoDevices(const std::string& writerFolder = "", const std::string& control = "") {
  // Device0 is a writer with a DVDR medium and a closed tray. Device1 is not a writer and has no
  // Medium or Tray line.
  std::string ini =
      "[Device0]\r\nName=SIM DVD-RW 1\r\nWriter=1\r\nMaxWriteSpeed=7056\r\n"
      "MaxReadSpeed=8310\r\nWriteSpeed=22160\r\nMedium=DVDR\r\nTray=closed\r\n";
  if (!writerFolder.empty()) ini += "Folder=" + writerFolder + "\r\n";
  ini += "[Device1]\r\nName=SIM CD-ROM\r\nWriter=0\r\nMaxWriteSpeed=0\r\nMaxReadSpeed=7056\r\n";
  // The control text is added exactly as given, for example Hold=1.
  if (!control.empty()) ini += "[Control]\r\n" + control + "\r\n";
  return ini;
}

TEST_F(OcxTest, PageListsTheDevicesAndShowsTheChosenOne) {
  Devices(TwoDevices());
  SwitchOn(1);
  ASSERT_TRUE(settings::State().lBurnerReady);
  EXPECT_EQ(settings::Settings().SnimiCD, "D");
  // The two devices come in ini order, with the ISO entry after them.
  EXPECT_EQ(Items(), (std::vector<std::string>{"SIM DVD-RW 1", "SIM CD-ROM", "ISO datoteka"}));
  EXPECT_EQ(kit::GetPosition(W, "combo2"), 1);
  EXPECT_EQ(kit::GetCaption(W, "labcd3"), "Spreman");
  EXPECT_NE(kit::GetCaption(W, "labcd5"), "-");
  EXPECT_EQ(kit::GetCaption(W, "labcd7"), "DA");
  EXPECT_EQ(kit::GetCaption(W, "labcd19"), "DVDR");
  EXPECT_EQ(kit::GetCaption(W, "labcd11"), "40x");
  EXPECT_EQ(kit::GetCaption(W, "labcd13"), "6x");
  EXPECT_EQ(kit::GetCaption(W, "labcd15"), "DA");
  EXPECT_EQ(kit::GetCaption(W, "labcd17"), "16x");

  media::OTVORILADICU();
  EXPECT_EQ(kit::GetCaption(W, "butotv"), "Otvorena");
  // The ini starts with Tray=closed, which does not contain "open". The find can only succeed once
  // the control has written the tray state back.
  EXPECT_NE(ReadFile(dir / "mcdbx.ini").find("open"), std::string::npos);

  // A picture of the page for a person.
  kit::SetPosition(W, "Tab_1", 4);
  HWND win1 = static_cast<HWND>(kit::Handle(W));
  // Repaints the window and all its children at once; DoEvents then lets the paint messages run
  // before the capture.
  RedrawWindow(win1, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  kit::DoEvents();
  EXPECT_TRUE(kittest::SaveWindowPng(win1, mediatest::ShotPath("win1-cddvd.png")));
  media::ZATVORILADICU();
  EXPECT_EQ(kit::GetCaption(W, "butzat"), "Zatvorena");

  // The second device: a reader with no medium.
  kit::SetPosition(W, "combo2", 2);
  // Position 2 is Device1, the reader: it is not a writer and has no medium.
  EXPECT_EQ(kit::GetCaption(W, "labcd7"), "NE");
  EXPECT_EQ(kit::GetCaption(W, "labcd15"), "NE");
  EXPECT_EQ(kit::GetCaption(W, "labcd19"), "-");
}

TEST_F(OcxTest, ListWithoutDevicesOrWhenTheListingFails) {
  struct Case {
    const char* ini;
    std::vector<std::string> items;
  } cases[] = {
      {"", {"ISO datoteka"}},
      {"[Device0]\r\nName=SIM\r\n[Control]\r\nFail=DEVICECOUNT\r\n",
       {"Nema CDR/DVDR uređaja.", "ISO datoteka"}},
  };
  for (const auto& c : cases) {
    // For the empty case the ini is deleted, so the control finds no devices at all. The Fail line
    // makes DEVICECOUNT fail, which puts the message entry before ISO datoteka.
    if (*c.ini) Devices(c.ini);
    else DeleteFileW(kit::Wide(dir / "mcdbx.ini").c_str());
    // Clears the switch left on by the previous case, so each case switches on from off.
    kit::SetChecked(W, "check10", false);
    SwitchOn(0);
    EXPECT_EQ(Items(), c.items);
    // A stored device of 0 leaves nothing chosen in both cases.
    EXPECT_EQ(kit::GetPosition(W, "combo2"), 0);
  }
}

TEST_F(OcxTest, ImageOfTheRunsFilesForTheLinuxReaders) {
  Devices(TwoDevices());
  SwitchOn(3);
  // Position 3 is the ISO entry, so the stage writes an image instead of burning.
  ASSERT_EQ(kit::GetText(W, "combo2"), "ISO datoteka");
  media::DiscStage stage = Stage(IsoFolder() + "\\image.iso");
  Quiet progress;
  media::DiscAndImageStage(stage, progress);
  EXPECT_EQ(stage.result, 1);
  // The image is larger than the 300000-byte archive alone, so the archive must be inside it.
  EXPECT_GT(testsupport::FileSize(stage.cIsoFile), 300000);
  std::string log = Log("Snimanje.log");
  EXPECT_NE(log.find("Početak izrade ISO datoteke"), std::string::npos);
  // The log line for the report zip carries the control's error number, which is 0 here.
  EXPECT_NE(log.find("  - (error:0) - dodajem datoteku:" + stage.cReportZip), std::string::npos);
  EXPECT_EQ(log.find("greška u izradi"), std::string::npos);
}

TEST_F(OcxTest, BurnOntoTheSimulatedMediumAndNoMedium) {
  // The writer's Folder line makes the simulated medium land as medium.iso in this folder.
  CreateDirectoryW(kit::Wide(IsoFolder() + "\\writer").c_str(), nullptr);
  Devices(TwoDevices(IsoFolder() + "\\writer"));
  SwitchOn(1);
  media::DiscStage stage = Stage(IsoFolder() + "\\unused.iso");
  Quiet progress;
  media::DiscAndImageStage(stage, progress);
  EXPECT_EQ(stage.result, 1);
  EXPECT_TRUE(stage.deviceReady);
  EXPECT_TRUE(testsupport::FileExists(IsoFolder() + "\\writer\\medium.iso"));
  EXPECT_NE(Log("Snimanje.log").find("Kraj snimanja na CD/DVD"), std::string::npos);

  kit::SetPosition(W, "combo2", 2);  // the reader, no medium
  media::DiscStage none = Stage(IsoFolder() + "\\unused.iso");
  media::DiscAndImageStage(none, progress);
  // The reader has no medium, so the stage ends with result 2 and writes the reason into the
  // report file.
  EXPECT_EQ(none.result, 2);
  EXPECT_NE(ReadFile(none.cReportFile).find("Uređaj nije spreman ili nema medija u uređaju!."),
            std::string::npos);
}

TEST_F(OcxTest, CancelStopsAnImageThatWaits) {
  // Hold=1 goes into the Control section of the ini, where the control reads its test switches.
  Devices(TwoDevices("", "Hold=1"));
  SwitchOn(3);
  // Pressed while the stage still prepares (third pump) and while the image waits.
  for (int at : {3, 8}) {
    media::DiscStage stage = Stage(dir / "held.iso");
    stage.abortLimitMs = 5000;
    Quiet progress;
    progress.cancelAt = at;
    // Removing the log on each pass lets the checks see only this pass's lines.
    DeleteFileW(kit::Wide(dir / "Snimanje.log").c_str());
    media::DiscAndImageStage(stage, progress);
    EXPECT_EQ(progress.cancelCaption, "Pričekajte trenutak");
    EXPECT_EQ(stage.result, 2) << at;  // the control reports the aborted image as its error
    std::string log = Log("Snimanje.log");
    EXPECT_NE(log.find("(error:11) - greška u izradi"), std::string::npos) << log;
    EXPECT_EQ(log.find("odustajem"), std::string::npos) << log;
  }
}

}  // namespace

namespace {

TEST_F(OcxTest, HostGivesIndependentControlsAndSaysWhenThereIsNone) {
  Devices(TwoDevices());
  RECT client{};
  GetClientRect(static_cast<HWND>(kit::Handle(W)), &client);
  // A width or height missing or 0 is the form's; a row or column missing is 0.
  struct Geometry {
    int row, col, width, height;
    int wantWidth, wantHeight;
  } geometries[] = {
      {-1, -1, -1, -1, client.right, client.bottom},
      {0, 0, 0, 0, client.right, client.bottom},
      {0, 0, 0, 7, client.right, 7},
      {0, 0, 9, 0, 9, client.bottom},
  };
  for (const Geometry& g : geometries) {
    SCOPED_TRACE(std::to_string(g.width) + " x " + std::to_string(g.height));
    // New builds the host without loading the control; Row, Col, Width and Height give back the
    // resolved geometry.
    kit::TActiveX host = kit::TActiveX::New(W, "MCDBX.MCDBCtl.1", g.row, g.col, g.width, g.height);
    EXPECT_EQ(host.Row(), 0);
    EXPECT_EQ(host.Col(), 0);
    EXPECT_EQ(host.Width(), g.wantWidth);
    EXPECT_EQ(host.Height(), g.wantHeight);
  }
  kit::TActiveX whole = kit::TActiveX::New(W, "MCDBX.MCDBCtl.1", 0, 0, 0, 0);
  // Loaded with width and height 0, the control's window fills the form's client area.
  ASSERT_TRUE(whole.Load());
  RECT placed{};
  GetClientRect(whole.hWnd(), &placed);
  EXPECT_EQ(placed.right, client.right);
  EXPECT_EQ(placed.bottom, client.bottom);

  kit::TActiveX first = kit::TActiveX::New(W, "MCDBX.MCDBCtl.1", 0, 0, 1, 1);
  kit::TActiveX second = kit::TActiveX::New(W, "MCDBX.MCDBCtl.1", 0, 0, 1, 1);
  auto a = first.Load();
  auto b = second.Load();
  ASSERT_TRUE(a && b);
  // Two hosts of the same ProgID give two distinct control objects.
  EXPECT_NE(a.get(), b.get());
  RECT r{};
  GetWindowRect(first.hWnd(), &r);
  EXPECT_EQ(r.right - r.left, 1);
  EXPECT_EQ(GetParent(first.hWnd()), static_cast<HWND>(kit::Handle(W)));
  // The selection lives in each instance.
  kit::com::Variant out;
  ASSERT_TRUE(kit::com::Call(b.get(), L"SELECTDEVICE", {1}, out).ok());
  ASSERT_TRUE(kit::com::Call(a.get(), L"DEVICEMAXWRITESPEED", {}, out).ok());
  // Device0's MaxWriteSpeed is 7056 and Device1's is 0. So if a still reads 7056 after b selected
  // device 1, a kept its own selection.
  EXPECT_EQ(kit::com::AsNumber(out, -1), 7056);

  // A host goes with its window.
  HWND gone = first.hWnd();
  // Assigning a new host releases the old one together with its window.
  first = kit::TActiveX::New(W, "MCDBX.MCDBCtl.1", 0, 0, 1, 1);
  EXPECT_FALSE(IsWindow(gone));

  kit::TActiveX none = kit::TActiveX::New(W, "Nema.Takve.Kontrole.1", 0, 0, 1, 1);
  EXPECT_FALSE(none.Load());
  // An unknown ProgID makes Load return nothing and leaves a non-empty error text.
  EXPECT_FALSE(none.Error().empty());
}

}  // namespace
