// The image window's place and picture, and the stats bar graph drawn over it.
#include <vector>

#include "mind/mind.h"
#include "senses/senses.h"
#include "shell/shell.h"
#include "shell/test_periphery.h"

namespace {

// Reads single pixels back from the canvas to check where the image window stands and what is
// painted on it. PlaceImageWindow, ShowStats and ClearStatsPicture work on the window in
// senses.ImageWin, which the fixture creates before each test. The picture and the bars differ in
// colour, so one pixel tells which of them was drawn there.
const plat::Rgb kRedLine = plat::MakeRgb(255, 0, 0);

class ImageWindow : public PeripheryTest {
 protected:
  void SetUp() override {
    PeripheryTest::SetUp();
    // The window and its canvas have the same 310 by 230 that PlaceImageWindow sets, so the pixel
    // positions also hold in tests that never call it.
    plat::WindowDesc d;
    d.caption = "Vesk - Image";
    d.width = 310;
    d.height = 230;
    d.controls = {{plat::ControlKind::Picture, kImageWinCanvas, "", 0, 0, 310, 230}};
    ai.senses.ImageWin = ui.CreateWindow(d, [](plat::WindowId, const plat::Event&) { return 0; });
  }
  plat::Image Canvas() const { return ui.Control(ai.senses.ImageWin, kImageWinCanvas)->image; }
  // A picture of two columns: blue on the left, white on the right.
  static plat::Image TwoColumns() {
    plat::Image p;
    p.Resize(2, 2, kBlue);
    p.Set(1, 0, kWhite);
    p.Set(1, 1, kWhite);
    return p;
  }
};

TEST_F(ImageWindow, PlacedFromCell948AndShownOnlyInTheFullDisplayWithTheSetting) {
  EditCell(948, [](CellRecord& c) {
    c.Translation1 = 40;
    c.Translation2 = 50;
  });
  ai.senses.ImageWinPicture = TwoColumns();
  sh.ImageWindowOn = 1;
  PlaceImageWindow(ai);
  const plat::WindowPlace place = ui.Placement(ai.senses.ImageWin);
  EXPECT_EQ(place.x, 40);
  EXPECT_EQ(place.y, 50);
  EXPECT_EQ(place.width, 310);
  EXPECT_EQ(place.height, 230);
  EXPECT_TRUE(ui.IsVisible(ai.senses.ImageWin));
  // The picture is stretched over the whole client area.
  EXPECT_EQ(Canvas().At(0, 0), kBlue);
  // Two columns stretched over 310 pixels take 155 each: 0 to 154 are blue, 155 to 309 white.
  EXPECT_EQ(Canvas().At(154, 229), kBlue);
  EXPECT_EQ(Canvas().At(155, 0), kWhite);
  EXPECT_EQ(Canvas().At(309, 229), kWhite);
  EXPECT_EQ(sh.WinWidth, 310);

  sh.ImageWindowOn = 0;
  PlaceImageWindow(ai);
  EXPECT_FALSE(ui.IsVisible(ai.senses.ImageWin));
  sh.ImageWindowOn = 1;
  sh.SmallDisplay = 1;
  PlaceImageWindow(ai);
  EXPECT_FALSE(ui.IsVisible(ai.senses.ImageWin));
}

TEST_F(ImageWindow, StatsDrawOneGreenBarPerCounterOnARedBase) {
  sh.ImageWindowShown = 1;
  sh.ProcessCounters[1] = 10;
  sh.ProcessCounters[2] = 1000;  // above the height: to the top edge
  sh.ProcessCounters[3] = -5;    // below 0: a one-pixel mark
  ShowStats(ai);
  const plat::Image c = Canvas();
  const int h = 230;
  // Row 229 is the base, so a value v fills rows 228 up to 228 - v in the column of its counter's
  // number: 10 reaches row 218 and leaves 217 alone.
  EXPECT_EQ(c.At(1, h - 2), kGreen);
  EXPECT_EQ(c.At(1, h - 12), kGreen);
  EXPECT_NE(c.At(1, h - 13), kGreen);
  EXPECT_EQ(c.At(2, 0), kGreen);
  EXPECT_EQ(c.At(3, h - 2), kGreen);
  EXPECT_NE(c.At(3, h - 3), kGreen);
  EXPECT_EQ(c.At(1, h - 1), kRedLine);
  EXPECT_EQ(c.At(309, h - 1), kRedLine);
  EXPECT_NE(c.At(0, h - 1), kRedLine);
}

TEST_F(ImageWindow, StatsDrawNothingInTheFullDisplayWhileThePictureIsNotShown) {
  sh.ImageWindowShown = 0;
  sh.ProcessCounters[1] = 10;
  ShowStats(ai);
  // A width of 0 means that the canvas never received an image at all.
  EXPECT_EQ(Canvas().width, 0);
}

TEST_F(ImageWindow, ClearingTheStatsReloadsTheBlankPicture) {
  ui.imageLoader = [](const std::string& path, plat::Image& out) {
    if (!path.ends_with("image/cls.jpg")) return false;
    out.Resize(4, 4, kBlue);
    return true;
  };
  ClearStatsPicture(ai, 0);
  EXPECT_EQ(ai.senses.ImageWinPicture.width, 4);
  EXPECT_EQ(Canvas().At(300, 200), kBlue);

  // Without the file the old picture is gone and nothing is drawn.
  ui.imageLoader = nullptr;
  ai.senses.ImageWinPicture = TwoColumns();
  ClearStatsPicture(ai, 0);
  EXPECT_EQ(ai.senses.ImageWinPicture.width, 0);
  // This is still the blue of the first call: had the two-column picture been drawn, a pixel in
  // the right half would be white.
  EXPECT_EQ(Canvas().At(300, 200), kBlue);
}

TEST_F(ImageWindow, TheFirstFourBlocksAfterAnInputRedrawThePictureAndTheStats) {
  sh.TimerLoopText = "0";  // a periodic block on every other idle pass
  sh.ImageWindowOn = 1;
  sh.ImageWindowShown = 1;
  sh.StatsShown = 1;
  sh.ProcessCounters[1] = 10;
  ai.senses.ImageWinPicture = TwoColumns();
  std::vector<bool> redrawn;
  for (int block = 1; block <= 6; ++block) {
    // Blanked before each block, so that an earlier drawing cannot pass for a new one.
    ui.SetImage(ai.senses.ImageWin, kImageWinCanvas, plat::Image{});
    StuffOnTimer(ai);
    StuffOnTimer(ai);
    const plat::Image c = Canvas();
    // Blue in the corner shows the picture; green in column 1 at row 227 shows the bar of counter
    // 1, which covers rows 218 to 228 of the blue half.
    redrawn.push_back(c.width > 0 && c.At(0, 0) == kBlue && c.At(1, 229 - 2) == kGreen);
  }
  EXPECT_EQ(redrawn, (std::vector<bool>{true, true, true, true, false, false}));
  EXPECT_EQ(sh.ProcessCounters[147], 6);
}

}  // namespace
