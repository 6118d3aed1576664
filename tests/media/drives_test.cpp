// Marked backup disks on the prefix's own drives: A: and E: removable (E: labelled
// BACKUP1), F: fixed without a label, G: a CD drive (scripts/wine-env).
#include <gtest/gtest.h>

#include <windows.h>

#include "media_fixture.h"
#include "modal.h"
#include "screenshot.h"

using mediatest::InModal;
using testsupport::FileExists;
using testsupport::ReadFile;

namespace {

constexpr const char* S = "WinStick";

class DrivesTest : public mediatest::MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    for (const char* d : {"E", "F"}) {
      DeleteFileW(kit::Wide(media::MarkerPath(d)).c_str());
      RemoveDirectoryW(kit::Wide(media::MarkerPath(d)).c_str());
    }
  }
  void TearDown() override {
    SetUp();  // no marker left for later tests
    MediaTest::TearDown();
  }
  static const media::DriveEntry* Find(const std::vector<media::DriveEntry>& rows,
                                       const std::string& letter) {
    for (const auto& r : rows)
      if (r.letter == letter) return &r;
    return nullptr;
  }
  // Selects the dialog's row of a drive; false when it is not listed.
  static bool SelectDrive(const std::string& letter) {
    for (int r = 1; r <= kit::ItemCount(S, "grid1"); ++r) {
      if (kit::GetCell(S, "grid1", r, 2) == letter) {
        kit::SetPosition(S, "grid1", r);
        return true;
      }
    }
    return false;
  }
  static std::string MarkerCell(const std::string& letter) {
    for (int r = 1; r <= kit::ItemCount(S, "grid1"); ++r)
      if (kit::GetCell(S, "grid1", r, 2) == letter) return kit::GetCell(S, "grid1", r, 4);
    return "(not listed)";
  }
  static void Press(const char* button) {
    SendMessageW(static_cast<HWND>(kit::Handle(S, button)), BM_CLICK, 0, 0);
  }
};

TEST_F(DrivesTest, DriveTypesAndTheRowsThatMayCarryTheBackup) {
  struct Case {
    const char* root;
    int type;
  } cases[] = {{"A:\\", DRIVE_REMOVABLE}, {"E:\\", DRIVE_REMOVABLE}, {"F:\\", DRIVE_FIXED},
               {"G:\\", DRIVE_CDROM},     {"Q:\\", DRIVE_NO_ROOT_DIR}};
  for (const auto& c : cases) EXPECT_EQ(media::GETDRIVETYPE(c.root), c.type) << c.root;

  std::string label;
  EXPECT_TRUE(media::GETVOLUMEINFORMATION("E:\\", &label));
  EXPECT_EQ(label, "BACKUP1");
  label = "kept";
  EXPECT_FALSE(media::GETVOLUMEINFORMATION("Q:\\", &label));
  EXPECT_EQ(label, "kept");

  // The scan gives A: as "no root"; the CD drive is listed there but never offered.
  auto scan = media::GETDRIVES();
  ASSERT_FALSE(scan.empty());
  EXPECT_EQ(scan.front().letter, "A");
  EXPECT_EQ(scan.front().type, DRIVE_NO_ROOT_DIR);

  auto rows = media::DAJSLOVA();
  for (size_t i = 1; i < rows.size(); ++i) EXPECT_LT(rows[i - 1].letter, rows[i].letter);
  EXPECT_EQ(Find(rows, "A"), nullptr);
  EXPECT_EQ(Find(rows, "G"), nullptr);
  const auto* e = Find(rows, "E");
  const auto* f = Find(rows, "F");
  ASSERT_TRUE(e && f);
  EXPECT_EQ(e->kind, "Izmjenjivi");
  EXPECT_EQ(e->label, "BACKUP1");
  EXPECT_EQ(e->marker, "-");
  EXPECT_EQ(f->kind, "Disk");
  EXPECT_EQ(f->label, "none");

  // A marker made by hand, with no text at all, marks the drive.
  testsupport::WriteFile("F:\\KDXBackup.dsk", "");
  EXPECT_EQ(Find(media::DAJSLOVA(), "F")->marker, "DA");
}

