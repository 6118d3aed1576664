// Archive-mode runs of backup.exe started with START: what reaches the archive, the
// report, its zip and backup.log, on the good path and when the archiver or the target
// lets the run down.
#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>

#include "kit/text.h"
#include "peer.h"
#include "programdir.h"

using e2e::Keys;
using e2e::ProgramDir;
using e2e::SourceFile;

namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// The archive's names for files below the tree, as the archiver stores them (C_\...).
std::string Stored(const ProgramDir& p, const std::string& relative) {
  std::string path = p.Source() + "\\" + relative;
  path[1] = '_';
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// A name pattern with the test clock's date.
std::string Dated(std::string name) {
  size_t at = name.find("DDMMGG");
  if (at != std::string::npos) name.replace(at, 6, e2e::kDate);
  return name;
}

std::string Archive(const ProgramDir& p) { return p.Target() + "\\Backup_" + e2e::kDate + ".rar"; }
std::string Report(const ProgramDir& p) { return p.Target() + "\\Backup_" + e2e::kDate + ".html"; }
std::string Zip(const ProgramDir& p) { return p.Target() + "\\Log_" + e2e::kDate + ".zip"; }

// Names in a bsdtar listing are UTF-8; the fixture's are Windows-1250.
std::string Utf8(const std::string& text) {
  std::wstring w = kit::Wide(text);
  std::string out(w.size() * 3 + 1, '\0');
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), out.data(),
                              static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(n > 0 ? n : 0);
  return out;
}

