// The shipped backup.exe beside its test build: it holds none of the test switches' names
// and no symbol table, and a START run with every switch set names its archive by the real
// date.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "kit/text.h"
#include "programdir.h"

using e2e::ProgramDir;

namespace {

const char* const kSwitches[] = {"BACKUP_TEST_CLOCK", "BACKUP_TEST_POWEROFF", "BACKUP_TEST_PROBE_HOST",
                                 "BACKUP_TEST_UPDATE_HOST"};

std::string Shipped() { return testsupport::ProgramFolder() + "\\backup.exe"; }

bool Holds(const std::string& bytes, const std::string& part) { return bytes.find(part) != std::string::npos; }

// The bytes of a name as a wide literal of the program holds them (UTF-16LE).
std::string Utf16(const std::string& name) {
  std::string out;
  for (char c : name) out += std::string{c, '\0'};
  return out;
}

// A 32-bit field of the file; 0 past its end.
uint32_t Field32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  if (at + 4 <= bytes.size()) std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

// Today's DDMMGG of the machine's own clock.
std::string Today() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  char buf[8];
  snprintf(buf, sizeof buf, "%02d%02d%02d", st.wDay, st.wMonth, st.wYear % 100);
  return buf;
}

}  // namespace

// A program cannot read a variable whose name it does not hold; the test build holds each,
// so the search would find them.
TEST(ShippedProgram, HoldsNoNameOfATestSwitch) {
  const std::string shipped = testsupport::ReadFile(Shipped());
  const std::string test = testsupport::ReadFile(testsupport::TestBuild());
  ASSERT_GT(shipped.size(), 100000u);
  for (const char* name : kSwitches) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Holds(shipped, name));
    EXPECT_FALSE(Holds(shipped, Utf16(name)));
    EXPECT_TRUE(Holds(test, Utf16(name)));
  }
  EXPECT_FALSE(Holds(shipped, Utf16("BACKUP_TEST")));
  EXPECT_FALSE(Holds(shipped, "BACKUP_TEST"));
}

// The COFF header of a PE file names its symbol table (where it is, how many symbols): both
// are 0 in a stripped program, which then names none of its own routines.
TEST(ShippedProgram, CarriesNoSymbolTable) {
  const std::string shipped = testsupport::ReadFile(Shipped());
  const size_t header = Field32(shipped, 0x3C);
  ASSERT_EQ(shipped.substr(header, 4), std::string("PE\0\0", 4));
  EXPECT_EQ(Field32(shipped, header + 12), 0u);  // PointerToSymbolTable
  EXPECT_EQ(Field32(shipped, header + 16), 0u);  // NumberOfSymbols
  EXPECT_FALSE(Holds(shipped, "InstallTestSwitches"));
}

// The clock switch names another day; the shipped program's archive carries today's date.
// No power-off is set, so nothing can reach Windows' own (it would end the Wine prefix).
TEST(ShippedProgram, StartRunKeepsTheRealClock) {
  ProgramDir p;
  ASSERT_TRUE(CopyFileW(kit::Wide(Shipped()).c_str(), kit::Wide(p / "backup.exe").c_str(), FALSE));
  p.AddSources({{"Firma\\Promet.dbf", "dbf"}});
  p.WriteIni({{"Gasenje", "N"}});
  const std::string before = Today();
  e2e::Outcome out = p.Run("START", {{"BACKUP_TEST_CLOCK", "2001-02-03 10:00:00*1000"},
                                     {"BACKUP_TEST_POWEROFF", "accept"},
                                     {"BACKUP_TEST_PROBE_HOST", "127.0.0.1:1"},
                                     {"BACKUP_TEST_UPDATE_HOST", "127.0.0.1:1"}});
  const std::string after = Today();
  ASSERT_EQ(out.exitCode, 0);
  EXPECT_TRUE(out.boxes.empty()) << out.boxes.front().text;
  const std::string archive = p.Target() + "\\Backup_" + before + ".rar";
  const std::string late = p.Target() + "\\Backup_" + after + ".rar";  // the run passed midnight
  EXPECT_FALSE(e2e::ArchiveNames(testsupport::FileExists(archive) ? archive : late).empty());
  EXPECT_FALSE(testsupport::FileExists(p.Target() + "\\Backup_030201.rar"));
  EXPECT_FALSE(testsupport::FileExists(p.Target() + "\\Backup_" + e2e::kDate + ".rar"));
  EXPECT_TRUE(p.LogHas("[kraj rada]"));
}