TEST_F(DrivesTest, MarkerHoldsFourLinesAndTheClosingByte) {
  EXPECT_EQ(media::MarkerText({2026, 3, 7, 9, 5, 4}),
            "Ova datoteka je oznaka programu KDXBackup da može snimati na ovaj disk\r\n"
            "Ne brisati.\r\nOznačen:07.03.26\r\nVrijeme:09:05:04\x1A");
  testsupport::FixedClock clock({2026, 12, 31, 23, 59, 58});
  ASSERT_TRUE(media::WriteMarker("E"));
  EXPECT_EQ(ReadFile("E:\\KDXBackup.dsk"), media::MarkerText({2026, 12, 31, 23, 59, 58}));
  EXPECT_FALSE(media::WriteMarker("Q"));
}

TEST_F(DrivesTest, DialogMarksAndUnmarksOnlyWhenAsked) {
  bool shown = InModal(S, media::OZNACISTICK, [&] {
    EXPECT_EQ(kit::GetTitle(S), "Označi stick za backup");
    EXPECT_FALSE(kit::GetVisible(S, "btnoznaci"));
    EXPECT_EQ(MarkerCell("A"), "(not listed)");
    EXPECT_EQ(MarkerCell("G"), "(not listed)");
    EXPECT_EQ(MarkerCell("E"), "-");

    // Mark E: by the button.
    ASSERT_TRUE(SelectDrive("E"));
    EXPECT_TRUE(kit::GetVisible(S, "btnoznaci"));
    EXPECT_EQ(kit::GetCaption(S, "btnoznaci"), "Označi disk");
    Press("btnoznaci");
    EXPECT_EQ(ReadFile("E:\\KDXBackup.dsk").substr(0, 22), "Ova datoteka je oznaka");
    EXPECT_EQ(MarkerCell("E"), "DA");
    EXPECT_FALSE(kit::GetVisible(S, "btnoznaci"));  // refilled: nothing selected

    // A picture for a person, with E: marked.
    RedrawWindow(static_cast<HWND>(kit::Handle(S)), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    kit::DoEvents();
    kittest::SaveWindowPng(static_cast<HWND>(kit::Handle(S)),
                           mediatest::ShotPath("winstick.png"));

    // Unmarking asks; No keeps the marker, Yes removes it.
    ASSERT_TRUE(SelectDrive("E"));
    EXPECT_EQ(kit::GetCaption(S, "btnoznaci"), "Makni oznaku");
    boxes.Answer(IDNO);
    Press("btnoznaci");
    ASSERT_FALSE(boxes.boxes().empty());
    EXPECT_EQ(boxes.boxes().back().kind, "YESNO");
    EXPECT_EQ(boxes.boxes().back().text, "Želite maknuti oznaku sa diska E: ?");
    EXPECT_TRUE(FileExists("E:\\KDXBackup.dsk"));
    EXPECT_FALSE(kit::GetVisible(S, "btnoznaci"));

    ASSERT_TRUE(SelectDrive("E"));
    boxes.Answer(IDYES);
    Press("btnoznaci");
    EXPECT_FALSE(FileExists("E:\\KDXBackup.dsk"));
    EXPECT_EQ(MarkerCell("E"), "-");
  });
  EXPECT_TRUE(shown);
}

TEST_F(DrivesTest, MarkerThatCannotBeRemovedIsSaidAndStays) {
  // A folder of the marker's name marks the drive but cannot be deleted as a file.
  ASSERT_TRUE(CreateDirectoryW(L"F:\\KDXBackup.dsk", nullptr));
  size_t before = boxes.boxes().size();
  bool shown = InModal(S, media::OZNACISTICK, [&] {
    // A double click with no row selected works on no drive.
    media::OZNACIDISK();
    EXPECT_EQ(boxes.boxes().size(), before);

    ASSERT_TRUE(SelectDrive("F"));
    EXPECT_EQ(MarkerCell("F"), "DA");
    boxes.Answer(IDYES);
    media::OZNACIDISK();  // what a double click on the row runs
    ASSERT_EQ(boxes.boxes().size(), before + 2);
    EXPECT_EQ(boxes.boxes().back().kind, "MSGBOX");
    EXPECT_EQ(boxes.boxes().back().text,
              "Ne mogu maknuti oznaku sa diska F:\r\nDatoteka F:\\KDXBackup.dsk nije obrisana.");
    EXPECT_EQ(MarkerCell("F"), "DA");
  });
  EXPECT_TRUE(shown);
}

}  // namespace
