// The region zoom, the merge, the point play, the analogue plot and the
// image sound on the in-memory platform, called as the keyword interpreter
// calls them: the keyword cell in the record buffer.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "braindb/braindb.h"
#include "common/common.h"
#include "mind/mind.h"
#include "senses/image_tools.h"
#include "senses/senses.h"
#include "shell/test_periphery.h"

namespace {

// Size of the small picture, which DXWindow() opens by default. Pixels are walked from 1 to these
// values inclusive, so 320 and 240 are drawn columns and rows, not one past the end.
constexpr int kW = 320, kH = 240;

// Fixture for the picture keywords. A test opens the window, paints the buffer or the screen with
// known colours, fills the keyword cell, calls one routine and reads pixels, status and log lines
// back. The loader is replaced by a lambda, so no picture file has to exist on disk.
class ImageTools : public PeripheryTest {
 protected:
  void SetUp() override {
    PeripheryTest::SetUp();
    // The path is recorded before the outcome is decided, so a load that fails is listed too. An
    // empty picture makes the load fail.
    ui.imageLoader = [this](const std::string& path, plat::Image& out) {
      loaded.push_back(path);
      if (picture.width == 0) return false;
      out = picture;
      return true;
    };
  }
  // The setting and the two fields of cell 947 go in before OpenDXWindow. The ASSERT leaves only
  // this helper: if the window does not open, the failure is recorded and the calling test runs
  // on.
  void DXWindow(int large = 0, int step = 1) {
    sh.RQSlider[5] = 1;
    EditCell(947, [&](CellRecord& r) {
      r.Translation3 = large;
      r.Translation4 = step;
    });
    OpenDXWindow(ai);
    ASSERT_NE(ai.senses.DXWin, 0);
  }
  // The keyword cell as the interpreter leaves it in the record buffer.
  CellRecord& Keyword() { return ai.bd.NNExpandedFields; }
  // A buffer whose every pixel tells its place: red x mod 256, green y, blue 7.
  static std::int32_t Marked(int x, int y) { return PackColour(x % 256, y % 256, 7); }
  // Marks up to 640 x 480, well past the small picture, so a read beyond column 320 or row 240
  // also finds a telling colour. Red repeats after 256 columns: column 300 looks like column 44.
  void MarkBuffer() {
    for (int y = 0; y <= 480; ++y)
      for (int x = 0; x <= 640; ++x) SetBufferPixel(ai, x, y, Marked(x, y));
  }
  void FillScreen(std::int32_t colour) {
    for (int y = 0; y <= kH; ++y)
      for (int x = 0; x <= kW; ++x) SetScreenPixel(ai, x, y, colour);
  }
  // Counts whole lines that match exactly. The count lets a test tell a second message from the
  // first; used as a truth value it means "at least once".
  int Said(const std::string& line) const {
    return static_cast<int>(std::count(ai.log.ScrollLines.begin(), ai.log.ScrollLines.end(), line));
  }
  bool Status(const std::string& text) const { return Traced("Notifications:" + text); }

