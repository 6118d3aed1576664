// backup.exe's START runs on a burning day with the stand-in burning control: the image of
// the archive and the zipped report read back by xorriso, the archive on the marked disk
// while the report, its zip and the image stay in the configured target, and the burn onto
// a simulated medium or into a device without one.
#include <gtest/gtest.h>

#include <windows.h>

#include "kit/text.h"
#include "programdir.h"

using e2e::ProgramDir;

namespace {

std::string Bin() { return testsupport::ProgramFolder(); }

class Registered : public ::testing::Environment {
 public:
  void SetUp() override {
    HMODULE ocx = LoadLibraryW(kit::Wide(Bin() + "\\mcdbx.ocx").c_str());
    ASSERT_NE(ocx, nullptr);
    auto reg = reinterpret_cast<HRESULT(WINAPI*)()>(
        reinterpret_cast<void*>(GetProcAddress(ocx, "DllRegisterServer")));
    ASSERT_TRUE(reg && reg() == S_OK);
  }
};
const auto* const registered = ::testing::AddGlobalTestEnvironment(new Registered);

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Dated(const std::string& folder, const std::string& name) {
  return folder + "\\" + name + "_" + e2e::kDate;
}

// A program folder with the control beside the program and its devices in mcdbx.ini.
struct DiscDir : ProgramDir {
  explicit DiscDir(const std::string& devices) {
    CopyFileW(kit::Wide(Bin() + "\\mcdbx.ocx").c_str(), kit::Wide(*this / "mcdbx.ocx").c_str(), FALSE);
    testsupport::WriteFile(*this / "mcdbx.ini", devices);
    AddSources({{"Firma\\Promet.dbf", std::string(200000, 'p')}, {"Firma\\Šifre.doc", "croatian"}});
  }
  e2e::Outcome Start() { return Run("START", {{"MCDBX_INI", *this / "mcdbx.ini"}}); }
  // xorriso's copy of the image's files, compared with the originals byte for byte.
  std::string SameAs(const std::string& image, const std::vector<std::string>& files) {
    std::string cmd = "set -e; x=$(mktemp -d); xorriso -osirrox on -indev " + e2e::UnixPath(image) +
                      " -extract / $x/t >/dev/null 2>&1; ls $x/t | wc -l";
    for (const std::string& f : files) {
      std::string name = f.substr(f.rfind('\\') + 1);
      cmd += "; cmp " + e2e::UnixPath(f) + " \"$x/t/" + name + "\"";
    }
    cmd += "; chmod -R u+w $x; rm -rf $x; echo same";
    return e2e::Unix(cmd);
  }
};

constexpr const char* kWriter =
    "[Device0]\r\nName=SIM DVD-RW 1\r\nWriter=1\r\nMaxWriteSpeed=7056\r\nMedium=DVDR\r\n"
    "[Device1]\r\nName=SIM CD-ROM\r\nWriter=0\r\n";

// E: of the prefix is removable (scripts/wine-env); its marker and what a run left there go.
struct MarkedE {
  MarkedE() { testsupport::WriteFile("E:\\KDXBackup.dsk", "marked by hand"); }
  ~MarkedE() {
    e2e::Unix("rm -rf " + e2e::UnixPath("E:\\") + "/*");
  }
};

TEST(DiscRun, ImageOnTheTargetWhileTheArchiveGoesToTheMarkedDisk) {
  DiscDir p(kWriter);
  MarkedE marked;
  p.WriteIni({{"SnimiCD", "D"}, {"CDR", "3"}, {"MemStick", "D"}});  // 3: "ISO datoteka"
  e2e::Outcome out = p.Start();
  ASSERT_EQ(out.exitCode, 0);
  EXPECT_TRUE(out.boxes.empty()) << out.boxes.front().text;

  std::string onE = Dated(p.Target(), "Backup") + ".rar";
  onE[0] = 'E';
  const std::string zip = Dated(p.Target(), "Log") + ".zip";
  const std::string iso = Dated(p.Target(), "Backup") + ".iso";
  EXPECT_TRUE(testsupport::FileExists(onE));
  EXPECT_FALSE(testsupport::FileExists(Dated(p.Target(), "Backup") + ".rar"));
  EXPECT_TRUE(testsupport::FileExists(Dated(p.Target(), "Backup") + ".html"));
  ASSERT_TRUE(testsupport::FileExists(iso));
  EXPECT_EQ(p.SameAs(iso, {onE, zip}), "2\nsame\n");

  std::string log = e2e::Text(p / "Snimanje.log");
  EXPECT_TRUE(Has(log, "Početak izrade ISO datoteke"));
  EXPECT_TRUE(Has(log, "  - (error:0) - dodajem datoteku:" + zip));
  EXPECT_FALSE(Has(log, "greška u izradi"));
  EXPECT_TRUE(Has(e2e::Text(Dated(p.Target(), "Backup") + ".html"),
                  "Podešeno je snimanje backupa u ISO datoteku"));
}

// An image that cannot even be started fails on the loop's first pass, before any state
// is shown: its line quotes what lab3 of the progress window shows then.
TEST(DiscRun, AnImageThatCannotBeCreatedNamesTheStageInItsLine) {
  DiscDir p(kWriter);
  p.WriteIni({{"SnimiCD", "D"}, {"CDR", "3"}});  // 3: "ISO datoteka"
  const std::string iso = Dated(p.Target(), "Backup") + ".iso";
  CreateDirectoryW(kit::Wide(p.Target()).c_str(), nullptr);
  ASSERT_TRUE(CreateDirectoryW(kit::Wide(iso).c_str(), nullptr));  // in the image's place
  e2e::Outcome out = p.Start();
  ASSERT_EQ(out.exitCode, 0);
  std::string log = e2e::Text(p / "Snimanje.log");
  EXPECT_TRUE(Has(log, "  - (error:8) - greška u izradi Snimanje na CD/DVD\t")) << log;
  EXPECT_TRUE(Has(e2e::Text(Dated(p.Target(), "Backup") + ".html"),
                  "Došlo je do greške u izradi ISO datoteke."));
}

// The burn onto the simulated medium, a device without one, and a control that rejects a
// call or ends an image without leaving it: every failure is the stage's error line.
TEST(DiscRun, BurnOrImageAndWhatFailsThem) {
  struct Case {
    const char* name;
    const char* cdr;      // 1 the writer with a DVD-R, 2 the reader without a medium, 3 the image
    const char* control;  // the stand-in's [Control] lines
    bool written;         // the medium's or the image's file is there
    std::vector<std::string> log, report;
  } cases[] = {
      {"burnt", "1", "", true, {"  - (error:0) - pokreni snimanje", "  - (error:0) - otvaram ladicu uređaja"},
       {"Uređaj je spreman za snimanje.", "Kraj snimanja na CD/DVD."}},
      {"no medium", "2", "", false, {"uređaj NIJE spreman ili nema medija!"},
       {"Uređaj nije spreman ili nema medija u uređaju!."}},
      {"BURN rejected", "1", "Fail=BURN\r\n", false, {"  - (error:-1) - kontrola je odbila poziv BURN"},
       {"Kraj snimanja na CD/DVD.", "Došlo je do greške u snimanju!.", "Kontrola MCDBX.OCX je odbila poziv BURN."}},
      {"BUILDISOIMAGE rejected", "3", "Fail=BUILDISOIMAGE\r\n", false,
       {"  - (error:-1) - kontrola je odbila poziv BUILDISOIMAGE"},
       {"Došlo je do greške u izradi ISO datoteke.", "Kontrola MCDBX.OCX je odbila poziv BUILDISOIMAGE."}},
      {"an image that is not left", "3", "Drop=1\r\n", false, {"ISO datoteka nije napravljena"},
       {"Došlo je do greške u izradi ISO datoteke.", "nije napravljena."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DiscDir p("");
    const std::string medium = p.base() / "dev0";
    CreateDirectoryW(kit::Wide(medium).c_str(), nullptr);
    testsupport::WriteFile(p / "mcdbx.ini",
                           "[Device0]\r\nName=SIM DVD-RW 1\r\nWriter=1\r\nMaxWriteSpeed=7056\r\n"
                           "Medium=DVDR\r\nFolder=" + medium + "\r\n[Device1]\r\nName=SIM CD-ROM\r\n"
                           "[Control]\r\n" + c.control);
    p.WriteIni({{"SnimiCD", "D"}, {"CDR", c.cdr}, {"Ladica", "N"}});
    e2e::Outcome out = p.Start();
    ASSERT_EQ(out.exitCode, 0);
    const bool image = std::string(c.cdr) == "3";
    std::string log = e2e::Text(p / "Snimanje.log");
    std::string report = e2e::Text(Dated(p.Target(), "Backup") + ".html");
    EXPECT_TRUE(Has(log, image ? "Početak izrade ISO datoteke" : "Početak snimanja na CD/DVD"));
    for (const std::string& line : c.log) EXPECT_TRUE(Has(log, line)) << line << "\n" << log;
    for (const std::string& line : c.report) EXPECT_TRUE(Has(report, line)) << line;
    if (std::string(c.control).rfind("Fail=", 0) == 0)
      EXPECT_TRUE(Has(e2e::Text(p / "backup.log"), "Program Error: MCDBX."));
    const std::string file = image ? Dated(p.Target(), "Backup") + ".iso" : medium + "\\medium.iso";
    EXPECT_EQ(testsupport::FileExists(file), c.written);
    if (c.written)
      EXPECT_EQ(p.SameAs(file, {Dated(p.Target(), "Backup") + ".rar", Dated(p.Target(), "Log") + ".zip"}),
                "2\nsame\n");
  }
}

}  // namespace

namespace {

// The stand-in taken out of the registry for one test, as regsvr32 /u does.
struct Unregistered {
  Unregistered() { Call("DllUnregisterServer"); }
  ~Unregistered() { Call("DllRegisterServer"); }
  static void Call(const char* entry) {
    HMODULE ocx = LoadLibraryW(kit::Wide(Bin() + "\\mcdbx.ocx").c_str());
    auto fn = reinterpret_cast<HRESULT(WINAPI*)()>(reinterpret_cast<void*>(GetProcAddress(ocx, entry)));
    if (fn) fn();
  }
};

std::string IniValue(const ProgramDir& p, const char* key) {
  wchar_t value[64] = {};
  GetPrivateProfileStringW(L"Main", kit::Wide(key).c_str(), L"", value, 64, kit::Wide(p / "Backup.ini").c_str());
  return kit::Narrow(value);
}

TEST(DiscRun, ControlMissingOrUnregisteredAsksNothingAndKeepsTheChoice) {
  for (bool fileThere : {true, false}) {
    DiscDir p(kWriter);
    if (!fileThere) DeleteFileW(kit::Wide(p / "mcdbx.ocx").c_str());
    Unregistered unregistered;
    p.WriteIni({{"SnimiCD", "D"}, {"CDR", "3"}});
    e2e::Outcome out = p.Start();
    ASSERT_EQ(out.exitCode, 0) << fileThere;
    for (const e2e::Box& b : out.boxes) EXPECT_FALSE(Has(b.text, "registrirati")) << b.text;
    EXPECT_EQ(IniValue(p, "CDR"), "3") << fileThere;
    const std::string report = e2e::Text(Dated(p.Target(), "Backup") + ".html");
    EXPECT_TRUE(Has(report, "kontrola MCDBX.OCX nije učitana")) << fileThere;
    EXPECT_EQ(IniValue(p, "SnimiCD"), "D");
    EXPECT_TRUE(p.LogHas(fileThere ? "Kontrola MCDBX.OCX nije registrirana; CD/DVD se ne snima (regsvr32 " +
                                         p / "mcdbx.ocx" + ")"
                                   : "ActiveX komponenta MCDBX.OCX nije pronađena u " + p.path() +
                                         "; CD/DVD se ne snima"));
  }
}

}  // namespace

// The typed target names a drive that is not there, and the marked disk is found under
// another letter: the report, begun in backup.tmp, goes beside the archive with its zip.
TEST(DiscRun, TheReportFollowsTheArchiveToTheMarkedDisk) {
  DiscDir p(kWriter);
  MarkedE marked;
  p.WriteIni({{"MemStick", "D"}, {"Odrediste", "Q:\\Backup"}});
  e2e::Outcome out = p.Start();
  ASSERT_EQ(out.exitCode, 0);
  EXPECT_TRUE(out.boxes.empty()) << out.boxes.front().text;
  const std::string onE = Dated("E:\\Backup", "Backup");
  EXPECT_EQ(e2e::ArchiveNames(onE + ".rar").size(), 2u);
  const std::string report = e2e::Text(onE + ".html");
  EXPECT_TRUE(Has(report, "Pronađeni disk je E:")) << report;
  EXPECT_TRUE(Has(report, "Popis datoteka koje NISU u backupu (0).")) << report;
  EXPECT_TRUE(Has(e2e::Unix("unzip -l " + e2e::UnixPath(Dated("E:\\Backup", "Log") + ".zip")), "Backup_"));
  EXPECT_FALSE(testsupport::FileExists(Dated(p / "backup.tmp", "Backup") + ".html"));
}

// The marked disk holds the day's earlier archive and report when the typed target cannot be
// written: the report begun in backup.tmp goes to the disk only after the disk's earlier
// report is set aside, so a failed night puts both back and an incomplete one keeps the
// earlier report beside the kept archive.
TEST(DiscRun, TheMarkedDisksEarlierReportIsSetAsideBeforeTheReportMoves) {
  struct Case {
    const char* name;
    const char* missingKey;  // the source folder that is not there
    bool putBack;            // else kept beside
  };
  for (const Case& c : {Case{"failed night", "Dir1", true}, Case{"incomplete night", "Dir2", false}}) {
    SCOPED_TRACE(c.name);
    DiscDir p(kWriter);
    MarkedE marked;
    p.WriteIni({{"MemStick", "D"}, {"Odrediste", "Q:\\Backup"}, {c.missingKey, p.base() / "nema"}});
    const std::string onE = Dated("E:\\Backup", "Backup");
    CreateDirectoryW(L"E:\\Backup", nullptr);
    testsupport::WriteFile(onE + ".rar", "earlier archive");
    testsupport::WriteFile(onE + ".html", "<p>earlier report</p>");
    e2e::SetAge(onE + ".rar", 0);
    ASSERT_EQ(p.Start().exitCode, 0);
    const std::string report = e2e::Text(onE + ".html");
    const std::string kept = onE + ".ranije-" + e2e::kDate + "-100000";
    if (c.putBack) {
      EXPECT_EQ(testsupport::ReadFile(onE + ".rar"), "earlier archive");
      EXPECT_EQ(report.rfind("<p>earlier report</p>", 0), 0u) << report;
      EXPECT_TRUE(Has(report, "Pronađeni disk je E:")) << report;
    } else {
      EXPECT_EQ(testsupport::ReadFile(kept + ".rar"), "earlier archive");
      EXPECT_EQ(testsupport::ReadFile(kept + ".html"), "<p>earlier report</p>");
      EXPECT_EQ(e2e::ArchiveNames(onE + ".rar").size(), 2u);
      EXPECT_FALSE(Has(report, "earlier report")) << report;
    }
    EXPECT_FALSE(testsupport::FileExists(onE + ".html.ooo"));
    EXPECT_FALSE(testsupport::FileExists(Dated(p / "backup.tmp", "Backup") + ".html.ooo"));
  }
}
