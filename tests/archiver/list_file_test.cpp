// The list file as the run writes it (quoted Windows-1250 paths, CR LF) and the variations
// a hand-made list has.
#include <gtest/gtest.h>

#include "list_file.h"
#include "testsupport.h"
#include "kit/text.h"

namespace archiver {
namespace {

std::vector<std::wstring> ReadAll(const std::string& bytes) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir / "list.ooo", bytes);
  ListFile list;
  DWORD error = 0;
  EXPECT_TRUE(list.Open(kit::Wide(dir / "list.ooo"), &error));
  std::vector<std::wstring> out;
  std::wstring path;
  while (list.Next(&path)) out.push_back(path);
  EXPECT_EQ(list.error(), 0u);
  return out;
}

TEST(ListFile, Lines) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::wstring> paths;
  };
  const Case cases[] = {
      {"the run's form", "\"C:\\D\\a.txt\"\r\n\"C:\\D\\b c.txt\"\r\n",
       {L"C:\\D\\a.txt", L"C:\\D\\b c.txt"}},
      // Windows-1250 bytes of the source text, read as such whatever the ANSI page.
      {"croatian", "\"C:\\čćžšđ\\ČĆŽŠĐ.txt\"\r\n", {L"C:\\čćžšđ\\ČĆŽŠĐ.txt"}},
      {"unquoted, LF, blanks around", "  C:\\a.txt \n\tC:\\b.txt\t\r\n", {L"C:\\a.txt", L"C:\\b.txt"}},
      {"blank lines", "\r\n\"C:\\a\"\r\n\r\n  \r\n\"\"\r\n\"C:\\b\"\r\n", {L"C:\\a", L"C:\\b"}},
      {"no line end at the end", "\"C:\\a\"\r\n\"C:\\b\"", {L"C:\\a", L"C:\\b"}},
      {"end mark", "\"C:\\a\"\r\n\x1a", {L"C:\\a"}},
      {"nothing after the end mark", "\"C:\\a\"\x1a\"C:\\b\"\r\n", {L"C:\\a"}},
      {"quote not closed", "\"C:\\a b\r\n", {L"C:\\a b"}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadAll(c.bytes), c.paths) << c.name;
}

TEST(ListFile, LinesAcrossTheReadChunks) {
  // Long lines and many short ones, so lines straddle the reader's 64 KiB chunks.
  std::string bytes;
  std::vector<std::wstring> want;
  for (int i = 0; i < 3000; ++i) {
    std::string p = "C:\\folder\\" + std::string(i % 97 == 0 ? 70000 : 20 + i % 13, 'x') +
                    std::to_string(i) + ".txt";
    bytes += "\"" + p + "\"\r\n";
    want.push_back(kit::Wide(p));
  }
  EXPECT_EQ(ReadAll(bytes), want);
}

TEST(ListFile, MissingListCannotBeOpened) {
  ListFile list;
  DWORD error = 0;
  EXPECT_FALSE(list.Open(L"C:\\no such folder\\list.ooo", &error));
  EXPECT_NE(error, 0u);
}

}  // namespace
}  // namespace archiver
