// Images and burns: a real ISO 9660 image of the inserted files (read back by xorriso and
// isoinfo in iso_read.sh), the burn writing the same image as the simulated medium, and how
// aborts, missing or changed files and bad insertions end.
#include <gtest/gtest.h>

#include <cstdint>

#include "burner_client.h"

using namespace burner;

namespace {

std::string Content(size_t size, uint32_t seed) {
  std::string bytes(size, '\0');
  for (char& c : bytes) {
    seed = seed * 1664525u + 1013904223u;
    c = static_cast<char>(seed >> 24);
  }
  return bytes;
}

struct Inserted {
  const wchar_t* folder;  // on the disc
  const wchar_t* name;
  size_t size;
};

// Croatian letters, an empty file, a file of exactly one block and one just over it, two
// names that meet in the primary tree, a long name, nested folders, a name without an
// extension and a file of a few megabytes that ends inside a block.
const Inserted kImageFiles[] = {
    {L"\\", L"Čestitka za Đurđevdan.txt", 1000},
    {L"\\", L"prazna.txt", 0},
    {L"\\", L"Šuma.txt", 2048},
    {L"\\", L"Suma.txt", 2049},
    {L"\\", L"ovo je dugo ime datoteke koje prelazi trideset znakova.txt", 10},
    {L"\\Mapa\\Podmapa\\", L"šuma žutih ćuka.bin", 300},
    {L"\\Mapa\\", L"veliki.dat", 5 * 1024 * 1024 + 123},
    {L"\\Mapa\\Podmapa\\Dublje\\", L"README", 50},
};

std::wstring Join(const std::wstring& folder, const std::wstring& discFolder,
                  const std::wstring& name) {
  std::wstring path = folder + discFolder;
  if (path.back() != L'\\') path += L'\\';
  return path + name;
}

// Writes the files under `tree` laid out as on the disc and inserts each of them.
void InsertTree(const Burner& b, const std::wstring& tree, const Inserted* files, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    std::wstring path = Join(tree, files[i].folder, files[i].name);
    MakeFolders(path.substr(0, path.find_last_of(L'\\')));
    WriteBytes(path, Content(files[i].size, static_cast<uint32_t>(i + 1)));
    EXPECT_TRUE(b.Flag(L"INSERTFILE", {std::wstring(files[i].folder), path})) << i;
  }
}

std::wstring Writer(const std::wstring& folder, const std::wstring& extra = L"") {
  return L"[Device0]\nName=SIM DVD-RW\nWriter=1\nMaxWriteSpeed=22160\nMedium=DVDR\nFolder=" +
         folder + L"\n" + extra;
}

// One small file inserted and laid out.
std::wstring PrepareOne(const Burner& b, const std::wstring& folder) {
  std::wstring file = folder + L"\\one.txt";
  WriteBytes(file, Content(5000, 7));
  b.Do(L"CLEARALL");
  EXPECT_TRUE(b.Flag(L"INSERTFILE", {std::wstring(L"\\"), file}));
  EXPECT_TRUE(b.Flag(L"PREPARE"));
  return file;
}

}  // namespace