// Bjørn.doc beside Bjorn.doc, and folders Bjørn and Bjorn with an x.doc each, in Firma of the
// tree: made through the W API, since the fixture's names are Windows-1250.
void AddBjorn(const ProgramDir& p) {
  const std::wstring firma = kit::Wide(p.Source() + "\\Firma\\");
  CreateDirectoryW(firma.c_str(), nullptr);
  for (const auto& [name, content] : {std::pair<std::wstring, std::string>{L"Bj\u00F8rn.doc", "bjorn-o"},
                                      {L"Bjorn.doc", "bjorn"}, {L"Bj\u00F8rn\\x.doc", "x-o"},
                                      {L"Bjorn\\x.doc", "x"}}) {
    if (size_t slash = name.find(L'\\'); slash != std::wstring::npos)
      CreateDirectoryW((firma + name.substr(0, slash)).c_str(), nullptr);
    HANDLE h = CreateFileW((firma + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(h, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(h);
  }
}

// The mail and notice peers of a run: an SMTP server taking the fixture's login and an HTTP
// server that answers the probe and takes the notice.
struct Peers {
  peers::Peer smtp{"smtp_peer.py"};
  peers::Peer http{"http_peer.py"};
  bool Started() {
    if (!smtp.Started() || !http.Started()) return false;
    smtp.Configure("user=backup\npassword=tajna\n");
    return true;
  }
  // The program's probe and update hosts pointed at the HTTP peer.
  std::map<std::string, std::string> Hosts() const {
    const std::string host = "127.0.0.1:" + std::to_string(http.Port("http"));
    return {{"BACKUP_TEST_PROBE_HOST", host}, {"BACKUP_TEST_UPDATE_HOST", host}};
  }
};

// A run that mails its report to the SMTP peer, with `more` keys over it.
Keys MailKeys(const peers::Peer& smtp, Keys more = {}) {
  Keys keys = {{"Saljimail", "D"},      {"Mailserver", "127.0.0.1"}, {"MailPort", std::to_string(smtp.Port("smtp"))},
               {"MailUser", "backup"},  {"MailPass", "tajna"},       {"From", "backup@firma.hr"},
               {"To", "admin@firma.hr"}};
  keys.merge(more);
  return keys;
}

const std::vector<SourceFile> kTree = {
    {"Firma\\Promet.dbf", "dbf today"},
    {"Firma\\Stari.dbf", "old dbf", 40},
    {"Firma\\Računi čćž\\Šifre đ.doc", "croatian"},
    {"Firma\\upute.txt", "excluded extension"},
    {"Firma\\Temp\\x.doc", "excluded folder"},
    {"Firma\\GD_2025\\lani.doc", "last year"},
    {"Firma\\GD_2019\\davno.doc", "too old a year"},
    {"Firma\\skriveno.doc", "hidden", 0, true},
};

const std::vector<std::string> kPacked = {
    "Firma\\Promet.dbf", "Firma\\Stari.dbf", "Firma\\Računi čćž\\Šifre đ.doc", "Firma\\GD_2025\\lani.doc"};

// Starts the program with a hanging archiver and ends it once the archiver holds the list
// file open as it packs (the archiver is left behind); false when it never packed.
// Whether an archiver stand-in (winrar.exe) is running: the scan also holds the list file
// while it writes it, so the held file alone does not tell the packing has begun.
bool ArchiverRunning() {
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snap == INVALID_HANDLE_VALUE) return false;
  PROCESSENTRY32W e{};
  e.dwSize = sizeof e;
  bool found = false;
  for (BOOL more = Process32FirstW(snap, &e); more && !found; more = Process32NextW(snap, &e))
    found = _wcsicmp(e.szExeFile, L"winrar.exe") == 0;
  CloseHandle(snap);
  return found;
}

bool KilledWhilePacking(ProgramDir& p) {
  p.StandinControls("[winrar]\r\nhang=1\r\n");
  if (!p.Start("START")) return false;
  bool packing = false;
  for (int i = 0; i < 1200 && !packing; ++i) {
    Sleep(50);
    HANDLE h = CreateFileW(kit::Wide(p / "listfile.ooo").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    packing = h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION && ArchiverRunning();
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  p.Stop();
  return packing;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(ArchiveRun, StartRunPacksTheSelectionReportsItAndEnds) {
  ProgramDir p;
  p.AddSources(kTree);
  // The post-run program gets the archive's file name as its one argument.
  testsupport::WriteFile(p / "post.bat", "@echo %~1>\"%~dp0post.txt\"\r\n");
  p.WriteIni({{"BrisiGD", "D"}, {"BrisiGDkoliko", "3"}, {"Pokreni", p / "post.bat"}});
  e2e::Outcome out = p.Run("START");
  ASSERT_EQ(out.exitCode, 0);
  EXPECT_TRUE(out.boxes.empty()) << out.boxes.front().text;  // START: nobody is asked anything

  std::vector<std::string> expected;
  for (const std::string& f : kPacked) expected.push_back(Utf8(Stored(p, f)));
  EXPECT_EQ(Sorted(e2e::ArchiveNames(Archive(p))), Sorted(expected));

  std::string report = e2e::Text(Report(p));
  for (const char* line : {"Pokrećem pakiranje podataka", "Winrar:Nema grešaka", "Završeno pakiranje podataka",
                           "Ukupno datoteka za backup: 4<BR>", "Ukupno datoteka u backupu: 4<BR>",
                           "Popis datoteka koje NISU u backupu (0).", "Popis datoteka u backupu (4).",
                           "</BODY></HTML>"})
    EXPECT_TRUE(Has(report, line)) << line << "\n" << report << "\n" << testsupport::ReadFile(p / "backup.log");
  EXPECT_TRUE(Has(report, "Naziv backup datoteke:" + Archive(p)));

  std::string zip = e2e::Unix("unzip -t " + e2e::UnixPath(Zip(p)) + " && unzip -l " + e2e::UnixPath(Zip(p)));
  EXPECT_TRUE(Has(zip, "No errors detected")) << zip;
  EXPECT_TRUE(Has(zip, std::string("Backup_") + e2e::kDate + ".html")) << zip;

  for (const char* field : {"WinRAR postoji u " , "Pokrecem cStart.bat", "[kraj rada]"}) {
    std::vector<std::string> log = p.Log();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& f) { return Has(f, field); }))
        << field;
  }
  // The program runs on after the run has ended; its echo makes the file before it fills
  // it, and the line is whole once its CR LF is there.
  auto whole = [&] {
    const std::string text = testsupport::ReadFile(p / "post.txt");
    return text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0;
  };
  for (int i = 0; i < 1200 && !whole(); ++i) Sleep(50);
  EXPECT_EQ(testsupport::ReadFile(p / "post.txt"), std::string("Backup_") + e2e::kDate + ".rar\r\n")
      << testsupport::ReadFile(p / "backup.log");
  EXPECT_TRUE(Has(report, "Podešeno je pokretanje programa: " + p / "post.bat"));
  // The batches name no folder of this machine: the paths reach them in the environment.
  for (const char* batch : {"cStart.bat", "cStart1.bat"}) {
    std::string text = testsupport::ReadFile(p / batch);
    EXPECT_FALSE(Has(kit::Upper(text), kit::Upper(p.base().path()))) << batch;
    EXPECT_TRUE(Has(text, "%BCK_ARC%")) << batch;
  }
}

// A run that starts before midnight and ends after it (the hanging packer is ended after two
// hours of the scaled clock): every name of the run is the start day's, the post-run
// program's argument too, which names the day's earlier archive, back under its name.
TEST(ArchiveRun, ARunThatCrossesMidnightKeepsItsStartDay) {
  ProgramDir p;
  p.AddSources({{"Firma\\Promet.dbf", "dbf"}});
  p.StandinControls("[winrar]\r\nhang=1\r\n");
  testsupport::WriteFile(p / "post.bat", "@echo %~1>\"%~dp0post.txt\"\r\n");
  p.WriteIni({{"Pokreni", p / "post.bat"}, {"Brisistari", "D"}, {"Brisidani", "30"}});
  CreateDirectoryW(kit::Wide(p.Target()).c_str(), nullptr);
  testsupport::WriteFile(Archive(p), "earlier archive");
  e2e::SetAge(Archive(p), 0);
  ASSERT_EQ(p.Run("START", {{"BACKUP_TEST_CLOCK", "2026-03-04 22:00:00*500"}}).exitCode, 0);
  const std::string log = testsupport::ReadFile(p / "backup.log");
  ASSERT_TRUE(Has(log, "05.03.26")) << log;  // the run ended on the next day

  EXPECT_EQ(testsupport::ReadFile(Archive(p)), "earlier archive");
  const std::string report = e2e::Text(Report(p));
  for (const std::string& line : {"Naziv backup datoteke:" + Archive(p), std::string("</BODY></HTML>")})
    EXPECT_TRUE(Has(report, line)) << line;
  EXPECT_TRUE(Has(e2e::Unix("unzip -l " + e2e::UnixPath(Zip(p))), std::string("Backup_") + e2e::kDate + ".html"));
  for (const std::string& name : testsupport::Entries(p.Target())) EXPECT_FALSE(Has(name, "050326")) << name;
  for (int i = 0; i < 200 && testsupport::ReadFile(p / "post.txt").empty(); ++i) Sleep(50);
  EXPECT_EQ(testsupport::ReadFile(p / "post.txt"), std::string("Backup_") + e2e::kDate + ".rar\r\n") << log;
}

// The archiver lets the run down in one way or another; what the report and the log say.
TEST(ArchiveRun, ArchiverFailuresReachTheReport) {
  struct Case {
    const char* name;
    const char* standin;
    const char* clock;  // "" = the fixture's
    std::vector<std::string> reportHas, reportHasNot, logHas;
    bool archiveLists;
  };
  const std::vector<Case> cases = {
      {"exit 12 reaches the rung of 9 and above", "[winrar]\r\nexit=12\r\n", "",
       {"Winrar:Nije moguće zapisati rar", "Popis datoteka koje NISU u backupu (0).",
        "Arhiver je završio s greškom (kod 12).", "Stari backup nije obrisan jer zadnji backup nije kompletan."},
       {"Winrar:Nema grešaka", "Brišem stari backup"}, {"Arhiver je završio s greškom (kod 12)."}, true},
      {"a file left out is missing and stops the rotation", "[winrar]\r\nskip=Stari\r\n", "",
       {"Popis datoteka koje NISU u backupu (1).", "Stari backup nije obrisan jer zadnji backup nije kompletan."},
       {"Brišem stari backup"}, {}, true},
      // Two hours of the scaled clock pass in a minute while the stand-in hangs. The lister
      // then gets its half hour, 15 s here: a faster clock would end it before a loaded
      // machine has started its batch, and with no listing the run ends early.
      {"a hanging archiver is ended after two hours", "[winrar]\r\nhang=1\r\n", "2026-03-04 10:00:00*120",
       {"Proces WinRAR.exe je prekinut nakon dva sata pakiranja podataka.",
        "Moguće je da nešto nije u redu s backupom.",
        "Pakiranje nije završeno: arhiver je prekinut nakon dva sata.", "Arhiva nije napravljena.",
        "Stari backup nije obrisan jer zadnji backup nije kompletan."},
       {"Winrar:", "Brišem stari backup"}, {"Winrar je radio više od 2 sata. (Ugašen)"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramDir p;
    p.AddSources(kTree);
    p.StandinControls(c.standin);
    p.WriteIni({{"Brisistari", "D"}, {"Brisidani", "30"}});
    CreateDirectoryW(kit::Wide(p.Target()).c_str(), nullptr);
    testsupport::WriteFile(p.Target() + "\\Backup_010126.rar", "old");
    e2e::SetAge(p.Target() + "\\Backup_010126.rar", 60);
    std::map<std::string, std::string> env;
    if (*c.clock) env["BACKUP_TEST_CLOCK"] = c.clock;
    e2e::Outcome out = p.Run("START", env);
    ASSERT_EQ(out.exitCode, 0);
    std::string report = e2e::Text(Report(p));
    for (const std::string& line : c.reportHas) EXPECT_TRUE(Has(report, line)) << line;
    for (const std::string& line : c.reportHasNot) EXPECT_FALSE(Has(report, line)) << line;
    for (const std::string& field : c.logHas) EXPECT_TRUE(p.LogHas(field)) << field;
    EXPECT_EQ(!e2e::ArchiveNames(Archive(p)).empty(), c.archiveLists);
    EXPECT_TRUE(Has(e2e::Unix("unzip -t " + e2e::UnixPath(Zip(p))), "No errors detected"));
    EXPECT_TRUE(p.LogHas("[kraj rada]")) << testsupport::ReadFile(p / "backup.log");
  }
}

TEST(ArchiveRun, RotationDeletesOldBackupsWithTheirFilesAndKeepsTheZippedReports) {
  ProgramDir p;
  p.AddSources(kTree);
  p.WriteIni({{"Brisistari", "D"}, {"Brisidani", "30"}});
  CreateDirectoryW(kit::Wide(p.Target()).c_str(), nullptr);
  const std::vector<std::pair<std::string, int>> old = {
      {"Backup_010126.rar", 62}, {"Backup_010126.zip", 62}, {"Backup_010126.html", 62},
      {"Backup_010126.iso", 62}, {"Log_010126.zip", 62},    {"Backup_020326.rar", 2}};
  for (const auto& [name, age] : old) {
    testsupport::WriteFile(p.Target() + "\\" + name, "old");
    e2e::SetAge(p.Target() + "\\" + name, age);
  }
  ASSERT_EQ(p.Run("START").exitCode, 0);
  for (const char* gone : {"Backup_010126.rar", "Backup_010126.zip", "Backup_010126.html", "Backup_010126.iso"})
    EXPECT_FALSE(testsupport::FileExists(p.Target() + "\\" + gone)) << gone;
  for (const char* kept : {"Log_010126.zip", "Backup_020326.rar"})
    EXPECT_TRUE(testsupport::FileExists(p.Target() + "\\" + kept)) << kept;
  EXPECT_TRUE(Has(e2e::Text(Report(p)), " >> Brišem stari backup: " + p.Target() + "\\Backup_010126.rar"));
  EXPECT_FALSE(e2e::ArchiveNames(Archive(p)).empty());
}

// The target cannot be written (a folder stands where the write test puts its file): the
// run packs into backup.tmp, writes and zips its report there, mails the failure once at
// once naming that folder, and tells the monitoring server result 3.
TEST(ArchiveRun, UnwritableTargetFallsBackMailsOnceAndNotifiesResultThree) {
  Peers peers;
  ASSERT_TRUE(peers.Started());
  ProgramDir p;
  p.AddSources(kTree);
  p.WriteIni(MailKeys(peers.smtp, {{"Trelvanka", "4711"}}));
  CreateDirectoryW(kit::Wide(p.Target()).c_str(), nullptr);
  CreateDirectoryW(kit::Wide(p.Target() + "\\zapisproba.txt").c_str(), nullptr);
  e2e::Outcome out = p.Run("START", peers.Hosts());
  ASSERT_EQ(out.exitCode, 0);
  const std::string failed = "Backup nije napravljen jer odredište " + Archive(p) + " nije dostupno!";
  ASSERT_EQ(out.boxes.size(), 1u);
  EXPECT_EQ(out.boxes[0].text, failed);

  std::string fallback = p / ("backup.tmp\\Backup_" + std::string(e2e::kDate) + ".rar");
  // No year rule in this run: the old year's file goes in too.
  EXPECT_EQ(e2e::ArchiveNames(fallback).size(), kPacked.size() + 1);
  // The report went with the archive, its opening lines and the fallback's included.
  EXPECT_FALSE(testsupport::FileExists(Report(p)));
  const std::string tmp = p / "backup.tmp";
  std::string report = e2e::Text(tmp + "\\Backup_" + e2e::kDate + ".html");
  for (const std::string& line : {std::string("Pokrećem pakiranje podataka"), failed,
                                  "Arhiva se sprema u direktorij " + tmp + ".",
                                  "Naziv backup datoteke:" + fallback,
                                  std::string("Podešeno je brisanje starih backupa starijih od 3 dana"),
                                  std::string("Stari backup nije obrisan jer zadnji backup nije kompletan."),
                                  std::string("</BODY></HTML>")})
    EXPECT_TRUE(Has(report, line)) << line;
  EXPECT_TRUE(Has(e2e::Unix("unzip -l " + e2e::UnixPath(tmp + "\\Log_" + e2e::kDate + ".zip")),
                  std::string("Backup_") + e2e::kDate + ".html"));

  std::vector<peers::Record> mails = peers.smtp.Records("received", "begin");
  ASSERT_EQ(mails.size(), 1u);  // the error mail; no report mail after it
  std::string body = mails[0].Get("body");
  EXPECT_TRUE(Has(body, "pronađeno") || Has(body, "prona&#273;eno")) << body;
  EXPECT_TRUE(Has(body, tmp)) << body;
  EXPECT_FALSE(mails[0].Has("attachment_name"));

  std::vector<peers::Record> requests = peers.http.Records("requests", "request");
  bool notice = false;
  for (const peers::Record& r : requests) {
    std::string request = r.Get("request");
    if (Has(request, "bcksend.cgi")) {
      notice = true;
      EXPECT_TRUE(Has(request, "4711")) << request;
      EXPECT_TRUE(Has(request, "&N ")) << request;
    }
  }
  EXPECT_TRUE(notice);
}

// Paths, a name pattern and a password full of what the command interpreter acts on: the
// archive is where the settings say, one command runs, and the password is never on disk.
// (A percent sign is refused; see the test below.)
TEST(ArchiveRun, CharactersOfPathsAndPasswordNeverBecomeCommands) {
  ProgramDir p("program & ^ !x! (čćž)");
  p.AddSources({{"Firma\\Promet.dbf", "dbf"}, {"Firma\\Šifre & ^ % !.doc", "doc"}});
  const std::string target = p.base() / "cilj & ^ !y! (đšž)";
  const std::string name = "Back up & ^ !_DDMMGG";
  const std::string password = "a&b|c<d>e^f!g!h i & echo x>pwned.txt";
  p.WriteIni({{"Odrediste", target}, {"Nazivbck", name}, {"PakirajSifra", "D"}, {"SifraArhive", password}});
  ASSERT_EQ(p.Run("START").exitCode, 0);

  const std::string archive = target + "\\Back up & ^ !_" + e2e::kDate + ".rar";
  ASSERT_TRUE(testsupport::FileExists(archive)) << e2e::Text(target + "\\Back up & ^ !_" + e2e::kDate + ".html")
                                                << testsupport::ReadFile(p / "backup.log");
  testsupport::TempDir out;
  std::string extracted = e2e::Unix("unar -q -f -p '" + password + "' -o " +
                                    e2e::UnixPath(out.path()) + " " + e2e::UnixPath(archive) + "; find " +
                                    e2e::UnixPath(out.path()) + " -type f");
  EXPECT_TRUE(Has(extracted, "Promet.dbf")) << extracted;
  EXPECT_TRUE(Has(extracted, Utf8("Šifre & ^ % !.doc"))) << extracted;
  std::string wrong = e2e::Unix("unar -f -p wrong -o " + e2e::UnixPath(out / "w") + " " + e2e::UnixPath(archive));
  EXPECT_TRUE(Has(wrong, "wrong password")) << wrong;

  std::string report = e2e::Text(target + "\\Back up & ^ !_" + e2e::kDate + ".html");
  EXPECT_TRUE(Has(report, "Podaci se pakiraju sa šifrom."));
  EXPECT_TRUE(Has(report, "Popis datoteka koje NISU u backupu (0)."));
  EXPECT_FALSE(testsupport::FileExists(p / "pwned.txt"));
  // Nothing the run leaves holds the password in clear, Backup.ini (protected) included.
  for (const std::string& folder : {p.path(), target}) {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(kit::Wide(folder + "\\*").c_str(), &fd);
    for (BOOL more = h != INVALID_HANDLE_VALUE; more; more = FindNextFileW(h, &fd)) {
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      std::string file = folder + "\\" + kit::Narrow(fd.cFileName);
      EXPECT_FALSE(Has(testsupport::ReadFile(file), "a&b|c<d>e^f")) << file;
    }
    FindClose(h);
  }
}

// A password or an archive path that cannot reach the archiver as it is: nothing is
// packed, the report says why, and the run still ends.
TEST(ArchiveRun, ValuesThatCannotBePassedAreRefusedBeforePacking) {
  struct Case {
    const char* password;
    const char* name;
    const char* says;
  };
  for (const Case& c : std::vector<Case>{{"with \"quote\"", "Backup_DDMMGG", "Šifra arhive se ne može predati arhiveru ("},
                                         {"", "Backup_DDMMGG", "Šifra arhive se ne može predati arhiveru ("},
                                         {"ends in \\", "Backup_DDMMGG", "Šifra arhive se ne može predati arhiveru ("},
                                         {"100%", "Backup_DDMMGG", "Šifra arhive se ne može predati arhiveru ("},
                                         {"tajna", "100% Backup_DDMMGG", "se ne može predati arhiveru (putanja sadrži znak %)"}}) {
    SCOPED_TRACE(c.says);
    ProgramDir p;
    p.AddSources({{"Firma\\Promet.dbf", "dbf"}});
    p.WriteIni({{"PakirajSifra", "D"}, {"SifraArhive", c.password}, {"Nazivbck", c.name}});
    ASSERT_EQ(p.Run("START").exitCode, 0);
    std::string report = e2e::Text(p.Target() + "\\" + Dated(c.name) + ".html");
    EXPECT_TRUE(Has(report, c.says)) << report;
    EXPECT_TRUE(Has(report, "Popis datoteka koje NISU u backupu (1)."));
    EXPECT_FALSE(testsupport::FileExists(p.Target() + "\\" + Dated(c.name) + ".rar"));
    EXPECT_TRUE(p.LogHas("[kraj rada]"));
  }
}

// A dated target whose folders do not exist yet (the first run of a year): the day's
// report is made in it like the archive, not lost.
TEST(ArchiveRun, MissingFoldersOfADatedTargetAreMadeForTheReportToo) {
  // A year folder in the target, or in the name pattern.
  for (const auto& [target, name] : std::vector<std::pair<std::string, std::string>>{
           {"\\GGGG\\dnevni", "Backup_DDMMGG"}, {"", "GGGG\\dnevni\\Backup_DDMMGG"}}) {
    SCOPED_TRACE(target + name);
    ProgramDir p;
    p.AddSources({{"Firma\\Promet.dbf", "dbf"}});
    p.WriteIni({{"Odrediste", p.Target() + target}, {"Nazivbck", name}});
    ASSERT_EQ(p.Run("START").exitCode, 0);
    const std::string folder = p.Target() + "\\2026\\dnevni\\";
    const std::string zipFolder = target.empty() ? p.Target() + "\\" : folder;
    EXPECT_EQ(e2e::ArchiveNames(folder + "Backup_" + e2e::kDate + ".rar").size(), 1u);
    const std::string report = e2e::Text(folder + "Backup_" + e2e::kDate + ".html");
    EXPECT_TRUE(Has(report, "</BODY></HTML>"));
    EXPECT_TRUE(Has(report, "Popis datoteka koje NISU u backupu (0)."));
    EXPECT_FALSE(p.LogHas("Izvještaj"));
    EXPECT_TRUE(Has(e2e::Unix("unzip -l " + e2e::UnixPath(zipFolder + "Log_" + e2e::kDate + ".zip")),
                    std::string("Backup_") + e2e::kDate + ".html"));
  }
}

// One bad night each, in a START run with rotation on (30 days) and an older (40 days) and
// a recent (2 days) backup in the target: the run is not called good, the report and
// backup.log say why, neither old backup is deleted, and the mail and the notice go as for
// an incomplete backup. Every fault is a real one: the archiver's own exit code, an archive
// cut short as a killed packer leaves it, a folder that is not there, a report that another
// program holds open (the report's write path fails with the system's error).
TEST(ArchiveRun, ABadNightIsNeverGoodAndDeletesNoOlderBackup) {
  Peers peers;
  ASSERT_TRUE(peers.Started());
  const std::string kept = " >> Stari backup nije obrisan jer zadnji backup nije kompletan.";
  const std::string rotated = " >> Brišem stari backup: ";
  // What the target holds afterwards under the archive's name. EarlierKept: the day's earlier
  // archive, byte for byte, its report first in the day's report and the day's zip as they
  // were; BothKept: this run's whole archive, and the earlier one with its report and zip
  // beside it under its kept name.
  enum class Made { Whole, Truncated, None, TodaysKept, EarlierKept, BothKept };
  // A fault of the program folder: code files of an earlier run that another program holds
  // open, an hstart.exe that is no program, a folder where the listing batch goes, a folder
  // (with a file of its own) where the packing's code file goes.
  // The day's earlier archive held open by another program (it cannot be set aside).
  // Files that are not the program's one folder above the target, under the name's last part.
  // An earlier night's whole listing that another program holds open, sharing reading only
  // or nothing: read as tonight's, it would call an archive whole that is not.
  // OnlyTheReport: nothing of the run in the target but its report and zip, the older
  // backups as they were, and nothing new beside the target.
  // A folder (with a file of its own) under the day's report's name, or under the name the day's
  // earlier report is set aside to.
  // HeldListFile: an earlier night's list file held open by another program, sharing reading:
  // the archiver would pack what it names.
  // HeldSourceFile: ugovor.doc beside ugovor.docx, held open by another program with no sharing
  // (and a name with letters the lister prints in code page 852, found in its listing).
  // UnnamedNames: Bjørn.doc beside Bjorn.doc, and a folder Bjørn beside Bjorn with a file each.
  // ProgramInSource: the program folder is a source folder, with an earlier night's end
  // markers and batches in it. HeldArchiverLog: a log viewer holds the archiver's log, which
  // the run never reads. ArchiveFolder: a folder (with a file of its own) at the archive's name.
  enum class Fault {
    None, HeldCodeFiles, BadHstart, ListingBatchFolder, HeldArchive, CodeFileFolder, Canary, HeldListing,
    LockedListing, OnlyTheReport, ReportFolder, AsideFolder, HeldListFile, HeldSourceFile, UnnamedNames,
    ProgramInSource, HeldArchiverLog, ArchiveFolder
  };
  struct Case {
    const char* name;
    std::string standin;
    Keys keys;  // MISSING: a folder that does not exist
    std::vector<std::string> says;  // report lines; REPORT: the report's path, PROG the program folder
    std::string logs;               // a backup.log field
    Made archive;
    bool holdReport = false;
    char notice = 'P';
    std::map<std::string, std::string> env = {};
    Fault fault = Fault::None;
    std::string mails = "";  // what the mail says ("": the backup.log field)
    std::string reportBase = "";  // the day's report and archive in the target, when not the name's
    bool beside = false;  // the day's report is beside its name ("-2.html"); REPORT its name, BESIDE where it is
    bool good = false;    // a good night after all: the rotation deletes the 40-day backup
    size_t names = 2;     // the names of a whole archive
  };
  // A name of 45 folders below the target: each a name a file system takes, the whole too
  // long for the packing batch's line (and, under Wine, for Linux, so the report goes under
  // the name's last part).
  std::string deep;
  for (int i = 0; i < 45; ++i) deep += std::string(200, 'd') + "\\";
  deep += "Backup";
  const std::string putBack = "Nova arhiva nije ispravna: prethodna arhiva je vraćena pod naziv ARCHIVE.";
  const std::vector<Case> cases = {
      {"archiver error", "[winrar]\r\nexit=5\r\n", {},
       {"Winrar:Greška u zapisivanju", "Arhiver je završio s greškom (kod 5).", kept},
       "Arhiver je završio s greškom (kod 5).", Made::Whole},
      {"archiver ended with no code of its own", "[winrar]\r\nexit=-1\r\n", {},
       {"Arhiver je prekinut (kod -1).", kept}, "Arhiver je prekinut (kod -1).", Made::Whole},
      {"archive cut short, every name still listed", "[winrar]\r\ncut=40\r\n", {},
       {"Arhiva je oštećena: lister je završio s kodom 3.", "Popis datoteka koje NISU u backupu (0).", kept},
       "Arhiva je oštećena: lister je završio s kodom 3.", Made::Truncated},
      {"the only source folder is missing", "", {{"Dir1", "MISSING"}},
       {"Direktorij MISSING ne postoji.", "Arhiva nije napravljena.", "Ukupno datoteka za backup: 0", kept},
       "Direktorij MISSING ne postoji.", Made::None},
      {"one source folder of two is missing", "", {{"Dir2", "MISSING"}},
       {"Direktorij MISSING ne postoji.", "Popis datoteka koje NISU u backupu (0).", kept},
       "Direktorij MISSING ne postoji.", Made::Whole},
      {"negative age limit", "", {{"Brisidani", "-5"}},
       {" >> Stari backup nije obrisan jer je broj dana manji od 0."}, "", Made::Whole, false, 'D'},
      {"refused packing keeps the day's archive", "", {{"PakirajSifra", "D"}, {"SifraArhive", ""}},
       {"Šifra arhive se ne može predati arhiveru (šifra arhive nije upisana). Podaci nisu pakirani.", kept},
       "Šifra arhive se ne može predati arhiveru (šifra arhive nije upisana). Podaci nisu pakirani.",
       Made::TodaysKept},
      {"report that cannot be written", "", {},
       {"Izvještaj REPORT se ne može zapisati (greška 32). Izvještaj je zapisan u BESIDE.", rotated},
       "Izvještaj REPORT se ne može zapisati (greška 32). Izvještaj je zapisan u BESIDE.", Made::Whole, true, 'D', {},
       Fault::None, "", "", true, true},
      {"second run of the day with the source folder missing", "", {{"Dir1", "MISSING"}},
       {"Direktorij MISSING ne postoji.", "Arhiva nije napravljena.", putBack, kept}, putBack, Made::EarlierKept},
      {"undated name with the source folder missing", "", {{"Dir1", "MISSING"}, {"Nazivbck", "Backup"}},
       {"Direktorij MISSING ne postoji.", putBack, kept}, putBack, Made::EarlierKept},
      {"second run of the day with a whole archive of an incomplete backup", "", {{"Dir2", "MISSING"}},
       {"Direktorij MISSING ne postoji.", "Backup nije kompletan: prethodna arhiva je sačuvana kao KEPT.", kept},
       "Backup nije kompletan: prethodna arhiva je sačuvana kao KEPT.", Made::BothKept},
      {"ERRORLEVEL set in the environment", "[winrar]\r\nexit=5\r\n", {},
       {"Arhiver je završio s greškom (kod 5).", kept}, "Arhiver je završio s greškom (kod 5).", Made::Whole,
       false, 'P', {{"ERRORLEVEL", "0"}}},
      {"code files of an earlier run held open", "[winrar]\r\nexit=5\r\n", {},
       {"Radna datoteka PROG\\outcode.ooo se ne može obrisati (greška 32). Podaci nisu pakirani.", kept},
       "Radna datoteka PROG\\outcode.ooo se ne može obrisati (greška 32). Podaci nisu pakirani.", Made::TodaysKept,
       false, 'P', {}, Fault::HeldCodeFiles},
      {"a folder where the packing's code file goes", "", {},
       {"Na mjestu radne datoteke PROG\\outcode.ooo je direktorij. Podaci nisu pakirani.", kept},
       "Na mjestu radne datoteke PROG\\outcode.ooo je direktorij. Podaci nisu pakirani.", Made::None, false, 'P',
       {}, Fault::CodeFileFolder},
      {"a name that climbs out of the target", "", {{"Nazivbck", "..\\canary"}, {"Pokreni", "PROG\\post.bat"}},
       {"Naziv backupa ..\\canary izlazi iz odredišta. Podaci nisu pakirani.", kept},
       "Naziv backupa ..\\canary izlazi iz odredišta. Podaci nisu pakirani.", Made::None, false, 'P', {},
       Fault::Canary, "", "canary"},
      {"a name too long for a file name", "", {{"Nazivbck", std::string(10240, 'x')}},
       {"se ne može predati arhiveru (putanja je preduga). Podaci nisu pakirani.", kept}, "", Made::None, false,
       'P', {}, Fault::None, "putanja je preduga", "Backup"},
      {"a name too long for the batch line", "", {{"Nazivbck", deep}},
       {"se ne može predati arhiveru (putanja je preduga). Podaci nisu pakirani.", kept}, "", Made::None, false,
       'P', {}, Fault::None, "putanja je preduga", "Backup"},
      {"a packing batch the shell cannot start", "", {},
       {"Pakiranje nije pokrenuto: cStart.bat se ne može pokrenuti (greška 193).", kept},
       "Pakiranje nije pokrenuto: cStart.bat se ne može pokrenuti (greška 193).", Made::None, false, 'P', {},
       Fault::BadHstart},
      {"the day's earlier archive held open", "", {},
       {"Arhiva ARCHIVE se ne može preimenovati (greška 32). Podaci nisu pakirani.", kept},
       "Arhiva ARCHIVE se ne može preimenovati (greška 32). Podaci nisu pakirani.", Made::TodaysKept, false, 'P',
       {}, Fault::HeldArchive},
      {"a listing batch that cannot be written", "", {},
       {"Nemogu napraviti cStart1.bat u PROG. Podaci nisu pakirani.", kept},
       "Nemogu napraviti cStart1.bat u PROG. Podaci nisu pakirani.", Made::None, false, 'P', {},
       Fault::ListingBatchFolder},
      {"an earlier night's listing held open, shared for reading", "[winrar]\r\nskip=Racuni.doc\r\n", {},
       {"Radna datoteka PROG\\outlist.ooo se ne može obrisati (greška 32). Podaci nisu pakirani.",
        "Ukupno datoteka u backupu: 0", kept},
       "Radna datoteka PROG\\outlist.ooo se ne može obrisati (greška 32). Podaci nisu pakirani.", Made::None,
       false, 'P', {}, Fault::HeldListing},
      {"an earlier night's listing held open, shared with nobody", "[winrar]\r\nskip=Racuni.doc\r\n", {},
       {"Radna datoteka PROG\\outlist.ooo se ne može obrisati (greška 32). Podaci nisu pakirani.",
        "Ukupno datoteka u backupu: 0", kept},
       "Radna datoteka PROG\\outlist.ooo se ne može obrisati (greška 32). Podaci nisu pakirani.", Made::None,
       false, 'P', {}, Fault::LockedListing},
      {"a name with no room for its kept names", "", {{"Nazivbck", std::string(240, 'k')}},
       {"kkk.rar se ne može predati arhiveru (putanja je preduga). Podaci nisu pakirani.", kept}, "", Made::None,
       false, 'P', {}, Fault::OnlyTheReport, "putanja je preduga", "Backup"},
      {"a name with a character no file name holds", "", {{"Nazivbck", "x\" & rem \""}},
       {"Naziv backupa x\" & rem \" nije ispravan naziv datoteke. Podaci nisu pakirani.", kept},
       "Naziv backupa x\" & rem \" nije ispravan naziv datoteke. Podaci nisu pakirani.", Made::None, false, 'P',
       {}, Fault::OnlyTheReport, "nije ispravan naziv datoteke", "Backup"},
      {"a name with an empty last part", "", {{"Nazivbck", "Backup_DDMMGG\\"}},
       {"Naziv backupa Backup_" + std::string(e2e::kDate) + "\\ nije ispravan naziv datoteke. Podaci nisu pakirani.",
        kept},
       "Naziv backupa Backup_" + std::string(e2e::kDate) + "\\ nije ispravan naziv datoteke. Podaci nisu pakirani.",
       Made::None, false, 'P', {}, Fault::OnlyTheReport, "nije ispravan naziv datoteke", "Backup"},
      {"a folder under the day's report's name", "", {},
       {"Na mjestu izvještaja REPORT je direktorij. Izvještaj je zapisan u BESIDE.", rotated},
       "Na mjestu izvještaja REPORT je direktorij. Izvještaj je zapisan u BESIDE.", Made::Whole, false, 'D', {},
       Fault::ReportFolder, "", "", true, true},
      {"a folder where the day's earlier report is set aside", "", {{"Dir1", "MISSING"}},
       {"Direktorij MISSING ne postoji.", putBack, kept}, putBack, Made::EarlierKept, false, 'P', {},
       Fault::AsideFolder},
      {"an earlier night's list file held open", "", {},
       {"Radna datoteka PROG\\listfile.ooo se ne može zapisati (greška 32). Podaci nisu pakirani.", kept},
       "Radna datoteka PROG\\listfile.ooo se ne može zapisati (greška 32). Podaci nisu pakirani.", Made::None,
       false, 'P', {}, Fault::HeldListFile},
      {"a file the archiver cannot read beside a longer name", "", {},
       {"Ukupno datoteka za backup: 5", "Popis datoteka koje NISU u backupu (1).",
        "<font color=\"#CC0000\">SRC\\Firma\\ugovor.doc</font>", kept},
       "", Made::Whole, false, 'P', {}, Fault::HeldSourceFile, "", "", false, false, 4},
      {"names with letters Windows-1250 lacks", "", {},
       {"Datoteka SRC\\Firma\\Bj?rn.doc se ne može spremiti: naziv ima znakove izvan Windows-1250 (U+00F8).",
        "Direktorij SRC\\Firma\\Bj?rn se ne može spremiti: naziv ima znakove izvan Windows-1250 (U+00F8); "
        "datoteke u njemu (1) nisu spremljene.",
        "Popis datoteka koje NISU u backupu (2).", kept},
       "Datoteka SRC\\Firma\\Bj?rn.doc se ne može spremiti: naziv ima znakove izvan Windows-1250 (U+00F8).",
       Made::Whole, false, 'P', {}, Fault::UnnamedNames, "", "",
       false, false, 4},
      {"the program folder in a source folder", "", {{"Dir2", "PROG"}, {"Brisidani", "60"}},
       {"Popis datoteka koje NISU u backupu (0).", ">> Nema starih backupa za brisanje."}, "", Made::Whole, false,
       'D', {}, Fault::ProgramInSource, "Broj NEISPRAVNIH datoteka u backupu :0"},
      {"the archiver's log held open", "", {{"Brisidani", "60"}},
       {"Popis datoteka koje NISU u backupu (0).", ">> Nema starih backupa za brisanje."},
       "Radna datoteka PROG\\outlog.ooo se ne moze obrisati (greska 32); program je ne cita, backup ide dalje.",
       Made::Whole, false, 'D', {}, Fault::HeldArchiverLog, "Broj NEISPRAVNIH datoteka u backupu :0"},
      {"a folder at the archive's name", "", {},
       {"Na mjestu arhive ARCHIVE je direktorij. Podaci nisu pakirani.", kept},
       "Na mjestu arhive ARCHIVE je direktorij. Podaci nisu pakirani.", Made::None, false, 'P', {},
       Fault::ArchiveFolder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    peers.smtp.Clear();
    peers.http.Clear();
    ProgramDir p;
    p.AddSources({{"Firma\\Promet.dbf", std::string(300, 'p')}, {"Firma\\Racuni.doc", std::string(300, 'r')}});
    const std::string base =
        p.Target() + "\\" +
        (!c.reportBase.empty() ? c.reportBase : Dated(c.keys.count("Nazivbck") ? c.keys.at("Nazivbck") : "Backup_DDMMGG"));
    const std::string archive = base + ".rar", named = base + ".html", dayReport = base + (c.beside ? "-2.html" : ".html");
    const std::string keptBase = base + ".ranije-" + e2e::kDate + "-100000";
    auto fill = [&](std::string text) {
      for (const auto& [mark, value] : {std::pair<std::string, std::string>{"MISSING", p.base() / "nema"},
                                        {"REPORT", named}, {"BESIDE", dayReport}, {"PROG", p.path()}, {"ARCHIVE", archive},
                                        {"KEPT", keptBase + ".rar"}, {"SRC", p.Source()}})
        if (size_t at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), value);
      return text;
    };
    Keys keys = MailKeys(peers.smtp, {{"Brisistari", "D"}, {"Brisidani", "30"}, {"Trelvanka", "4711"}});
    for (const auto& [k, v] : c.keys) keys[k] = fill(v);
    p.WriteIni(keys);
    if (!c.standin.empty()) p.StandinControls(c.standin);
    CreateDirectoryW(kit::Wide(p.Target()).c_str(), nullptr);
    const std::vector<std::string> older = {p.Target() + "\\Backup_230126.rar", p.Target() + "\\Backup_020326.rar"};
    testsupport::WriteFile(older[0], "old");
    testsupport::WriteFile(older[1], "recent");
    e2e::SetAge(older[0], 40);
    e2e::SetAge(older[1], 2);
    if (c.archive == Made::TodaysKept) testsupport::WriteFile(archive, "today's archive");
    // The day's earlier run: its archive, report and zip (none for an undated name's
    // archive of an earlier day).
    const bool earlier = c.archive == Made::EarlierKept || c.archive == Made::BothKept;
    const bool earlierZip = earlier && base == p.Target() + "\\Backup_" + e2e::kDate;
    if (earlier) {
      testsupport::WriteFile(archive, "earlier archive");
      testsupport::WriteFile(named, "<p>earlier report</p>");
      e2e::SetAge(archive, 0);
      if (earlierZip) testsupport::WriteFile(Zip(p), "earlier zip");
    }
    std::vector<HANDLE> held;
    auto hold = [&](const std::string& file, DWORD share) {
      held.push_back(CreateFileW(kit::Wide(file).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr));
      ASSERT_NE(held.back(), INVALID_HANDLE_VALUE) << file;
    };
    if (c.holdReport) {
      testsupport::WriteFile(Report(p), "yesterday");
      hold(Report(p), 0);
    }
    if (c.fault == Fault::HeldCodeFiles) {
      for (const char* f : {"outcode.ooo", "listcode.ooo"}) {
        testsupport::WriteFile(p / f, "0 \r\n");
        hold(p / f, FILE_SHARE_READ);
      }
    }
    if (c.fault == Fault::HeldListing || c.fault == Fault::LockedListing) {
      // Every selected file, as the lister prints it.
      const std::string src = p.Source();
      std::string listing;
      for (const char* f : {"Firma\\Promet.dbf", "Firma\\Racuni.doc"})
        listing += src.substr(0, 1) + "_" + src.substr(2) + "\\" + f + "\r\n";
      testsupport::WriteFile(p / "outlist.ooo", listing);
      hold(p / "outlist.ooo", c.fault == Fault::HeldListing ? FILE_SHARE_READ : 0);
    }
    if (c.fault == Fault::HeldListFile) {
      testsupport::WriteFile(p / "listfile.ooo", "\"" + p.Source() + "\\Firma\\Promet.dbf\"\r\n");
      hold(p / "listfile.ooo", FILE_SHARE_READ);
    }
    if (c.fault == Fault::HeldArchive) hold(archive, FILE_SHARE_READ);
    if (c.fault == Fault::HeldSourceFile) {
      p.AddSources({{"Firma\\ugovor.doc", "ugovor"}, {"Firma\\ugovor.docx", "ugovor x"},
                    {"Firma\\Café Müller ß.doc", "cafe"}});
      hold(p.Source() + "\\Firma\\ugovor.doc", 0);
    }
    if (c.fault == Fault::UnnamedNames) AddBjorn(p);
    if (c.fault == Fault::ProgramInSource)
      for (const char* f : {"winrar.end", "rar.end", "cStart.bat", "cStart1.bat", "OLDbackup.log"})
        testsupport::WriteFile(p / f, "Kraj \r\n");
    if (c.fault == Fault::HeldArchiverLog) {
      testsupport::WriteFile(p / "outlog.ooo", "an earlier night's log");
      hold(p / "outlog.ooo", FILE_SHARE_READ);
    }
    if (c.fault == Fault::ArchiveFolder) {
      CreateDirectoryW(kit::Wide(archive).c_str(), nullptr);
      testsupport::WriteFile(archive + "\\keep.txt", "kept");
    }
    if (c.fault == Fault::BadHstart) testsupport::WriteFile(p / "hstart.exe", "not a program");
    if (c.fault == Fault::ListingBatchFolder) CreateDirectoryW(kit::Wide(p / "cStart1.bat").c_str(), nullptr);
    if (c.fault == Fault::CodeFileFolder) {
      CreateDirectoryW(kit::Wide(p / "outcode.ooo").c_str(), nullptr);
      testsupport::WriteFile(p / "outcode.ooo\\keep.txt", "kept");
    }
    const std::string folder = c.fault == Fault::ReportFolder ? named : named + ".ooo";
    if (c.fault == Fault::ReportFolder || c.fault == Fault::AsideFolder) {
      CreateDirectoryW(kit::Wide(folder).c_str(), nullptr);
      testsupport::WriteFile(folder + "\\keep.txt", "kept");
    }
    const std::string above = p.base() / "canary";
    if (c.fault == Fault::Canary) {
      testsupport::WriteFile(p / "post.bat", "@echo %~1>\"%~dp0post.txt\"\r\n");
      testsupport::WriteFile(above + ".rar", "not ours");
      testsupport::WriteFile(above + ".html", "not ours either");
    }
    const std::set<std::string> besideTarget = testsupport::Entries(p.base().path());
    std::map<std::string, std::string> env = peers.Hosts();
    env.insert(c.env.begin(), c.env.end());
    e2e::Outcome out = p.Run("START", env);
    for (HANDLE h : held) CloseHandle(h);
    ASSERT_EQ(out.exitCode, 0);

    if (c.good) {
      EXPECT_FALSE(testsupport::FileExists(older[0]));
    } else {
      EXPECT_EQ(testsupport::ReadFile(older[0]), "old");
    }
    EXPECT_EQ(testsupport::ReadFile(older[1]), "recent");
    if (c.fault == Fault::CodeFileFolder) {
      EXPECT_EQ(testsupport::ReadFile(p / "outcode.ooo\\keep.txt"), "kept");
    }
    if (c.fault == Fault::ReportFolder || c.fault == Fault::AsideFolder) {
      // The folder stays where it is, with what it holds, and nothing else takes a kept name.
      EXPECT_EQ(testsupport::ReadFile(folder + "\\keep.txt"), "kept");
      EXPECT_EQ(e2e::Unix("ls " + e2e::UnixPath(p.Target()) + " | grep -c ranije"), "0\n");
    }
    if (c.fault == Fault::Canary) {
      EXPECT_EQ(testsupport::ReadFile(above + ".rar"), "not ours");
      EXPECT_EQ(testsupport::ReadFile(above + ".html"), "not ours either");
      // Nothing else of the run beside the target: the program folder, the tree, the target.
      EXPECT_EQ(e2e::Unix("ls " + e2e::UnixPath(p.base().path()) + " | grep -c canary"), "2\n");
      // The post-run program is not handed a name outside the target.
      EXPECT_TRUE(p.LogHas("Program " + (p / "post.bat") + " nije pokrenut. Naziv backupa ..\\canary izlazi iz odredišta."))
          << testsupport::ReadFile(p / "backup.log");
      EXPECT_FALSE(testsupport::FileExists(p / "post.txt"));
    }
    if (c.fault == Fault::OnlyTheReport) {
      EXPECT_EQ(testsupport::ReadFile(older[0]), "old");
      EXPECT_EQ(testsupport::ReadFile(older[1]), "recent");
      EXPECT_EQ(testsupport::Entries(p.Target()),
                (std::set<std::string>{"Backup.html", "Backup_020326.rar", "Backup_230126.rar",
                                       "Log_" + std::string(e2e::kDate) + ".zip"}));
      EXPECT_EQ(testsupport::Entries(p.base().path()), besideTarget);
    }
    std::string report = e2e::Text(dayReport);
    for (const std::string& line : c.says) EXPECT_TRUE(Has(report, fill(line))) << fill(line) << "\n" << report;
    // A refusal says only its own cause, and nothing of the target was renamed for it.
    if (Has(c.logs, "Podaci nisu pakirani.")) {
      for (const char* second : {"Arhiva nije napravljena.", "Arhiva je prazna.", "preimenovana", "vraćena"})
        EXPECT_FALSE(Has(report, second)) << second;
    }
    if (c.fault == Fault::ArchiveFolder) {
      EXPECT_EQ(testsupport::ReadFile(archive + "\\keep.txt"), "kept");
      EXPECT_FALSE(Has(report, "Ukupna veličina arhive"));  // a folder is no archive of any size
    }
    if (c.fault == Fault::ProgramInSource) {
      // The program's own files are not packed; what the user keeps there is.
      const std::vector<std::string> names = e2e::ArchiveNames(archive);
      for (const char* own : {"winrar.end", "rar.end", "cStart.bat", "cStart1.bat", "backup.log", "OLDbackup.log",
                              "outcode.ooo", "listfile.ooo"})
        EXPECT_FALSE(std::any_of(names.begin(), names.end(), [&](const std::string& n) {
          return kit::EqualNoCase(n.substr(n.rfind('/') + 1), own);
        })) << own;
      EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const std::string& n) { return Has(n, "/Backup.ini"); }));
    }
    if (c.good) {
      EXPECT_FALSE(Has(report, "Backup nije kompletan")) << report;
    }
    if (!c.logs.empty()) {
      EXPECT_TRUE(p.LogHas(fill(c.logs))) << testsupport::ReadFile(p / "backup.log");
    }
    const std::string bsdtar = e2e::Unix("bsdtar -tf " + e2e::UnixPath(archive) + " >/dev/null");
    switch (c.archive) {
      case Made::Whole:
      case Made::BothKept:
        if (c.fault != Fault::ProgramInSource) {
          EXPECT_EQ(e2e::ArchiveNames(archive).size(), c.names);
        }
        EXPECT_EQ(bsdtar, "");
        break;
      case Made::Truncated:
        EXPECT_EQ(e2e::ArchiveNames(archive).size(), 2u);
        EXPECT_TRUE(Has(bsdtar, "Truncated input file")) << bsdtar;
        break;
      case Made::None:
        EXPECT_EQ(testsupport::FileExists(archive), c.fault == Fault::ArchiveFolder);
        break;
      case Made::TodaysKept:
        EXPECT_EQ(testsupport::ReadFile(archive), "today's archive");
        EXPECT_EQ(e2e::Unix("ls " + e2e::UnixPath(p.Target()) + " | grep -c ranije"), "0\n");
        break;
      case Made::EarlierKept:
        EXPECT_EQ(testsupport::ReadFile(archive), "earlier archive");
        EXPECT_EQ(report.rfind("<p>earlier report</p>", 0), 0u) << report;
        if (earlierZip) {
          EXPECT_EQ(testsupport::ReadFile(Zip(p)), "earlier zip");
        }
        EXPECT_FALSE(testsupport::FileExists(keptBase + ".rar"));
        break;
    }
    if (c.fault == Fault::UnnamedNames) {
      // Bjorn.doc is packed as itself; nothing else went in under its name.
      EXPECT_EQ(e2e::Unix("bsdtar -xOf " + e2e::UnixPath(archive) + " '" + Stored(p, "Firma\\Bjorn.doc") + "'"),
                "bjorn");
      EXPECT_EQ(e2e::Unix("bsdtar -xOf " + e2e::UnixPath(archive) + " '" + Stored(p, "Firma\\Bjorn\\x.doc") + "'"),
                "x");
    }
    if (c.archive == Made::BothKept) {
      EXPECT_EQ(testsupport::ReadFile(keptBase + ".rar"), "earlier archive");
      EXPECT_EQ(testsupport::ReadFile(keptBase + ".html"), "<p>earlier report</p>");
      EXPECT_EQ(testsupport::ReadFile(keptBase + ".zip"), "earlier zip");
      EXPECT_FALSE(Has(report, "earlier report"));
      EXPECT_TRUE(Has(e2e::Unix("unzip -t " + e2e::UnixPath(Zip(p))), "No errors detected"));
    }
    // Nothing of the run is left aside in the target.
    EXPECT_EQ(testsupport::FileExists(named + ".ooo"), c.fault == Fault::AsideFolder);

    // The report mail goes (the last one: a missing DBF file is mailed at once before it),
    // marked urgent unless the backup is good.
    std::vector<peers::Record> mails = peers.smtp.Records("received", "begin");
    ASSERT_FALSE(mails.empty());
    // The zip of the report, wherever the report was written, is attached.
    EXPECT_EQ(mails.back().Get("attachment_name"), std::string("Log_") + e2e::kDate + ".zip");
    EXPECT_FALSE(Has(mails.back().Get("body"), "Mail nema priloga: zip izvje"));
    EXPECT_EQ(Has(mails.back().Get("header:X-Priority"), "Highest"), c.notice != 'D');
    // The mail's HTML carries Croatian letters as character references: the text up to the first.
    const std::string cause = fill(c.mails.empty() ? c.logs : c.mails);
    const std::string plain = cause.substr(0, std::find_if(cause.begin(), cause.end(), [](char ch) {
                                                return static_cast<unsigned char>(ch) >= 0x80;
                                              }) - cause.begin());
    if (plain.size() >= 6) {
      EXPECT_TRUE(Has(mails.back().Get("body"), plain)) << plain;
    }
    bool notice = false;
    for (const peers::Record& r : peers.http.Records("requests", "request"))
      if (Has(r.Get("request"), "bcksend.cgi")) {
        notice = true;
        EXPECT_TRUE(Has(r.Get("request"), std::string("&") + c.notice + " ")) << r.Get("request");
      }
    EXPECT_TRUE(notice);
  }
}

// The target's file times lag the program's clock by more than the age limit (a file
// server with a wrong clock): the run's own archive, report and zip look old, and stay.
TEST(ArchiveRun, RotationNeverTakesTheRunsOwnFiles) {
  ProgramDir p;
  p.AddSources({{"Firma\\Promet.dbf", "dbf"}});
  p.WriteIni({{"Brisistari", "D"}, {"Brisidani", "3"}});
  // The program's clock five days ahead of the file system's.
  SYSTEMTIME now;
  GetLocalTime(&now);
  FILETIME ft;
  SystemTimeToFileTime(&now, &ft);
  ULARGE_INTEGER t{{ft.dwLowDateTime, ft.dwHighDateTime}};
  t.QuadPart += 5ULL * 24 * 3600 * 10000000ULL;
  ft = {t.LowPart, t.HighPart};
  SYSTEMTIME ahead;
  FileTimeToSystemTime(&ft, &ahead);
  char clock[32], date[8];
  std::snprintf(clock, sizeof clock, "%04d-%02d-%02d 10:00:00", ahead.wYear, ahead.wMonth, ahead.wDay);
  std::snprintf(date, sizeof date, "%02d%02d%02d", ahead.wDay, ahead.wMonth, ahead.wYear % 100);
  ASSERT_EQ(p.Run("START", {{"BACKUP_TEST_CLOCK", clock}}).exitCode, 0);
  const std::string base = p.Target() + "\\Backup_" + date;
  EXPECT_EQ(e2e::ArchiveNames(base + ".rar").size(), 1u);
  const std::string report = e2e::Text(base + ".html");
  EXPECT_TRUE(Has(report, ">> Nema starih backupa za brisanje.")) << report;
  EXPECT_TRUE(Has(e2e::Unix("unzip -l " + e2e::UnixPath(p.Target() + "\\Log_" + date + ".zip")),
                  std::string("Backup_") + date + ".html"));
}

// A target on a drive that is not there: the report beside the fallback archive holds the
// run's lines from its date line on, with the unreachable target in red.
TEST(ArchiveRun, TheReportOfAnAbsentTargetStartsInTheFallbackFolder) {
  ProgramDir p;
  p.AddSources({{"Firma\\Promet.dbf", "dbf"}});
  p.WriteIni({{"Odrediste", "Q:\\nema\\Backup"}});
  ASSERT_EQ(p.Run("START").exitCode, 0);
  const std::string tmp = p / "backup.tmp";
  const std::string report = e2e::Text(tmp + "\\Backup_" + e2e::kDate + ".html");
  const size_t date = report.find("Datum: 04.03.26");
  const size_t red = report.find("<font color=\"#CC0000\">Backup nije napravljen jer odredište Q:\\nema\\Backup\\Backup_" +
                                 std::string(e2e::kDate) + ".rar nije dostupno!</font>");
  const size_t where = report.find("Arhiva se sprema u direktorij " + tmp + ".");
  EXPECT_LT(date, red) << report;
  EXPECT_LT(red, where) << report;
  EXPECT_NE(where, std::string::npos);
  EXPECT_EQ(e2e::ArchiveNames(tmp + "\\Backup_" + e2e::kDate + ".rar").size(), 1u);
}

// No target set: nothing is written or deleted in the drive's root; the run falls back to
// backup.tmp as for a target that is not there, says why in red and mails at once.
TEST(ArchiveRun, AnEmptyTargetIsNoTarget) {
  Peers peers;
  ASSERT_TRUE(peers.Started());
  ProgramDir p;
  p.AddSources({{"Firma\\Promet.dbf", "dbf"}});
  p.WriteIni(MailKeys(peers.smtp, {{"Odrediste", ""}, {"Brisistari", "D"}, {"Brisidani", "30"}}));
  // Not the program's: an old archive in the root of the drive the program runs from.
  const std::string canary = "C:\\canary_" + std::to_string(GetCurrentProcessId()) + "_old.rar";
  testsupport::WriteFile(canary, "not ours");
  e2e::SetAge(canary, 400);
  e2e::Outcome out = p.Run("START", peers.Hosts());
  const std::string canaryText = testsupport::ReadFile(canary);
  DeleteFileW(kit::Wide(canary).c_str());
  ASSERT_EQ(out.exitCode, 0);
  EXPECT_EQ(canaryText, "not ours");
  for (const std::string& name : {"Backup_" + std::string(e2e::kDate) + ".rar", "Backup_" + std::string(e2e::kDate) + ".html",
                                  "Log_" + std::string(e2e::kDate) + ".zip"})
    EXPECT_FALSE(testsupport::FileExists("C:\\" + name)) << name;

  const std::string tmp = p / "backup.tmp";
  EXPECT_EQ(e2e::ArchiveNames(tmp + "\\Backup_" + e2e::kDate + ".rar").size(), 1u);
  const std::string report = e2e::Text(tmp + "\\Backup_" + e2e::kDate + ".html");
  for (const std::string& line : {std::string("Datum: 04.03.26"),
                                  std::string("<font color=\"#CC0000\">Backup nije napravljen jer odredište nije upisano!</font>"),
                                  "Arhiva se sprema u direktorij " + tmp + ".",
                                  std::string(" >> Stari backup nije obrisan jer zadnji backup nije kompletan.")})
    EXPECT_TRUE(Has(report, line)) << line << "\n" << report;
  EXPECT_TRUE(p.LogHas("Backup nije napravljen jer odredište nije upisano!"));
  std::vector<peers::Record> mails = peers.smtp.Records("received", "begin");
  ASSERT_EQ(mails.size(), 1u);  // the error mail at once; no report mail after it
  EXPECT_TRUE(Has(mails[0].Get("body"), "upisano")) << mails[0].Get("body");
}

// The program is killed while it packs (a service restart) and started again at once: the
// new run ends the orphaned archiver, which still holds the list file, before it writes any
// work file, and makes a whole backup.
TEST(ArchiveRun, ARestartRightAfterAKillDuringPackingMakesAWholeBackup) {
  ProgramDir p;
  p.AddSources({{"Firma\\Promet.dbf", "dbf"}, {"Firma\\Racuni.doc", "doc"}});
  p.WriteIni({});
  p.StandinControls("[winrar]\r\nhang=1\r\n");
  ASSERT_TRUE(KilledWhilePacking(p));
  p.StandinControls("");
  e2e::Outcome out = p.Run("START");
  ASSERT_EQ(out.exitCode, 0);
  EXPECT_TRUE(out.boxes.empty()) << out.boxes.front().text;
  EXPECT_EQ(e2e::ArchiveNames(Archive(p)).size(), 2u);
  const std::string report = e2e::Text(Report(p));
  EXPECT_TRUE(Has(report, "Popis datoteka koje NISU u backupu (0).")) << report;
  EXPECT_TRUE(Has(report, "Winrar:Nema grešaka")) << report;
  EXPECT_FALSE(p.LogHas("Ne mogu obrisati listfile.ooo"));
}

// A run was ended while it held the day's earlier report aside: the next run keeps that
// report under the name of the kept archive it describes (the ended run renamed it in the
// target step and said so in its report), else with the archive at its name, makes its own
// backup and keeps the ended run's lines.
TEST(ArchiveRun, AReportLeftAsideByAnEndedRunIsKept) {
  for (bool keptArchive : {false, true}) {
    SCOPED_TRACE(keptArchive ? "with the kept archive" : "no kept archive");
    ProgramDir p;
    p.AddSources({{"Firma\\Promet.dbf", "dbf"}});
    p.WriteIni({});
    CreateDirectoryW(kit::Wide(p.Target()).c_str(), nullptr);
    const std::string base = p.Target() + "\\Backup_" + e2e::kDate + ".ranije-" + e2e::kDate;
    testsupport::WriteFile(Archive(p), "archive of the ended run");
    testsupport::WriteFile(Report(p), "<p>report of the ended run</p>\r\n" +
                                          (keptArchive ? "Datoteka " + Archive(p) + " je preimenovana u " + base +
                                                             "-093000.rar dok se ne napravi nova arhiva. </p>\r\n"
                                                       : std::string()));
    testsupport::WriteFile(Report(p) + ".ooo", "<p>earlier report</p>");
    e2e::SetAge(Report(p) + ".ooo", 0);
    if (keptArchive) testsupport::WriteFile(base + "-093000.rar", "earlier archive");
    ASSERT_EQ(p.Run("START").exitCode, 0);
    if (keptArchive) {
      EXPECT_EQ(testsupport::ReadFile(base + "-093000.html"), "<p>earlier report</p>");
      EXPECT_EQ(testsupport::ReadFile(base + "-093000.rar"), "earlier archive");
    }
    EXPECT_EQ(e2e::ArchiveNames(Archive(p)).size(), 1u);
    const std::string report = e2e::Text(Report(p));
    EXPECT_TRUE(Has(report, "report of the ended run")) << report;
    EXPECT_TRUE(Has(report, "je obrisana: nova arhiva je ispravna.")) << report;
    EXPECT_FALSE(testsupport::FileExists(Report(p) + ".ooo"));
  }
}

// A run killed while it packs, after it set the day's earlier archive aside: the next run,
// good or not, keeps the killed run's report lines in the day's report and its zip (one head,
// one end), and the kept earlier archive has its own report beside it.
TEST(ArchiveRun, AKilledRunsReportLinesAreKept) {
  struct Next {
    const char* name;
    const char* standin;
    bool copy;
  };
  for (const Next& n : {Next{"good", "", false}, Next{"exit 5", "[winrar]\r\nexit=5\r\n", false},
                        Next{"copy run", "", true}}) {
    SCOPED_TRACE(n.name);
    const char* next = n.standin;
    ProgramDir p;
    p.AddSources({{"Firma\\Promet.dbf", "dbf"}});
    p.WriteIni({});
    ASSERT_EQ(p.Run("START").exitCode, 0);
    const std::string first = testsupport::ReadFile(Report(p));
    ASSERT_TRUE(KilledWhilePacking(p));
    std::string kept;
    for (const std::string& name : testsupport::Entries(p.Target()))
      if (Has(name, ".ranije-") && Has(name, ".rar")) kept = p.Target() + "\\" + name;
    ASSERT_FALSE(kept.empty());
    const std::string renamed =
        "Datoteka " + Archive(p) + " je preimenovana u " + kept + " dok se ne napravi nova arhiva.";
    ASSERT_TRUE(Has(e2e::Text(Report(p)), renamed));
    p.StandinControls(next);
    if (n.copy) p.WriteIni({{"Kopiranje", "D"}});
    ASSERT_EQ(p.Run("START").exitCode, 0);

    const std::string report = e2e::Text(Report(p));
    EXPECT_TRUE(Has(report, renamed)) << report;
    EXPECT_EQ(Count(report, "<BODY>"), 1u) << report;
    EXPECT_EQ(report.find("</BODY></HTML>"), report.size() - 14) << report;
    // A copy run leaves the kept archive and the earlier report set aside to the next
    // archive run.
    if (n.copy) continue;
    EXPECT_TRUE(Has(e2e::Unix("unzip -p " + e2e::UnixPath(Zip(p))), renamed));
    EXPECT_EQ(testsupport::ReadFile(kept.substr(0, kept.size() - 4) + ".html"), first);
    EXPECT_FALSE(testsupport::FileExists(Report(p) + ".ooo"));
  }
}

// Another program holds the day's report open, sharing reading, through a second run of the
// day that keeps the earlier archive (a source folder is missing): the kept archive takes a
// copy of its report, and the next night, with the holder gone, leaves it there.
TEST(ArchiveRun, AHeldReportStaysWithTheArchiveItDescribes) {
  ProgramDir p;
  p.AddSources({{"Firma\\Promet.dbf", "dbf"}});
  p.WriteIni({});
  ASSERT_EQ(p.Run("START").exitCode, 0);
  const std::string first = testsupport::ReadFile(Report(p));
  HANDLE held = CreateFileW(kit::Wide(Report(p)).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                            nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  p.WriteIni({{"Dir2", p.base() / "nema"}});
  ASSERT_EQ(p.Run("START").exitCode, 0);
  CloseHandle(held);
  std::string kept;
  for (const std::string& name : testsupport::Entries(p.Target()))
    if (Has(name, ".ranije-") && Has(name, ".rar")) kept = p.Target() + "\\" + name.substr(0, name.size() - 4);
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(testsupport::ReadFile(kept + ".html"), first);
  EXPECT_TRUE(Has(e2e::Text(p.Target() + "\\Backup_" + e2e::kDate + "-2.html"),
                  "prethodna arhiva je sačuvana kao " + kept + ".rar."));
  p.WriteIni({});
  ASSERT_EQ(p.Run("START").exitCode, 0);
  EXPECT_EQ(testsupport::ReadFile(kept + ".html"), first);
}

// Any entry under the earlier archive's kept name counts as taken: a folder there sends the
// earlier archive to the next free name, as a file does.
TEST(ArchiveRun, AFolderUnderTheKeptNameIsTaken) {
  ProgramDir p;
  p.AddSources({{"Firma\\Promet.dbf", "dbf"}});
  p.WriteIni({{"Dir2", p.base() / "nema"}});
  CreateDirectoryW(kit::Wide(p.Target()).c_str(), nullptr);
  testsupport::WriteFile(Archive(p), "earlier archive");
  e2e::SetAge(Archive(p), 0);
  const std::string kept = p.Target() + "\\Backup_" + e2e::kDate + ".ranije-" + e2e::kDate + "-100000";
  CreateDirectoryW(kit::Wide(kept + ".rar").c_str(), nullptr);
  ASSERT_EQ(p.Run("START").exitCode, 0);
  // The backup is incomplete (a source folder is missing): both archives stay.
  EXPECT_EQ(testsupport::ReadFile(kept + "-2.rar"), "earlier archive");
  EXPECT_EQ(e2e::ArchiveNames(Archive(p)).size(), 1u);
  const std::string report = e2e::Text(Report(p));
  EXPECT_TRUE(Has(report, "prethodna arhiva je sačuvana kao " + kept + "-2.rar.")) << report;
}

// A run ended before its target step left the day's report aside while its archive kept its
// own name; an older kept archive without a report is in the target too. The next run, a bad
// one, puts the archive back and the report with it: the report is the archive's, not the
// unrelated kept archive's.
TEST(ArchiveRun, AReportLeftAsideStaysWithTheArchiveItDescribes) {
  ProgramDir p;
  p.AddSources({{"Firma\\Promet.dbf", "dbf"}});
  p.WriteIni({{"Nazivbck", "Backup"}});
  ASSERT_EQ(p.Run("START").exitCode, 0);
  const std::string archive = p.Target() + "\\Backup.rar", report = p.Target() + "\\Backup.html";
  const std::string first = testsupport::ReadFile(archive), firstReport = testsupport::ReadFile(report);
  ASSERT_FALSE(first.empty());
  // Kept three days before the real now at 04:00 (the name's stamp, whatever the test clock).
  SYSTEMTIME now;
  GetLocalTime(&now);
  FILETIME ft;
  SystemTimeToFileTime(&now, &ft);
  ULARGE_INTEGER t{{ft.dwLowDateTime, ft.dwHighDateTime}};
  t.QuadPart -= 3ULL * 24 * 3600 * 10000000;
  ft = {t.LowPart, t.HighPart};
  SYSTEMTIME kept;
  FileTimeToSystemTime(&ft, &kept);
  char stamp[16];
  std::snprintf(stamp, sizeof stamp, "%02u%02u%02u-040000", kept.wDay, kept.wMonth, kept.wYear % 100);
  const std::string older = p.Target() + "\\Backup.ranije-" + stamp;
  testsupport::WriteFile(older + ".rar", "older kept archive");
  e2e::SetAge(older + ".rar", 80);
  ASSERT_TRUE(MoveFileW(kit::Wide(report).c_str(), kit::Wide(report + ".ooo").c_str()));
  // The ended run's own report, begun before it could rename the archive.
  testsupport::WriteFile(report, "<p>ended night</p>");
  p.StandinControls("[winrar]\r\nexit=5\r\n");
  ASSERT_EQ(p.Run("START").exitCode, 0);

  EXPECT_EQ(testsupport::ReadFile(archive), first);
  const std::string joined = e2e::Text(report);
  // One head, one end: the first report's end gives way to the lines after it.
  EXPECT_EQ(joined.rfind(firstReport.substr(0, firstReport.rfind("</BODY></HTML>")) + "<p>ended night</p>", 0), 0u)
      << joined;
  EXPECT_EQ(Count(joined, "<BODY>"), 1u) << joined;
  EXPECT_EQ(joined.find("</BODY></HTML>"), joined.size() - 14) << joined;
  EXPECT_TRUE(Has(joined, "prethodna arhiva je vraćena pod naziv " + archive + ".")) << joined;
  EXPECT_EQ(testsupport::ReadFile(older + ".rar"), "older kept archive");
  EXPECT_FALSE(testsupport::FileExists(older + ".html"));
  EXPECT_FALSE(testsupport::FileExists(report + ".ooo"));
}

// An archive run, a copy run and a good archive run on one day: the good run deletes the
// first archive and its report, and the copy run's lines, which followed that report, go into
// the day's report and its zip.
TEST(ArchiveRun, ACopyRunsLinesOutliveTheArchiveTheyFollowed) {
  ProgramDir p;
  p.AddSources({{"Firma\\Promet.dbf", "dbf"}});
  p.WriteIni({});
  ASSERT_EQ(p.Run("START").exitCode, 0);
  p.WriteIni({{"Kopiranje", "D"}});
  ASSERT_EQ(p.Run("START").exitCode, 0);
  ASSERT_TRUE(Has(e2e::Text(Report(p)), "Početak KOPIRANJA podataka"));
  p.WriteIni({});
  // Every later good run of the day carries them on again, once.
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    ASSERT_EQ(p.Run("START").exitCode, 0);
    const std::string report = e2e::Text(Report(p));
    EXPECT_TRUE(Has(report, "je obrisana: nova arhiva je ispravna.")) << report;
    const size_t copy = report.find("Početak KOPIRANJA podataka");
    EXPECT_NE(copy, std::string::npos) << report;
    EXPECT_EQ(report.find("Početak KOPIRANJA podataka", copy + 1), std::string::npos) << report;
    EXPECT_LT(copy, report.find("Pokrećem pakiranje podataka")) << report;
    EXPECT_TRUE(Has(report, " Završeno kopiranje podataka")) << report;
    // One report: one head, one end.
    EXPECT_EQ(report.find("</BODY></HTML>"), report.size() - 14) << report;
    // The zipped report's bytes as written (Windows-1250).
    const std::string zipped = e2e::Unix("unzip -p " + e2e::UnixPath(Zip(p)));
    EXPECT_TRUE(Has(zipped, "Početak KOPIRANJA podataka")) << zipped;
    EXPECT_EQ(e2e::ArchiveNames(Archive(p)).size(), 1u);
  }
}

// A copy run copies Bjorn.doc as itself and never copies another file for Bjørn.doc (nor for
// the folder Bjørn): each is a named copy error.
TEST(ArchiveRun, ACopyRunNeverTakesANameForAnother) {
  ProgramDir p;
  p.AddSources({{"Firma\\Promet.dbf", "dbf"}});
  AddBjorn(p);
  p.WriteIni({{"Kopiranje", "D"}});
  ASSERT_EQ(p.Run("START").exitCode, 0);
  const std::string copies = p.Target() + p.Source().substr(2) + "\\Firma";
  EXPECT_EQ(testsupport::ReadFile(copies + "\\Bjorn.doc"), "bjorn");
  EXPECT_EQ(testsupport::ReadFile(copies + "\\Bjorn\\x.doc"), "x");
  // Listed by Linux, in UTF-8: a copy under Bjørn's name would show.
  EXPECT_EQ(e2e::Unix("ls " + e2e::UnixPath(copies)), "Bjorn\nBjorn.doc\nPromet.dbf\n");
  const std::string report = e2e::Text(Report(p));
  for (const std::string& line :
       {"Datoteka " + p.Source() + "\\Firma\\Bj?rn.doc se ne može spremiti: naziv ima znakove izvan "
        "Windows-1250 (U+00F8).",
        "Direktorij " + p.Source() + "\\Firma\\Bj?rn se ne može spremiti: naziv ima znakove izvan "
        "Windows-1250 (U+00F8); datoteke u njemu (1) nisu spremljene.",
        std::string(" Bilo je grešaka u kopiranju.")})
    EXPECT_TRUE(Has(report, line)) << line << "\n" << report;
}

// The target folder inside a source folder: what the run wrote there is never packed or
// copied again, so the archive does not grow by the earlier nights' and copies do not nest.
TEST(ArchiveRun, ATargetInsideASourceFolderIsLeftOut) {
  ProgramDir p;
  p.AddSources({{"Firma\\Promet.dbf", std::string(3000, 'p')}, {"Firma\\Racuni.doc", "r"}});
  const std::string target = p.Source() + "\\Firma\\Backup";
  const std::string says = "Direktorij " + target + " je odredište backupa: njegove datoteke su izbačene iz backupa.";
  p.WriteIni({{"Odrediste", target}, {"Nazivbck", "Backup"}});
  std::vector<long long> sizes;
  for (const char* clock : {"2026-03-04 10:00:00", "2026-03-05 10:00:00"}) {
    SCOPED_TRACE(clock);
    ASSERT_EQ(p.Run("START", {{"BACKUP_TEST_CLOCK", clock}}).exitCode, 0);
    const std::string archive = target + "\\Backup.rar";
    sizes.push_back(testsupport::FileSize(archive));
    EXPECT_EQ(Sorted(e2e::ArchiveNames(archive)),
              Sorted({Utf8(Stored(p, "Firma\\Promet.dbf")), Utf8(Stored(p, "Firma\\Racuni.doc"))}));
    const std::string report = e2e::Text(target + "\\Backup.html");
    EXPECT_TRUE(Has(report, says)) << report;
    EXPECT_TRUE(Has(report, "Popis datoteka koje NISU u backupu (0).")) << report << testsupport::ReadFile(p / "backup.log");
  }
  EXPECT_EQ(sizes[0], sizes[1]);

  // Copy mode: the copies of the first run are not copied again below themselves.
  p.WriteIni({{"Odrediste", target}, {"Kopiranje", "D"}});
  for (int night = 0; night < 2; ++night) ASSERT_EQ(p.Run("START").exitCode, 0);
  const std::string copies = target + "\\" + p.Source().substr(3) + "\\Firma";
  EXPECT_EQ(testsupport::ReadFile(copies + "\\Racuni.doc"), "r");
  EXPECT_FALSE(testsupport::FileExists(copies + "\\Backup"));
  EXPECT_TRUE(Has(e2e::Text(target + "\\Backup_" + std::string(e2e::kDate) + ".html"),
                  "Direktorij " + target + " je odredište kopiranja: njegove datoteke su izbačene iz backupa."));
}

// Copy mode onto a target that fills (a file system of 2 MB mounted at the target): the file
// that no longer fits leaves its earlier copy byte for byte and no part of a file, the report
// names it, and the file that fits replaces its earlier copy.
TEST(ArchiveRun, ACopyThatDoesNotFitLeavesTheEarlierCopyWhole) {
  ProgramDir p;
  const std::string fresh(1500 * 1024, 'n'), earlier(1500 * 1024, 'e');
  p.AddSources({{"Firma\\data.dbf", fresh}, {"Firma\\mali.doc", "new"}});
  p.WriteIni({{"Kopiranje", "D"}});
  CreateDirectoryW(kit::Wide(p.Target()).c_str(), nullptr);
  struct Mount {
    std::string at;
    ~Mount() {
      if (!at.empty()) e2e::Unix("umount " + at);
    }
  } mount;
  if (e2e::Unix("mount -t tmpfs -o size=2m tmpfs " + e2e::UnixPath(p.Target()) + " 2>&1 && echo mounted") !=
      "mounted\n")
    GTEST_SKIP() << "no small file system can be mounted here (that needs root)";
  mount.at = e2e::UnixPath(p.Target());
  const std::string folder = p.Target() + "\\" + p.Source().substr(3) + "\\Firma";
  for (size_t at = p.Target().size() + 1; at != std::string::npos; at = folder.find('\\', at + 1))
    CreateDirectoryW(kit::Wide(folder.substr(0, at)).c_str(), nullptr);
  CreateDirectoryW(kit::Wide(folder).c_str(), nullptr);
  testsupport::WriteFile(folder + "\\data.dbf", earlier);
  testsupport::WriteFile(folder + "\\mali.doc", "old");
  ASSERT_EQ(testsupport::ReadFile(folder + "\\data.dbf").size(), earlier.size());
  ASSERT_EQ(p.Run("START").exitCode, 0);

  EXPECT_TRUE(testsupport::ReadFile(folder + "\\data.dbf") == earlier);
  EXPECT_EQ(testsupport::ReadFile(folder + "\\mali.doc"), "new");
  EXPECT_EQ(testsupport::Entries(folder), (std::set<std::string>{"data.dbf", "mali.doc"}));
  const std::string report = e2e::Text(Report(p));
  const std::string failed = "Datoteka " + p.Source() + "\\Firma\\data.dbf nije kopirana (greška 112). Prethodna kopija " +
                             folder + "\\data.dbf je ostala kakva je bila.";
  EXPECT_TRUE(Has(report, failed)) << report;
  EXPECT_TRUE(p.LogHas(failed)) << testsupport::ReadFile(p / "backup.log");
  EXPECT_TRUE(Has(report, " Bilo je grešaka u kopiranju.")) << report;
}