  // What the replaced loader hands out. It has no width until a test resizes it, and until then
  // loads fail.
  plat::Image picture;
  std::vector<std::string> loaded;
};

// ---- Region ------------------------------------------------------------------

TEST_F(ImageTools, TheRegionFillsTheScreenWithWholeZoomsAndHalfEvenSteps) {
  DXWindow();
  MarkBuffer();
  // The expected source is given as a function for each axis. These are plain function pointers,
  // so the lambdas below cannot capture anything.
  struct Case {
    int left, top, width, height;
    const char* status;
    // Source of a target pixel.
    int (*sourceX)(int);
    int (*sourceY)(int);
  };
  // The zoom is the window size divided by the region size in whole numbers, and the step is its
  // inverse. 320 / 160 = 2 gives 0.5; 320 / 100 = 3 gives 0.3333, so target column 320 reads
  // source 107, beyond the 100 columns asked for. In the second case column 320 would read 321 and
  // is held at 320.
  const Case cases[] = {
      {0, 0, kW, kH, "ImageRegion 1 1", [](int i) { return i; }, [](int j) { return j; }},
      {1, 1, kW, kH, "ImageRegion 1 1", [](int i) { return std::min(i + 1, kW); }, [](int j) { return std::min(j + 1, kH); }},
      // Half the window: 10.5 rounds to 10, 11.5 to 12.
      {10, 20, 160, 120, "ImageRegion 0.5000 0.5000",
       [](int i) { return static_cast<int>(common::RoundHalfEven(10 + 0.5 * i)); },
       [](int j) { return static_cast<int>(common::RoundHalfEven(20 + 0.5 * j)); }},
      // 100 columns give a zoom of 3: a third of a column a step.
      {0, 0, 100, kH, "ImageRegion 0.3333 1",
       [](int i) { return static_cast<int>(common::RoundHalfEven(i / 3.0)); }, [](int j) { return j; }},
  };
  for (const Case& c : cases) {
    Keyword().Translation1 = c.left;
    Keyword().Translation2 = c.top;
    Keyword().Translation3 = c.width;
    Keyword().Translation4 = c.height;
    ImageRegion(ai);
    EXPECT_TRUE(Status(c.status)) << c.status;
    // Every wrong pixel is counted but only the first is printed; a shifted picture would
    // otherwise print up to 76800 failures.
    int wrong = 0;
    for (int i = 1; i <= kW; ++i)
      for (int j = 1; j <= kH; ++j)
        if (ScreenPixel(ai, i, j) != Marked(c.sourceX(i), c.sourceY(j))) {
          if (wrong++ == 0) ADD_FAILURE() << i << "," << j << " " << ScreenPixel(ai, i, j);
        }
    EXPECT_EQ(wrong, 0) << c.status;
  }
  // The region is read from the buffer and drawn on the screen, so the buffer still holds its
  // marks.
  EXPECT_EQ(BufferPixel(ai, 5, 5), Marked(5, 5));
}

// The limits are tight: a width of 320 and a corner at 0 are accepted in the test above, while
// 321, 241 or a corner at -1 are refused here.
TEST_F(ImageTools, ARegionOfNoSizeOrOutsideThePictureDrawsNothing) {
  DXWindow();
  MarkBuffer();
  struct Case {
    int left, top, width, height;
  };
  for (const Case c : {Case{0, 0, 0, 10}, Case{0, 0, 10, 0}, Case{0, 0, kW + 1, 10}, Case{0, 0, 10, kH + 1},
                       Case{-1, 0, 10, 10}, Case{0, -1, 10, 10}}) {
    FillScreen(99);
    // Each case expects the same status text, so the trace is emptied first; otherwise the line
    // from an earlier case would satisfy the check.
    t.mem.debug.lines.clear();
    Keyword().Translation1 = c.left;
    Keyword().Translation2 = c.top;
    Keyword().Translation3 = c.width;
    Keyword().Translation4 = c.height;
    ImageRegion(ai);
    EXPECT_TRUE(Status("ImageRegion...values not set aborting...")) << c.width << " " << c.height;
    EXPECT_EQ(ScreenPixel(ai, 1, 1), 99);
    EXPECT_EQ(ScreenPixel(ai, kW, kH), 99);
  }
}

// ---- Merge -------------------------------------------------------------------

TEST_F(ImageTools, AWhiteFilterStoresTheLoadedPictureUnchanged) {
  DXWindow();
  MarkBuffer();
  // Two by two pixels are enough: the merge spreads the picture over the whole window, as the
  // corner pixels checked below show.
  picture.Resize(2, 2, plat::MakeRgb(10, 200, 255));
  // No channel can exceed 255, so a white filter lets nothing of the marked buffer into the
  // result.
  Keyword().Translation7 = "RGB:255,255,255";
  Keyword().Translation1 = 0;
  // A bare name is looked up in the image folder, and the merge writes the completed path back
  // into this same field.
  ai.kw.SendToCreateAReply02 = "pic.bmp";
  ImageMerge(ai);
  ASSERT_EQ(loaded, std::vector<std::string>{t.Path("image/pic.bmp")});
  EXPECT_EQ(ai.kw.SendToCreateAReply02, t.Path("image/pic.bmp"));
  const std::int32_t shown = PackColour(10, 200, 255);
  for (auto [x, y] : {std::pair{1, 1}, {kW - 1, kH - 1}, {160, 7}}) {
    EXPECT_EQ(BufferPixel(ai, x, y), shown) << x << "," << y;
    EXPECT_EQ(ScreenPixel(ai, x, y), shown);
  }
  // The picture stays loaded for the scans.
  EXPECT_EQ(ai.senses.DXImage.width, 2);
}

TEST_F(ImageTools, TheFiltersAddTheBufferOnlyToChannelsBeyondTheFilter) {
  DXWindow();
  picture.Resize(2, 2, plat::MakeRgb(150, 50, 250));
  // Field 1 picks the side of the filter on which the buffer is added. With 0 it is the channels
  // above: red 150 + 10 = 160 and blue 250 + 10 = 260, capped at 255, while green stays 50. With 1
  // it is the channels below: green 50 + 10 = 60, and red and blue stay.
  struct Case {
    int field1;
    std::int32_t merged;
  };
  // Filter 100 each: red 150 and blue 250 are above it, green 50 below.
  for (const Case c : {Case{0, PackColour(160, 50, 255)}, Case{1, PackColour(150, 60, 250)}}) {
    // The merge stores its result in the buffer, so the buffer is painted again for each case; the
    // second would otherwise add the first one's result instead of 10.
    for (int y = 1; y <= kH; ++y)
      for (int x = 1; x <= kW; ++x) SetBufferPixel(ai, x, y, PackColour(10, 10, 10));
    Keyword().Translation7 = "rgb:100,100,100";
    Keyword().Translation1 = c.field1;
    // A path that starts with a slash is used as it stands, without the image folder. The
    // lower-case "rgb:" above works like the upper-case form.
    ai.kw.SendToCreateAReply02 = "/pictures/pic.bmp";
    ImageMerge(ai);
    EXPECT_EQ(BufferPixel(ai, 33, 44), c.merged) << c.field1;
    EXPECT_EQ(ScreenPixel(ai, 33, 44), c.merged) << c.field1;
  }
  EXPECT_EQ(loaded.back(), "/pictures/pic.bmp");
}

TEST_F(ImageTools, APlainMergeStoresThePixelsWhoseSumPassesTheThreshold) {
  DXWindow(0, 10);
  picture.Resize(2, 2, plat::MakeRgb(40, 0, 0));
  // Field 3 is the threshold and field 1 the direction. With 0 a sum of 90 is stored at a
  // threshold of 90 but not at 91, so equal passes; with 1 it is stored at 91 but not at 90, so
  // the sum must be strictly below.
  struct Case {
    int field1, field3;
    bool stored;
  };
  // The merged sum is 40 + 20 + 30 = 90.
  for (const Case c : {Case{0, 0, true}, Case{0, 90, true}, Case{0, 91, false}, Case{1, 91, true}, Case{1, 90, false}}) {
    for (int y = 1; y <= kH; ++y)
      for (int x = 1; x <= kW; ++x) SetBufferPixel(ai, x, y, PackColour(0, 20, 30));
    Keyword().Translation7 = "";
    Keyword().Translation1 = c.field1;
    Keyword().Translation3 = c.field3;
    ai.kw.SendToCreateAReply02 = "c:\\pic.bmp";
    ImageMerge(ai);
    const std::int32_t merged = PackColour(40, 20, 30);
    // Pixel 11,21 lies on the grid 1, 11, 21 ... that a step of 10 walks, whereas 12,21 does not.
    // When the sum is refused, the buffer keeps its own colour and the screen keeps that of the
    // loaded picture.
    EXPECT_EQ(BufferPixel(ai, 11, 21), c.stored ? merged : PackColour(0, 20, 30)) << c.field1 << " " << c.field3;
    EXPECT_EQ(ScreenPixel(ai, 11, 21), c.stored ? merged : PackColour(40, 0, 0));
    // Only every tenth pixel each way is merged.
    EXPECT_EQ(BufferPixel(ai, 12, 21), PackColour(0, 20, 30));
  }
  EXPECT_EQ(loaded.back(), "c:\\pic.bmp");
}

TEST_F(ImageTools, AMergeCapsEachChannelAndRunsOnTheScreenWhenNothingLoads) {
  DXWindow();
  // With no picture loaded, the colours already on the screen take its place. At 5,5 the sums are
  // 260, 3 and 300, giving 255, 3 and 255; at 6,5 the buffer is still 0, so the screen colour is
  // stored unchanged.
  FillScreen(PackColour(250, 0, 100));
  SetBufferPixel(ai, 5, 5, PackColour(10, 3, 200));
  Keyword().Translation7 = "";
  Keyword().Translation3 = 0;
  ai.kw.SendToCreateAReply02 = "missing.bmp";
  ImageMerge(ai);
  EXPECT_EQ(BufferPixel(ai, 5, 5), PackColour(255, 3, 255));
  EXPECT_EQ(BufferPixel(ai, 6, 5), PackColour(250, 0, 100));
  EXPECT_EQ(ai.senses.DXImage.width, 0);
}

TEST_F(ImageTools, WithTheDXWindowSettingOffAMergeDoesNothing) {
  DXWindow();
  // Switched off only after the window is open, so it is the setting and not a missing window that
  // stops the merge. It stops before the name is completed: the field still reads "pic.bmp" and
  // the loader is not asked.
  sh.RQSlider[5] = 0;
  picture.Resize(2, 2, plat::MakeRgb(1, 2, 3));
  SetBufferPixel(ai, 5, 5, 77);
  ai.kw.SendToCreateAReply02 = "pic.bmp";
  ImageMerge(ai);
  EXPECT_TRUE(loaded.empty());
  EXPECT_EQ(ai.kw.SendToCreateAReply02, "pic.bmp");
  EXPECT_EQ(BufferPixel(ai, 5, 5), 77);
}

// ---- Point play --------------------------------------------------------------

class ImagePlayTest : public ImageTools {
 protected:
  void SetUp() override {
    ImageTools::SetUp();
    DXWindow();
    Paint();
  }
  // Red tells the column, blue the row.
  void Paint() {
    for (int y = 0; y <= kH; ++y)
      for (int x = 0; x <= kW; ++x) SetScreenPixel(ai, x, y, PackColour(x % 256, 40, y % 256));
  }
  // Writes the raster into cell 1625: corner, size, step and the position where the next call goes
  // on. Step and position are text, and ImagePlay writes both back.
  void Raster(int x0, int y0, int w, int h, const std::string& step = "", const std::string& position = "") {
    EditCell(1625, [&](CellRecord& r) {
      r.Translation1 = x0;
      r.Translation2 = y0;
      r.Translation3 = w;
      r.Translation4 = h;
      r.Translation9 = step;
      r.Translation11 = position;
    });
  }
  // One call on a freshly painted screen (the mark copies the colour read
  // to its neighbours): the point read (fields 7 and 10) and the position left.
  static std::string Visit(int x, int y, const std::string& position) {
    // Expected and actual visits are built as the same text, so a mismatch prints as a readable
    // point and position.
    return std::to_string(x) + "," + std::to_string(y) + ":" + position;
  }
  // The point is not reported as coordinates but recovered from its colour: field 7 holds the red
  // and so the column, field 10 the blue and so the row. This works only for coordinates below
  // 256.
  std::string Play() {
    Paint();
    ImagePlay(ai);
    const CellRecord& c = Cell(1625);
    return Visit(static_cast<int>(common::TextToInt(c.Translation7.View())),
                 static_cast<int>(common::TextToInt(c.Translation10.View())), c.Translation11.Str());
  }
};

TEST_F(ImagePlayTest, TheFirstCallReadsTheRasterCornerAndMarksIt) {
  Raster(20, 30, 10, 2);
  EXPECT_EQ(Play(), Visit(20, 30, " 1"));
  const CellRecord& c = Cell(1625);
  EXPECT_EQ(c.Translation8.Str(), " 40");
  EXPECT_EQ(c.Translation9.Str(), " 1");
  // The mark keeps the red and blue that were read and raises green to 255. It covers the point,
  // its right neighbour and the one below that, but not the pixel directly below the point.
  const std::int32_t mark = PackColour(20, 255, 30);
  EXPECT_EQ(ScreenPixel(ai, 20, 30), mark);
  EXPECT_EQ(ScreenPixel(ai, 21, 30), mark);
  EXPECT_EQ(ScreenPixel(ai, 21, 31), mark);
  EXPECT_EQ(ScreenPixel(ai, 20, 31), PackColour(20, 40, 31));
}

TEST_F(ImagePlayTest, EachNewRowStartsOneStepLeftAndTheEndWrapsToZero) {
  // The position counts columns over the whole raster: 10 columns by 2 rows end at 20. When it
  // reaches a multiple of 10, that call moves to the next row, reads one step left of the corner
  // and leaves the position as it is; the call after it reads column 20 and counts on. So the
  // second row takes 11 calls.
  Raster(20, 30, 10, 2);
  std::vector<std::string> expected;
  for (int x = 20; x <= 29; ++x) expected.push_back(Visit(x, 30, common::NumText(x - 19)));
  expected.push_back(Visit(19, 31, " 10"));
  for (int x = 20; x <= 29; ++x) expected.push_back(Visit(x, 31, common::NumText(x - 9)));
  expected.push_back(Visit(19, 32, " 20"));
  expected.push_back(Visit(20, 32, " 0"));
  // After the wrap row 0 starts one step left too.
  expected.push_back(Visit(19, 30, " 0"));
  expected.push_back(Visit(20, 30, " 1"));
  std::vector<std::string> visits;
  for (size_t n = 0; n < expected.size(); ++n) visits.push_back(Play());
  EXPECT_EQ(visits, expected);
}

TEST_F(ImagePlayTest, TheStepMovesAlongTheRowAndBetweenRows) {
  // The step text 2.4 is rounded to 2 and written back. Positions run 0, 2, 4; at 4, the width,
  // the row changes: y goes from 60 to 62, x starts at 50 - 2 = 48, and the position stays 4 for
  // one call.
  Raster(50, 60, 4, 3, "2.4", "0");
  EXPECT_EQ(Play(), Visit(50, 60, " 2"));
  EXPECT_EQ(Cell(1625).Translation9.Str(), " 2");
  EXPECT_EQ(Play(), Visit(52, 60, " 4"));
  EXPECT_EQ(Play(), Visit(48, 62, " 4"));
  EXPECT_EQ(Play(), Visit(50, 62, " 6"));
}

TEST_F(ImagePlayTest, ARasterWithoutColumnsIsLeftAlone) {
  // With no columns the call returns before it reads, marks or writes back anything. ImagePlay is
  // called directly, as Play() would paint the screen again and decode fields that were not
  // filled.
  Raster(20, 30, 0, 2, "", "5");
  ImagePlay(ai);
  EXPECT_EQ(Cell(1625).Translation11.Str(), "5");
  EXPECT_EQ(Cell(1625).Translation7.Str(), "");
  EXPECT_EQ(ScreenPixel(ai, 20, 30), PackColour(20, 40, 30));
}

// ---- Analogue plot -----------------------------------------------------------

class ImageAnalogTest : public ImageTools {
 protected:
  void SetUp() override {
    ImageTools::SetUp();
    DXWindow();
  }
  // The call list is cleared last, so Reads() counts only what the plot itself asks of the board.
  void Board(std::int32_t one, std::int32_t two) {
    sh.USBBoardOn = 1;
    t.mem.board.SetAnalogInput(1, one);
    t.mem.board.SetAnalogInput(2, two);
    t.mem.board.ClearCalls();
  }
  void Range(float max, float min) {
    ai.senses.ImageAnalogMax = max;
    ai.senses.ImageAnalogMin = min;
  }
  // Counters 116 to 122, the end being exclusive: Min, Max, factor, Fq, then the number of samples
  // in the low, middle and high band.
  std::vector<std::int32_t> Counters() const {
    return {sh.ProcessCounters.begin() + 116, sh.ProcessCounters.begin() + 123};
  }
  // The plot makes one board call a sample, even for the inputs that combine both channels, so
  // this equals the number of blocks.
  size_t Reads() const { return t.mem.board.Calls().size(); }
};

TEST_F(ImageAnalogTest, WithMaxEqualToMinTheSampleIsPlottedUnscaledInTwentyPixelBlocks) {
  Board(200, 0);
  // Start-up: both 127, not tracked.
  ImageAnalog(ai, 1, 0, 0, 0, 0);
  EXPECT_EQ(Reads(), 16u * 12u);
  // 200 - 127 = 73: the low band, red 219.
  EXPECT_EQ(Counters(), (std::vector<std::int32_t>{127, 127, 1, 0, 192, 0, 0}));
  for (auto [x, y] : {std::pair{1, 1}, {20, 20}, {21, 1}, {320, 240}}) EXPECT_EQ(ScreenPixel(ai, x, y), 219) << x;
  // In mode 0 only the screen is drawn; the buffer is left alone.
  EXPECT_EQ(BufferPixel(ai, 1, 1), 0);
  EXPECT_TRUE(Said("KEY: IA:    In1&2: 200 0, Min: 127, Max: 127, Factor: 1, Fq: 0"));
}

TEST_F(ImageAnalogTest, TheBlockSizeComesFromField3) {
  Board(10, 0);
  Range(255, 0);
  // A step outside 1 to 240 falls back to 20 pixels. A block cut off by the edge still counts: 100
  // gives 320 / 100, rounded up to 4, by 240 / 100, rounded up to 3. The large window has 640 / 20
  // = 32 by 480 / 20 = 24 blocks.
  struct Case {
    int large, step;
    size_t samples;
  };
  for (const Case c : {Case{0, 0, 16 * 12}, Case{1, 0, 32 * 24}, Case{0, 241, 16 * 12}, Case{0, -5, 16 * 12},
                       Case{0, 100, 4 * 3}, Case{0, 240, 2 * 1}}) {
    ai.senses.DXLarge = static_cast<std::uint8_t>(c.large);
    t.mem.board.ClearCalls();
    ImageAnalog(ai, 1, c.step, 0, 0, 0);
    EXPECT_EQ(Reads(), c.samples) << c.step;
    // An input of 10 stays in the low band, so that band's counter alone holds all the samples.
    EXPECT_EQ(sh.ProcessCounters[120], static_cast<std::int32_t>(c.samples)) << c.step;
  }
}

TEST_F(ImageAnalogTest, TheInputAndTheBandsGiveTheCounters) {
  Range(255, 0);
  struct Case {
    int input;
    std::int32_t one, two;
    std::int32_t colour;
    std::vector<std::int32_t> counters;  // 119 to 122
  };
  // Input 1 and 2 are the board's channels, 3 their sum and 4 the first minus the second. A value
  // is drawn in one channel at three times its distance above its band's floor, 0, 85 or 170: 50
  // gives red 150, 100 gives green 45, 180 gives blue 30. A sum of 170 is already in the high band
  // but has blue 0, and Fq stays 0.
  const Case cases[] = {
      {1, 50, 0, 150, {0, 192, 0, 0}},
      {2, 0, 100, PackColour(0, 45, 0), {0, 0, 192, 0}},
      // 300 is held to 255: the high band, blue 255, 16 a row.
      {3, 150, 150, PackColour(0, 0, 255), {16, 0, 0, 192}},
      {3, 100, 70, PackColour(0, 0, 0), {0, 0, 0, 192}},
      // Input 2 above input 1: 0 before scaling.
      {4, 10, 20, 0, {0, 0, 0, 0}},
      {4, 200, 20, PackColour(0, 0, 30), {16, 0, 0, 192}},
      // No such input: nothing is read and 0 is plotted.
      {7, 200, 200, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Board(c.one, c.two);
    // Several cases plot black, so the screen starts at 99 to tell a plotted 0 from a block that
    // was not drawn.
    FillScreen(99);
    ImageAnalog(ai, c.input, 0, 0, 0, 0);
    EXPECT_EQ(ScreenPixel(ai, 100, 100), c.colour) << c.input << " " << c.one;
    const std::vector<std::int32_t> counters = Counters();
    // Skips Min, Max and the factor, which these cases do not vary.
    EXPECT_EQ(std::vector<std::int32_t>(counters.begin() + 3, counters.end()), c.counters) << c.input << " " << c.one;
    EXPECT_EQ(Reads(), c.input == 7 ? 0u : 192u);
  }
}

TEST_F(ImageAnalogTest, WithTheBoardOffASeededRunPlotsRandomSamples) {
  Range(255, 0);
  sh.USBBoardOn = 0;
  // Six rows high (229.5 rounds to 230: blue 180), six in the middle (127.5
  // rounds to 128: green 129).
  for (int n = 0; n < 96; ++n) t.mem.random.forced.push_back(0.9);
  for (int n = 0; n < 96; ++n) t.mem.random.forced.push_back(0.5);
  ImageAnalog(ai, 1, 0, 0, 0, 0);
  // Each of the 192 blocks has drawn exactly one random value, row by row: the first 96 fill the
  // upper six rows, the rest the lower six.
  EXPECT_TRUE(t.mem.random.forced.empty());
  EXPECT_EQ(Reads(), 0u);
  // Fq is the 96 high samples divided by the 12 rows.
  EXPECT_EQ(Counters(), (std::vector<std::int32_t>{0, 255, 1, 8, 0, 96, 96}));
  EXPECT_EQ(ScreenPixel(ai, 1, 1), PackColour(0, 0, 180));
  EXPECT_EQ(ScreenPixel(ai, 1, 240), PackColour(0, 129, 0));
  EXPECT_TRUE(Said("KEY: IA:    In1&2: 0 0, Min: 0, Max: 255, Factor: 1, Fq: 8"));
  // A seed gives the same plot again.
  std::vector<std::int32_t> runs[2];
  for (auto& run : runs) {
    t.mem.random.Seed(5);
    Range(255, 0);
    ImageAnalog(ai, 1, 0, 0, 0, 0);
    run = Counters();
  }
  EXPECT_EQ(runs[0], runs[1]);
  // Two plots without any samples would also be equal, so at least one must have been counted.
  EXPECT_GT(runs[0][4] + runs[0][5] + runs[0][6], 0);
}

TEST_F(ImageAnalogTest, TheTrackedRangeClimbsAndRelaxesByATenthASample) {
  Board(200, 0);
  // The factor is 255 over the final range, rounded: 255 / 19.2 = 13.28 gives 13, and 255 / (114.4
  // - 104.8) = 26.56 gives 27. A relax value of 1000 is not reached within 192 samples; 3 acts on
  // 192 / 4 = 48 of them.
  struct Case {
    int relax;
    float max, min;
    std::int32_t factor;
  };
  // 192 samples above Max: +19.2; relaxing every 4th sample takes 4.8 off
  // Max and adds it to Min.
  for (const Case c : {Case{1000, 119.2F, 100, 13}, Case{3, 114.4F, 104.8F, 27}}) {
    // The range carries over between calls and is set anew for each case. It is tracked only with
    // a relax value other than 0; with 0 a sample of 200 leaves a Max of 127 where it was.
    Range(100, 100);
    ImageAnalog(ai, 1, 0, 0, c.relax, 0);
    // The tenths are added up in floats, so the sum is compared with a tolerance.
    EXPECT_NEAR(ai.senses.ImageAnalogMax, c.max, 0.01) << c.relax;
    EXPECT_NEAR(ai.senses.ImageAnalogMin, c.min, 0.01) << c.relax;
    EXPECT_EQ(sh.ProcessCounters[116], common::RoundToInt32(c.min));
    EXPECT_EQ(sh.ProcessCounters[117], common::RoundToInt32(c.max));
    EXPECT_EQ(sh.ProcessCounters[118], c.factor) << c.relax;
  }
}

TEST_F(ImageAnalogTest, TheModesLimitTheChangeAndChooseWhereTheBlocksGo) {
  Board(200, 0);
  Range(255, 0);
  // Mode 2: at most 10 a sample before plotting: 10, 20, ... 80 (red 240), 90 (green 15).
  ai.senses.ImageAnalogPrev = 0;
  ImageAnalog(ai, 1, 0, 2, 0, 10);
  EXPECT_EQ(ScreenPixel(ai, 1, 1), 30);
  // Blocks are 20 pixels wide, so column 141 begins the eighth block and 161 the ninth.
  EXPECT_EQ(ScreenPixel(ai, 141, 1), 240);
  EXPECT_EQ(ScreenPixel(ai, 161, 1), PackColour(0, 15, 0));
  // Mode 3 limits after scaling (factor 2 here): 200 becomes 2 x (200 - 100),
  // held to 100 above 0 (green 45), then 200 (blue 90).
  Range(227.5F, 100);
  ai.senses.ImageAnalogPrev = 0;
  ImageAnalog(ai, 1, 0, 3, 0, 100);
  EXPECT_EQ(ScreenPixel(ai, 1, 1), PackColour(0, 45, 0));
  EXPECT_EQ(ScreenPixel(ai, 21, 1), PackColour(0, 0, 90));
  struct Case {
    int mode;
    bool screen, buffer;
  };
  // Mode 0 draws on the screen, 5 in the buffer and 4 in both. An input of 60 is plotted as red
  // 180; pixel 2,1 lies inside the first block but is not its corner.
  for (const Case c : {Case{0, true, false}, Case{4, true, true}, Case{5, false, true}}) {
    FillScreen(99);
    SetBufferPixel(ai, 1, 1, 99);
    SetBufferPixel(ai, 2, 1, 99);
    Board(60, 0);
    Range(255, 0);
    ImageAnalog(ai, 1, 0, c.mode, 0, 0);
    EXPECT_EQ(ScreenPixel(ai, 2, 1), c.screen ? 180 : 99) << c.mode;
    EXPECT_EQ(BufferPixel(ai, 1, 1), c.buffer ? 180 : 99) << c.mode;
    // The buffer takes one pixel a block.
    EXPECT_EQ(BufferPixel(ai, 2, 1), 99);
  }
}

// ---- Image sound -------------------------------------------------------------

class ImageAudioTest : public ImageTools {
 protected:
  void SetUp() override {
    ImageTools::SetUp();
    DXWindow();
  }
  // The calls of the whole test so far. They are not cleared between runs, so later checks look at
  // the tail or the last entry.
  std::vector<std::string> Sounds() const { return t.mem.sound.Calls(); }
  std::string Bytes(const std::string& name) {
    std::string bytes;
    EXPECT_TRUE(common::ReadFileBytes(t.Path(name), bytes)) << name;
    return bytes;
  }
  // WAV numbers are stored low byte first and are put together byte by byte, so the result does
  // not depend on the machine's byte order.
  static std::uint32_t U32(const std::string& b, size_t at) {
    return static_cast<std::uint32_t>(U16(b, at)) | static_cast<std::uint32_t>(U16(b, at + 2)) << 16;
  }
  static std::uint16_t U16(const std::string& b, size_t at) {
    // Without the unsigned casts a byte of 128 or more could count as negative and set all the
    // bits above it.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
  }
  static std::int16_t Sample(const std::string& b, size_t n) { return static_cast<std::int16_t>(U16(b, 44 + 2 * n)); }
  // A sound file of the given samples after a header of 44 bytes.
  void WriteWave(const std::string& name, const std::vector<std::int16_t>& samples) {
    // The header is filler, so the RIFF fields found in a copy must have been written by
    // ImageAudio and not carried over from the input.
    std::string bytes(44, 'h');
    for (std::int16_t s : samples) {
      bytes += static_cast<char>(static_cast<std::uint16_t>(s) & 255);
      bytes += static_cast<char>(static_cast<std::uint16_t>(s) >> 8);
    }
    ASSERT_TRUE(common::WriteFileBytes(t.Path(name), bytes));
  }
  int Messaged(const std::string& text) const { return Said("MSG:        ImageAudio, " + text); }
};

TEST_F(ImageAudioTest, ThePictureBecomesAWaveFileWithThePictureSizedHeader) {
  for (int x = 1; x <= 5; ++x) SetBufferPixel(ai, x, kH, PackColour(200, 0, 0));
  SetBufferPixel(ai, 6, kH, PackColour(0, 255, 0));
  SetBufferPixel(ai, kW - 1, kH, PackColour(1, 2, 3));
  SetBufferPixel(ai, kW, kH, PackColour(9, 9, 9));  // column W is not walked
  SetBufferPixel(ai, 1, kH - 1, PackColour(200, 0, 0));
  ImageAudio(ai, 3, "", "out.wav");
  const std::string b = Bytes("out.wav");
  // Each row gives 319 samples for columns 1 to 319 and the last one again, 320 in all; one final
  // 0 follows the 240 rows, which makes 76801 samples.
  ASSERT_EQ(b.size(), 44u + 2u * (kW * kH + 1));
  // The header's sizes come from the picture and not from the samples written: 2 x 320 x 240 +
  // 2048 = 155648, and 36 less for the data.
  const std::uint32_t size = 2 * kW * kH + 2048;
  EXPECT_EQ(b.substr(0, 4), "RIFF");
  EXPECT_EQ(U32(b, 4), size);
  EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(U32(b, 16), 16u);
  EXPECT_EQ(U16(b, 20), 1);
  EXPECT_EQ(U16(b, 22), 2);
  EXPECT_EQ(U32(b, 24), 44100u);
  EXPECT_EQ(U32(b, 28), 176400u);
  EXPECT_EQ(U16(b, 32), 4);
  EXPECT_EQ(U16(b, 34), 16);
  EXPECT_EQ(b.substr(36, 4), "data");
  EXPECT_EQ(U32(b, 40), size - 36);
  // Bottom row first; every fourth positive sample negated; green 255 is
  // -256 and counts for nothing; the row ends with its last sample again.
  const std::vector<std::int16_t> bottom = {200, 200, 200, -200, 200, -256};
  for (size_t n = 0; n < bottom.size(); ++n) EXPECT_EQ(Sample(b, n), bottom[n]) << n;
  EXPECT_EQ(Sample(b, kW - 2), 0x0201);
  EXPECT_EQ(Sample(b, kW - 1), 0x0201);
  // The count of positives runs on into the next row.
  EXPECT_EQ(Sample(b, kW), 200);
  EXPECT_EQ(Sample(b, static_cast<size_t>(kW) * kH), 0);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"PlayWave(" + t.Path("out.wav") + ")"});
}

