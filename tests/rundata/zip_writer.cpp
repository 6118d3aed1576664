// Writes the zips that zip_check.sh reads with unzip on the Linux side: a report with a
// Croatian name and an empty one. The folder comes from BACKUP_ZIP_OUT.
#include <gtest/gtest.h>

#include <windows.h>

#include "run/zip.h"
#include "testsupport.h"

namespace {

std::string OutFolder() {
  wchar_t buf[1024];
  DWORD n = GetEnvironmentVariableW(L"BACKUP_ZIP_OUT", buf, 1024);
  return n > 0 && n < 1024 ? kit::Narrow(buf) : std::string();
}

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

}  // namespace
