// The vision scan over the picture of an image window, and the colour under
// the mouse.
#include <string>
#include <vector>

#include "cells/cells.h"
#include "cells/test_cells.h"
#include "common/common.h"
#include "mind/mind.h"
#include "senses/senses.h"
#include "testing/main_window.h"
#include "testing/traces.h"

namespace {

// Scans a painted 320 x 240 picture and checks the digits, the cells run, the recorded file and
// the reply. A test paints the picture member, publishes it with Show, sets up cell 921 and where
// needed a matrix file, then calls ScanAt for the patch at the mouse or Grid for the nine fixed
// patches. Painting without Show leaves the scan reading the earlier picture. The scan also paints
// on the window's surface, so Shown returns its marks along with the picture.
constexpr plat::Rgb kWhite = plat::MakeRgb(255, 255, 255);
constexpr plat::Rgb kBlack = plat::MakeRgb(0, 0, 0);

class VisionScan : public CellsTest {
 protected:
  void SetUp() override {
    CellsTest::SetUp();
    ai.log.DebugMode = 1;
    OpenTestAiWin(t, 400);
    plat::WindowDesc desc;
    desc.caption = "Image";
    desc.controls.push_back({plat::ControlKind::Picture, kImageWinCanvas, "", 0, 0, 320, 240, plat::kStyleNone});
    ai.senses.ImageWin = t.mem.ui.CreateWindow(desc, [](plat::WindowId, const plat::Event&) { return 0; });
    picture.Resize(320, 240, kWhite);
    Show();
    // Rows without a dark pixel stay as read; a row run through a cell ends
    // the nine unless it matches cell 121's field 11.
    Put(921, [](CellRecord& c) { c.Translation11 = "000000000"; });
    Put(121, [](CellRecord& c) { c.Translation11 = "never"; });
  }

  // The window's picture, as it was loaded and as the window shows it.
  void Show() {
    ai.senses.ImageWinPicture = picture;
    // Both copies are needed: the single patch is redrawn from ImageWinPicture before it is read,
    // while the grid reads the window's surface directly.
    t.mem.ui.SetImage(ai.senses.ImageWin, kImageWinCanvas, picture);
  }
  plat::Image Shown() { return t.mem.ui.GetImage(ai.senses.ImageWin, kImageWinCanvas); }
  void Vision(const std::function<void(CellRecord&)>& change) {
    // The change starts from the stored record, so fields set earlier, such as field 11 from
    // SetUp, survive.
    ReadCell(ai, 921);
    CellRecord c = buf();
    change(c);
    buf() = c;
    ASSERT_TRUE(WriteCell(ai, 921));
  }
  void Matrix(const std::string& name, const std::vector<std::string>& cells) {
    ASSERT_TRUE(common::WriteLines(t.Path("weights/" + name), cells));
  }
  void ScanAt(int x, int y) {
    ai.senses.ImageWinMouseX = x;
    ai.senses.ImageWinMouseY = y;
    // 2 selects the single patch. The scan leaves 1 behind, so this must be set again before each
    // call.
    ai.cells.VisionScanRows = 2;
    NNEVisionScan(ai);
  }
  void Grid() {
    ai.cells.VisionScanRows = 1;
    NNEVisionScan(ai);
  }
  // Row 1 of grid patch k (1..9) shows the 9-bit code of value.
  void GridRowOne(int k, int value) {
    // The corner lies one pixel outside what is read: patch 5 has left 194 and top 94, and its
    // first pixel is 195, 95.
    const int left = 185 + 9 * ((k - 1) % 3), top = 85 + 9 * ((k - 1) / 3);
    // The highest bit is leftmost: 5 is 000000101, black at i = 7 and 9.
    for (int i = 1; i <= 9; ++i)
      picture.Set(left + i, top + 1, (value >> (9 - i)) & 1 ? kBlack : kWhite);
  }
  bool TimerRuns() { return t.mem.ui.TimerArmed(ai.shell.AiWin, 1); }