// The image for iso_read.sh: bin\burner_iso\image.iso of the tree bin\burner_iso\files,
// and the same list burned as bin\burner_iso\burned\dev0\medium.iso.
TEST(Image, BuildsTheImageOfTheInsertedFilesAndBurnsTheSameMedium) {
  std::wstring bin = OcxPath().substr(0, OcxPath().find_last_of(L'\\'));
  const std::wstring out = bin + L"\\burner_iso";
  RemoveTree(out);
  MakeFolders(out + L"\\files");
  SettingsFile ini(TempFolder(), Writer(out + L"\\burned\\dev0"));  // both folders made by BURN
  Burner b = Burner::Create();

  b.Do(L"CLEARALL");
  InsertTree(b, out + L"\\files", kImageFiles, std::size(kImageFiles));
  // Enough long names in one folder that its directory takes several blocks in both trees.
  std::vector<std::wstring> many;
  for (int i = 0; i < 150; ++i)
    many.push_back(L"datoteka broj " + std::to_wstring(1000 + i) + L" čćžšđ ČĆŽŠĐ.txt");
  std::vector<Inserted> crowd;
  for (const std::wstring& name : many) crowd.push_back({L"\\Mnogo\\", name.c_str(), 100});
  InsertTree(b, out + L"\\files", crowd.data(), crowd.size());
  ASSERT_TRUE(b.Flag(L"PREPARE"));
  const long blocks = b.Number(L"IMAGESIZE");
  EXPECT_GT(blocks, (5 * 1024 * 1024) / 2048);

  const std::wstring image = out + L"\\image.iso";
  ASSERT_TRUE(b.Flag(L"BUILDISOIMAGE", {image}));
  std::vector<long> states = WaitIdle(b);
  ASSERT_EQ(states.back(), 0);
  EXPECT_EQ(b.Number(L"ERRORNUMBER"), 0);
  EXPECT_EQ(b.Number(L"BLOCKSWRITTEN"), blocks);
  const std::string written = ReadBytes(image);
  EXPECT_EQ(static_cast<long long>(written.size()), 2048LL * blocks);
  EXPECT_EQ(written.substr(16 * 2048 + 1, 5), "CD001");

  b.Do(L"SELECTDEVICE", {0L});
  b.Do(L"SETDEVICESPEED", {0L, 0L});
  ASSERT_TRUE(b.Flag(L"TESTUNITREADY"));
  ASSERT_TRUE(b.Flag(L"BURN"));
  EXPECT_EQ(b.Number(L"IMAGESIZE"), blocks);
  ASSERT_EQ(WaitIdle(b).back(), 0);
  EXPECT_EQ(b.Number(L"ERRORNUMBER"), 0);
  EXPECT_EQ(b.Number(L"BLOCKSWRITTEN"), blocks);
  EXPECT_TRUE(ReadBytes(out + L"\\burned\\dev0\\medium.iso") == written)
      << "the burned medium holds the same image";
}