TEST_F(ImageAudioTest, AWaveFileFromThePictureComesBackInPlaceWithoutBlue) {
  for (int y = 1; y <= kH; ++y)
    for (int x = 1; x <= kW; ++x) SetBufferPixel(ai, x, y, PackColour((x * 7 + y) % 256, (x + y * 3) % 256, 99));
  ImageAudio(ai, 3, "", "pic.wav");
  FillScreen(1);
  ImageAudio(ai, 2, "pic.wav", "");
  // Replays the walk's negation: a negated sample shows as 65536 minus it.
  int positives = 0, wrong = 0;
  // Rows are replayed from the bottom up, as they were written, because the count of positives
  // runs across row ends.
  for (int y = kH; y >= 1; --y) {
    for (int x = 1; x < kW; ++x) {
      auto s = static_cast<std::int16_t>(BufferPixel(ai, x, y) & 0xFFFF);
      if (s > 0 && positives > 2) {
        s = static_cast<std::int16_t>(-s);
        positives = 0;
      }
      if (s > 0) ++positives;
      // The screen shows the 16 bits as an unsigned number, so -200 appears as 65336.
      if (ScreenPixel(ai, x, y) != static_cast<std::uint16_t>(s)) ++wrong;
    }
    // Column 0 shows the extra sample that ended the row below.
    if (y < kH) {
      EXPECT_EQ(ScreenPixel(ai, 0, y), ScreenPixel(ai, kW - 1, y + 1)) << y;
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(ScreenPixel(ai, kW, 10), 1);
  // 76801 samples: 37 passes of the countdown from the header's 155648.
  EXPECT_TRUE(Status("ImageAudio...mode: 2 pass: 4688"));
}

TEST_F(ImageAudioTest, TheTuneBeepsEveryTenthColumnAtItsDominantColoursPitch) {
  for (int y = 1; y <= kH; ++y)
    for (int x = 1; x <= kW; ++x) SetBufferPixel(ai, x, y, PackColour(90, 90, 90));
  ImageAudio(ai, 0, "", "");
  // 320 columns in steps of 10 give 32 beeps, from column 1 to column 311.
  EXPECT_EQ(Sounds(), std::vector<std::string>(32, "Beep(1760, 98)"));
  struct Column {
    int x;
    std::int32_t upper, lower;  // rows 1..120 and 121..240
  };
  const std::int32_t red = PackColour(200, 0, 0), green = PackColour(0, 200, 0), blue = PackColour(0, 0, 200);
  for (const Column c : {Column{11, red, red}, Column{21, red, green}, Column{31, blue, blue}, Column{41, green, 0},
                         Column{51, red, blue}})
    for (int y = 1; y <= kH; ++y) SetBufferPixel(ai, c.x, y, y <= 120 ? c.upper : c.lower);
  ImageAudio(ai, 0, "", "");
  // Red sounds 440, green 880 and blue 1320. A column without a single dominant colour repeats the
  // pitch before it, starting from 1760: column 1 is grey and gives 1760, column 21 ties and
  // repeats 440, and column 51 repeats 880, as do the grey columns after it.
  std::vector<std::string> expected = {"Beep(1760, 98)", "Beep(440, 98)", "Beep(440, 98)", "Beep(1320, 98)",
                                       "Beep(880, 98)",  "Beep(880, 98)"};
  expected.resize(32, "Beep(880, 98)");
  const std::vector<std::string> calls = Sounds();
  EXPECT_EQ(std::vector<std::string>(calls.begin() + 32, calls.end()), expected);
}

TEST_F(ImageAudioTest, ACopyTakesThePictureSamplesAndTheInputAtEachRowEnd) {
  for (int x = 1; x <= kW; ++x) {
    SetBufferPixel(ai, x, kH, PackColour(0, 1, 0));
    SetBufferPixel(ai, x, kH - 1, PackColour(0, 2, 0));
  }
  // Five samples more than one row, so the copy runs past a row end. Values from -1000 down cannot
  // be mistaken for picture samples, which here are 256 and 512 with either sign.
  std::vector<std::int16_t> input(kW + 5);
  for (size_t n = 0; n < input.size(); ++n) input[n] = static_cast<std::int16_t>(-1000 - static_cast<int>(n));
  WriteWave("in.wav", input);
  ImageAudio(ai, 1, "in.wav", "copy.wav");
  std::string b = Bytes("copy.wav");
  ASSERT_EQ(b.size(), 44u + 2u * input.size());
  // The copy's header is sized by the picture as well, however short the input is.
  EXPECT_EQ(U32(b, 4), 2u * kW * kH + 2048);
  EXPECT_EQ(b.substr(36, 4), "data");
  EXPECT_EQ(Sample(b, 0), 256);
  EXPECT_EQ(Sample(b, 2), 256);
  EXPECT_EQ(Sample(b, 3), -256);  // the fourth positive
  EXPECT_EQ(Sample(b, kW - 1), input[kW - 1]);
  // Three positives ended row H: the next is the fourth.
  EXPECT_EQ(Sample(b, kW), -512);
  EXPECT_EQ(Sample(b, kW + 1), 512);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"PlayWave(" + t.Path("copy.wav") + ")"});
  // A sound longer than the picture: 0 after the last row.
  std::fill(ai.senses.PixelBuffer.begin(), ai.senses.PixelBuffer.end(), PackColour(5, 0, 0));
  // Three samples more than the picture's 76800: the last row still ends with the input's 77, and
  // the three beyond it come out as 0.
  WriteWave("long.wav", std::vector<std::int16_t>(kW * kH + 3, 77));
  ImageAudio(ai, 1, "long.wav", "copy.wav");
  b = Bytes("copy.wav");
  ASSERT_EQ(b.size(), 44u + 2u * (kW * kH + 3));
  EXPECT_EQ(Sample(b, kW * kH - 1), 77);
  EXPECT_EQ(Sample(b, kW * kH), 0);
  EXPECT_EQ(Sample(b, kW * kH + 2), 0);
  // An input shorter than its header gives no samples.
  ASSERT_TRUE(common::WriteFileBytes(t.Path("short.wav"), "RIFF"));
  ImageAudio(ai, 1, "short.wav", "copy.wav");
  EXPECT_EQ(Bytes("copy.wav").size(), 44u);
}

