// Writes what the Linux side reads: the zips that zip_check.sh opens with unzip (a report
// with a Croatian name and an empty one) and a run report that report_browser.sh opens in
// a browser. The folder comes from BACKUP_ZIP_OUT.
#include <gtest/gtest.h>

#include <windows.h>

#include "fixture.h"
#include "run/check.h"
#include "run/zip.h"
#include "settings/settings.h"
#include "testsupport.h"

namespace {

// Returns an empty string when the variable is unset or has 1024 or more characters;
// GetEnvironmentVariableW then returns 0 or the size needed, and the tests stop at their ASSERT.
std::string OutFolder() {
  wchar_t buf[1024];
  DWORD n = GetEnvironmentVariableW(L"BACKUP_ZIP_OUT", buf, 1024);
  return n > 0 && n < 1024 ? kit::Narrow(buf) : std::string();
}

// Zips a report of 20000 lines with Croatian letters in both the folder and file names, and a
// zero-byte file; ZipFile must succeed for both.
TEST(ZipWriter, ReportAndEmptyFile) {
  const std::string out = OutFolder();
  ASSERT_FALSE(out.empty());
  CreateDirectoryW(kit::Wide(out).c_str(), nullptr);
  std::string report = "<HTML><BODY>\r\n";
  for (int i = 0; i < 20000; ++i)
    report += "      <div><font color=\"#0000CC\">C:\\Podaci\\čćžšđ\\datoteka_" + std::to_string(i) +
              ".dbf</font></div>\r\n";
  report += "</BODY></HTML>";
  testsupport::WriteFile(out + "\\Izvješće_141224.html", report);
  ASSERT_TRUE(run::ZipFile(out + "\\Log_141224.zip", out + "\\Izvješće_141224.html"));
  testsupport::WriteFile(out + "\\prazno.html", "");
  ASSERT_TRUE(run::ZipFile(out + "\\Log_empty.zip", out + "\\prazno.html"));
}

// The listing holds a.dbf and b.doc, so c.doc is missing and d.txt appears only in the excluded
// block.
TEST(ReportWriter, RunReport) {
  const std::string out = OutFolder();
  ASSERT_FALSE(out.empty());
  CreateDirectoryW(kit::Wide(out).c_str(), nullptr);
  fixture::Root root;
  fixture::MakeFolders(root / "prog");
  testsupport::WriteFile(root / "prog\\outlist.ooo", "C_\\Podaci\\a.dbf\r\nC_\\Podaci\\b.doc\r\n");
  auto entry = [](const std::string& path, bool included) {
    settings::FileEntry e;
    e.path = path;
    e.include = included;
    return e;
  };
  settings::State().aFileList = {entry("C:\\Podaci\\a.dbf", true), entry("C:\\Podaci\\b.doc", true),
                                 entry("C:\\Podaci\\c.doc", true), entry("C:\\Podaci\\d.txt", false)};
  run::RunInputs in = fixture::Inputs(root / "prog");
  in.sources = {"C:\\Podaci"};
  in.excludedExtensions = "txt";
  run::RunValues v;
  v.nIncludedCount = 3;
  v.listStarted = true;
  v.cTargetDir = "\\\\srv\\backup";
  v.cReportFile = out + "\\Backup_141224.html";
  // The report is opened directly, with its own title and no fixture Report, so the check stage's
  // own closing of the report is the only one.
  reporting::HTMARCH = reporting::HTML_INI(v.cReportFile, "KDX Backup log file <br>");
  fixture::RecordingProgress progress;
  ASSERT_EQ(run::CheckStage(in, v, progress), run::CheckEnd::Done);
  // The list lives in shared settings state; clearing it keeps it out of the other tests in this
  // binary.
  settings::State().aFileList.clear();
}

}  // namespace