TEST(Image, AbortStopsImageAndBurnAndLeavesNoPartialFile) {
  const std::wstring folder = TempFolder();
  SettingsFile ini(folder, Writer(folder + L"\\dev0", L"[Control]\nHold=1\n"));
  struct Case {
    const wchar_t* what;
    bool burn;
  } cases[] = {{L"image", false}, {L"burn", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Burner b = Burner::Create();
    PrepareOne(b, folder);
    const std::wstring target = c.burn ? folder + L"\\dev0\\medium.iso" : folder + L"\\held.iso";
    ASSERT_TRUE(c.burn ? b.Flag(L"BURN") : b.Flag(L"BUILDISOIMAGE", {target}));
    ASSERT_TRUE(WaitForBlocks(b));
    EXPECT_EQ(b.Number(L"STATE"), 1);
    EXPECT_TRUE(Exists(target));

    // While it runs, nothing else starts and the list stays as it is.
    struct Busy {
      const wchar_t* name;
      std::vector<Arg> args;
    } busy[] = {{L"CLEARALL", {}},
                {L"INSERTFILE", {std::wstring(L"\\"), folder + L"\\one.txt"}},
                {L"PREPARE", {}},
                {L"BUILDISOIMAGE", {folder + L"\\other.iso"}},
                {L"BURN", {}}};
    for (const Busy& call : busy) {
      EXPECT_FALSE(b.Flag(call.name, call.args)) << call.name;
      EXPECT_EQ(b.Number(L"ERRORNUMBER"), 7) << call.name;
    }
    // A tray stays shut while its medium is written.
    EXPECT_EQ(b.Flag(L"EJECTMEDIUM"), !c.burn);
    if (!c.burn) b.Do(L"LOADMEDIUM");

    b.Do(L"ABORTOPERATION");
    std::vector<long> states = WaitIdle(b);
    EXPECT_EQ(states, (std::vector<long>{1, 6, 0})) << "the abort is seen once, then idle";
    EXPECT_EQ(b.Number(L"ERRORNUMBER"), 11);
    EXPECT_FALSE(Exists(target));
  }
}

TEST(Image, AnOperationThatIgnoresAbortEndsWhenTheControlIsReleased) {
  const std::wstring folder = TempFolder();
  SettingsFile ini(folder, Writer(folder + L"\\dev0", L"[Control]\nHold=2\n"));
  {
    Burner b = Burner::Create();
    PrepareOne(b, folder);
    ASSERT_TRUE(b.Flag(L"BUILDISOIMAGE", {folder + L"\\stuck.iso"}));
    ASSERT_TRUE(WaitForBlocks(b));
    b.Do(L"ABORTOPERATION");
    EXPECT_EQ(WaitIdle(b, 20).back(), 1) << "still writing after the abort";
  }
  EXPECT_FALSE(Exists(folder + L"\\stuck.iso"));
}

TEST(Image, MissingAndChangedFilesGiveTheirErrorNumbers) {
  const std::wstring folder = TempFolder();
  SettingsFile ini(folder, Writer(folder + L"\\dev0"));
  Burner b = Burner::Create();
  const std::wstring present = folder + L"\\present.txt";
  WriteBytes(present, Content(3000, 3));

  // A missing file is not added; its error stays while the rest is written.
  b.Do(L"CLEARALL");
  EXPECT_FALSE(b.Flag(L"INSERTFILE", {std::wstring(L"\\"), folder + L"\\missing.rar"}));
  EXPECT_EQ(b.Number(L"ERRORNUMBER"), 2);
  EXPECT_TRUE(b.Flag(L"INSERTFILE", {std::wstring(L"\\"), present}));
  EXPECT_EQ(b.Number(L"ERRORNUMBER"), 2);
  ASSERT_TRUE(b.Flag(L"PREPARE"));
  const long oneFile = b.Number(L"IMAGESIZE");
  ASSERT_TRUE(b.Flag(L"BUILDISOIMAGE", {folder + L"\\partial.iso"}));
  EXPECT_EQ(WaitIdle(b).back(), 0);
  EXPECT_EQ(b.Number(L"ERRORNUMBER"), 2);
  EXPECT_TRUE(Exists(folder + L"\\partial.iso"));

  // A file gone between INSERTFILE and PREPARE is dropped from the layout.
  const std::wstring goner = folder + L"\\goner.txt";
  WriteBytes(goner, Content(9000, 4));
  b.Do(L"CLEARALL");
  EXPECT_TRUE(b.Flag(L"INSERTFILE", {std::wstring(L"\\"), present}));
  EXPECT_TRUE(b.Flag(L"INSERTFILE", {std::wstring(L"\\"), goner}));
  DeleteFileW(goner.c_str());
  EXPECT_FALSE(b.Flag(L"PREPARE"));
  EXPECT_EQ(b.Number(L"ERRORNUMBER"), 2);
  EXPECT_EQ(b.Number(L"IMAGESIZE"), oneFile);

  // A file that changes size after PREPARE fails the image, which is then removed.
  b.Do(L"CLEARALL");
  EXPECT_TRUE(b.Flag(L"INSERTFILE", {std::wstring(L"\\"), present}));
  ASSERT_TRUE(b.Flag(L"PREPARE"));
  WriteBytes(present, Content(3001, 3));
  const std::wstring failed = folder + L"\\failed.iso";
  ASSERT_TRUE(b.Flag(L"BUILDISOIMAGE", {failed}));
  std::vector<long> states = WaitIdle(b);
  ASSERT_GE(states.size(), 2u);
  EXPECT_EQ(states[states.size() - 2], 8) << "the failure is seen once, then idle";
  EXPECT_EQ(b.Number(L"ERRORNUMBER"), 9);
  EXPECT_FALSE(Exists(failed));
}

TEST(Image, InsertionsTheDiscCannotCarryAreRefused) {
  const std::wstring folder = TempFolder();
  NoSettingsFile none;
  Burner b = Burner::Create();
  auto file = [&](const std::wstring& name) {
    std::wstring path = folder + L"\\" + name;
    MakeFolders(path.substr(0, path.find_last_of(L'\\')));
    if (!Exists(path)) WriteBytes(path, "x");
    return path;
  };
  // A sparse file just over and one just under the 4 GiB that one extent can hold.
  auto sized = [&](const std::wstring& name, long long size) {
    std::wstring path = folder + L"\\" + name;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    LARGE_INTEGER at;
    at.QuadPart = size;
    SetFilePointerEx(h, at, nullptr, FILE_BEGIN);
    SetEndOfFile(h);
    CloseHandle(h);
    return path;
  };
  const std::wstring name64(64, L'ž'), name65(65, L'ž');
  struct Case {
    const wchar_t* what;
    std::wstring discFolder, path;
    long error;  // 0: accepted
  } cases[] = {
      {L"root", L"\\", file(L"a.txt"), 0},
      {L"same name, other case", L"\\", file(L"other\\A.TXT"), 5},
      {L"same name in another folder", L"\\x\\", file(L"other\\A.TXT"), 0},
      {L"folder written with slashes", L"/x/y/", file(L"a.txt"), 0},
      {L"a file where a folder is", L"\\", file(L"f2\\x"), 5},
      {L"missing file", L"\\", folder + L"\\nothing.txt", 2},
      {L"a folder given as file", L"\\", folder + L"\\other", 2},
      {L"colon in the disc folder", L"\\a:b\\", file(L"b.txt"), 4},
      {L"parent folder name", L"\\..\\", file(L"b.txt"), 4},
      {L"seven folders deep", L"\\1\\2\\3\\4\\5\\6\\7\\", file(L"b.txt"), 0},
      {L"eight folders deep", L"\\1\\2\\3\\4\\5\\6\\7\\8\\", file(L"b.txt"), 4},
      {L"name of 64 letters", L"\\", file(name64), 0},
      {L"name of 65 letters", L"\\", file(name65), 4},
      {L"semicolon in the name", L"\\", file(L"a;1.txt"), 4},
      {L"4 GiB less one byte", L"\\", sized(L"under.bin", 0xFFFFFFFFLL), 0},
      {L"4 GiB", L"\\", sized(L"over.bin", 0x100000000LL), 3},
  };
  // Each case meets the names accepted before it.
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    b.Do(L"CLEARALL");
    for (size_t j = 0; j < i; ++j) {
      if (cases[j].error == 0) {
        EXPECT_TRUE(b.Flag(L"INSERTFILE", {cases[j].discFolder, cases[j].path}));
      }
    }
    ASSERT_EQ(b.Number(L"ERRORNUMBER"), 0) << c.what;
    EXPECT_EQ(b.Flag(L"INSERTFILE", {c.discFolder, c.path}), c.error == 0) << c.what;
    EXPECT_EQ(b.Number(L"ERRORNUMBER"), c.error) << c.what;
  }
}