TEST_F(ImageAudioTest, FilesThatCannotBeOpenedAreSaidAndTheOutputIsStillPlayed) {
  ImageAudio(ai, 2, "missing.wav", "");
  EXPECT_TRUE(Messaged("can't read file"));
  ImageAudio(ai, 3, "", "no/such/folder/out.wav");
  EXPECT_TRUE(Messaged("can't write file"));
  EXPECT_EQ(Sounds(), std::vector<std::string>{"PlayWave(" + t.Path("no/such/folder/out.wav") + ")"});
  ASSERT_TRUE(common::WriteFileBytes(t.Path("copy.wav"), "old"));
  // The output is opened even though the input is missing, so the old content is gone and an empty
  // file is played. The count of 2 below includes the message from the mode 2 call above.
  ImageAudio(ai, 1, "missing.wav", "copy.wav");
  EXPECT_EQ(Messaged("can't read file"), 2);
  EXPECT_EQ(Bytes("copy.wav"), "");
  EXPECT_EQ(Sounds().back(), "PlayWave(" + t.Path("copy.wav") + ")");
  // Modes outside 0..3 do nothing.
  ImageAudio(ai, 4, "missing.wav", "x.wav");
  EXPECT_EQ(Sounds().size(), 2u);
  EXPECT_FALSE(common::FileExists(t.Path("x.wav")));
}

TEST_F(ImageAudioTest, AFailedWriteKeepsTheOldFileAndSaysSo) {
  ASSERT_TRUE(common::WriteFileBytes(t.Path("out.wav"), "old"));
  WriteWave("in.wav", std::vector<std::int16_t>(kW * kH, 1));
  // Both modes would write more than 153600 bytes, well over the cap of 100000, so the write fails
  // partway and the old content must survive. The input file is written before the cap applies.
  for (int mode : {3, 1}) {
    // The message is checked inside the capped call, and its outcome comes back as the return
    // code, 0 meaning it was said.
    const int rc = WithFilesCappedAt(100000, [&] {
      ImageAudio(ai, mode, "in.wav", "out.wav");
      return Messaged("can't write file") ? 0 : 1;
    });
    EXPECT_EQ(rc, 0) << mode;
    EXPECT_EQ(Bytes("out.wav"), "old") << mode;
  }
}

}  // namespace