  plat::Image picture;
};

TEST_F(VisionScan, APixelIsDarkUpToTheGreyOfItsWholeColourValue) {
  struct Case {
    int r, g, b;
    char digit;
  };
  // Blue weighs most and red least. 255/0/100 gives 6553855, under the limit 6579300, though its
  // red is bright; 101/100/100 gives 6579301, just one over.
  const Case cases[] = {{255, 0, 100, '1'}, {0, 101, 100, '0'}, {0, 0, 101, '0'},
                        {100, 100, 100, '1'}, {101, 100, 100, '0'}, {0, 0, 0, '1'}};
  for (const Case& c : cases) {
    // With the mouse at 50, 50 the patch corner is 46, 46, so this pixel is the first digit of row
    // 1.
    picture.Set(47, 47, plat::MakeRgb(c.r, c.g, c.b));
    Show();
    ScanAt(50, 50);
    EXPECT_EQ(ai.cells.VisionScanRow[1][0], c.digit) << c.r << " " << c.g << " " << c.b;
    EXPECT_EQ(ai.cells.VisionScanRows, 1);
  }
}

TEST_F(VisionScan, ADarkPatchTurnsBlackAndItsRowsRunThroughThePatchCells) {
  // Grey 50 counts as dark but isn't black, so black pixels found afterwards were painted by the
  // scan.
  picture.Resize(320, 240, plat::MakeRgb(50, 50, 50));
  Show();
  PutCopyCell(2005, "");
  // The rows now match this field, so the run goes through all nine instead of ending at the
  // first.
  Put(121, [](CellRecord& c) { c.Translation11 = "111111111"; });
  Vision([](CellRecord& c) { c.Translation9 = "weights\\patch.txt"; });
  Matrix("patch.txt", {"2005"});
  ScanAt(50, 50);
  const plat::Image shown = Shown();
  int black = 0;
  for (int y = 47; y <= 55; ++y)
    for (int x = 47; x <= 55; ++x) black += shown.At(x, y) == kBlack;
  EXPECT_EQ(black, 81);
  EXPECT_EQ(shown.At(46, 46), kBlack);  // the outline
  EXPECT_EQ(Get(2005).OutputCode.Str(), "111111111");
  EXPECT_TRUE(testkit::HasLine(t.TracesOf("Vision Scan...ALL OK...VSCCount:"), " 9"));
  std::vector<std::string> rows(9, "111111111");
  rows.push_back("****");
  EXPECT_EQ(FileLines(t.Path("weights/temp_nnt.nnt")), rows);
  EXPECT_TRUE(TimerRuns());
}

TEST_F(VisionScan, ALightPatchQueuesField8AndActivatesNothing) {
  PutCopyCell(2005, "");
  Vision([](CellRecord& c) {
    c.Translation4 = 68;
    c.Translation8 = "i see nothing";
    c.Translation9 = "weights\\patch.txt";
  });
  Matrix("patch.txt", {"2005"});
  // The timer is stopped beforehand so that the last check proves the early return starts it
  // again.
  t.mem.ui.KillTimer(ai.shell.AiWin, 1);
  ScanAt(50, 50);
  EXPECT_EQ(ai.shell.PutInInput, "i see nothing");
  EXPECT_EQ(Get(2005).OutputCode.Str(), "");
  EXPECT_TRUE(TimerRuns());
  EXPECT_EQ(ai.cells.VisionScanRows, 1);
}

TEST_F(VisionScan, TheGridsCodesMakeAWordThatIsLearntAndFoundAgain) {
  PutCopyCell(2005, "");
  Vision([](CellRecord& c) {
    c.Translation4 = 68;
    c.Translation10 = "weights\\grid.txt";
  });
  Matrix("grid.txt", {"2005"});
  // Only the first rows hold codes. The values are joined without padding: 5, 300, 12 and six
  // zeros make 530012000000.
  GridRowOne(1, 5);
  GridRowOne(2, 300);
  GridRowOne(3, 12);
  Show();
  ai.shell.LearnSwitch[9] = 1;
  ai.shell.RQSlider[17] = 6;
  Grid();
  const std::string code = "si:530012000000";
  EXPECT_TRUE(testkit::HasLine(t.TracesOf("] NNEVisionScan...NNEVSString02: "), code));
  const std::int32_t learnt = LookInTFFor(ai, code, "test");
  ASSERT_EQ(learnt, 1);
  const std::int32_t cell = ai.bd.TFFoundCell;
  EXPECT_EQ(Get(cell).Translation4, 131);
  EXPECT_EQ(Get(cell).Translation12.Str(), "NNE Scan Image code");
  // An unknown code gets half the slider's 6; once the word is found the reply gets the full 6.
  EXPECT_EQ(ai.engine.ReplyQuality, 3);
  EXPECT_EQ(ai.shell.PutInInput, code);

  EditCell(cell, [](CellRecord& c) { c.Translation8 = "a face"; });
  ai.shell.PutInInput.clear();
  const std::int32_t last = ai.bd.BDLastEntry;
  // The first scan left dark pixels black and light ones white, so the same surface gives the same
  // code again.
  Grid();
  EXPECT_EQ(ai.bd.BDLastEntry, last);
  EXPECT_EQ(ai.engine.ToPrint, "a face");
  EXPECT_EQ(ai.engine.ReplyQuality, 6);
  EXPECT_EQ(ai.shell.PutInInput, "a face");
}

TEST_F(VisionScan, PixelsOutsideTheWindowReadLightAndAMissingMatrixActivatesNothing) {
  picture.Resize(320, 240, kBlack);
  Show();
  // The patch reads columns 314 to 322 and rows 234 to 242. Columns 320 to 322 lie outside, hence
  // three zeros at the end of row 1, and row 9 at y = 242 is wholly outside.
  ScanAt(317, 237);
  EXPECT_EQ(ai.cells.VisionScanRow[1], "111111000");
  EXPECT_EQ(ai.cells.VisionScanRow[9], "000000000");
  EXPECT_EQ(ai.shell.ProcessCounters[153], 1);
}

TEST_F(VisionScan, TheColourUnderTheMouseGoesOnTheStatusLine) {
  picture.Set(20, 30, plat::MakeRgb(12, 34, 56));
  Show();
  ai.senses.ImageWinMouseX = 20;
  ai.senses.ImageWinMouseY = 30;
  ImageColourAtMouse(ai);
  // The colour value is 56 x 65536 + 34 x 256 + 12 = 3678732, which is split back into its three
  // parts.
  EXPECT_EQ(t.TracesOf("Notifications:").back(), "Red 12 Green 34 Blue 56");
}

}  // namespace