TEST(Image, BurnIsRefusedWithoutAReadyWritableMediumThatHoldsTheImage) {
  const std::wstring folder = TempFolder();
  struct Case {
    const wchar_t* what;
    std::wstring device;
    bool prepare;
    long error;
  } cases[] = {
      {L"reader only", L"Writer=0\nMedium=CDR\n", true, 12},
      {L"no medium", L"Writer=1\n", true, 13},
      {L"tray open", L"Writer=1\nMedium=CDR\nTray=open\n", true, 13},
      {L"pressed medium", L"Writer=1\nMedium=DVDROM\n", true, 14},
      {L"medium too small", L"Writer=1\nMedium=CDR\nCapacity=10\n", true, 15},
      {L"not prepared", L"Writer=1\nMedium=CDRW\n", false, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SettingsFile ini(folder, L"[Device0]\nFolder=" + folder + L"\\dev0\n" + c.device);
    Burner b = Burner::Create();
    PrepareOne(b, folder);
    if (!c.prepare) b.Flag(L"INSERTFILE", {std::wstring(L"\\x\\"), folder + L"\\one.txt"});
    EXPECT_FALSE(b.Flag(L"BURN"));
    EXPECT_EQ(b.Number(L"ERRORNUMBER"), c.error);
    EXPECT_EQ(b.Number(L"STATE"), 0);
    EXPECT_FALSE(Exists(folder + L"\\dev0\\medium.iso"));
  }
}

TEST(Image, ImageNeedsAPreparedListAndATargetItCanCreate) {
  const std::wstring folder = TempFolder();
  NoSettingsFile none;
  Burner b = Burner::Create();
  const std::wstring image = folder + L"\\x.iso";
  b.Do(L"CLEARALL");
  EXPECT_FALSE(b.Flag(L"BUILDISOIMAGE", {image})) << "nothing laid out yet";
  EXPECT_EQ(b.Number(L"ERRORNUMBER"), 6);

  const std::wstring file = PrepareOne(b, folder);
  EXPECT_TRUE(b.Flag(L"INSERTFILE", {std::wstring(L"\\again\\"), file}));
  EXPECT_FALSE(b.Flag(L"BUILDISOIMAGE", {image})) << "the list changed after PREPARE";
  EXPECT_EQ(b.Number(L"ERRORNUMBER"), 6);

  PrepareOne(b, folder);
  EXPECT_FALSE(b.Flag(L"BUILDISOIMAGE", {folder + L"\\no such folder\\x.iso"}));
  EXPECT_EQ(b.Number(L"ERRORNUMBER"), 8);
  EXPECT_EQ(b.Number(L"STATE"), 0);

  // An empty list is a valid, empty image.
  b.Do(L"CLEARALL");
  ASSERT_TRUE(b.Flag(L"PREPARE"));
  ASSERT_TRUE(b.Flag(L"BUILDISOIMAGE", {image}));
  EXPECT_EQ(WaitIdle(b).back(), 0);
  EXPECT_EQ(b.Number(L"ERRORNUMBER"), 0);
  EXPECT_EQ(static_cast<long long>(ReadBytes(image).size()), 2048LL * b.Number(L"IMAGESIZE"));
}
