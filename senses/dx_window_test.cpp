// The pixel buffer, the DX window, the load-and-scan, the BMP writer and the
// vision block sampler on the in-memory platform.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "common/common.h"
#include "mind/mind.h"
#include "senses/senses.h"
#include "shell/test_periphery.h"

namespace {

constexpr std::int32_t kRedColour = 255, kBlueColour = 255 * 65536;

class ImageCore : public PeripheryTest {
 protected:
  void SetUp() override {
    PeripheryTest::SetUp();
    EditCell(933, [](CellRecord& r) {
      r.Translation3 = 800;
      r.Translation4 = 600;
      r.Translation11 = "User";
    });
    EditCell(948, [](CellRecord& r) { r.Translation1 = 10; });
    OpenUserWindow(ai);
    ui.imageLoader = [this](const std::string& path, plat::Image& out) {
      loaded.push_back(path);
      out.Resize(2, 2, kBlue);
      return true;
    };
  }
  void DXWindow(int mode, int step) {
    sh.RQSlider[5] = 1;
    EditCell(947, [&](CellRecord& r) {
      r.Translation1 = 5;
      r.Translation3 = mode;
      r.Translation4 = step;
    });
    OpenDXWindow(ai);
    ASSERT_NE(ai.senses.DXWin, 0);
  }
  // The image window's picture, all one colour.
  void ImageWindowShows(plat::Rgb c) {
    plat::Image picture;
    picture.Resize(310, 230, c);
    ui.SetImage(ai.senses.ImageWin, kImageWinCanvas, picture);
  }
  bool Scrolled(const std::string& head) const {
    for (const std::string& line : ai.log.ScrollLines)
      if (line.rfind(head, 0) == 0) return true;
    return false;
  }
  std::vector<std::string> loaded;
};

TEST_F(ImageCore, TheStepComesFromCell947AndSkippedPixelsKeepTheirValue) {
  for (int step : {0, 11}) {
    DXWindow(1, step);
    EXPECT_EQ(ai.senses.DXStep, 1) << step;
    EXPECT_EQ(ai.senses.DXScreen.width, 641);
  }
  DXWindow(0, 10);
  EXPECT_EQ(ai.senses.DXScreen.width, 321);
  EXPECT_EQ(ai.senses.DXScreen.height, 241);
  for (int x = 0; x <= 320; ++x)
    for (int y = 0; y <= 240; ++y) SetScreenPixel(ai, x, y, kRedColour);
  SetBufferPixel(ai, 2, 1, 77);
  DXWindowToBuffer(ai);
  EXPECT_EQ(BufferPixel(ai, 1, 1), kRedColour);
  EXPECT_EQ(BufferPixel(ai, 311, 231), kRedColour);
  EXPECT_EQ(BufferPixel(ai, 2, 1), 77);
  EXPECT_EQ(BufferPixel(ai, 1, 2), 0);
  // And back: "imageshow" with the setting off does nothing.
  SetBufferPixel(ai, 11, 11, kBlueColour);
  sh.RQSlider[5] = 0;
  ImageShow(ai);
  EXPECT_EQ(ScreenPixel(ai, 11, 11), kRedColour);
  sh.RQSlider[5] = 1;
  ImageShow(ai);
  EXPECT_EQ(ScreenPixel(ai, 11, 11), kBlueColour);
  // Reads outside the screen give 0, writes there are dropped.
  SetScreenPixel(ai, 400, 1, kRedColour);
  EXPECT_EQ(ScreenPixel(ai, 400, 1), 0);
  // A close sets the DX window setting to 0.
  ui.RequestClose(ai.senses.DXWin);
  EXPECT_EQ(sh.RQSlider[5], 0);
  EXPECT_EQ(ai.senses.DXWin, 0);
  EXPECT_EQ(ScreenPixel(ai, 1, 1), 0);
}

TEST_F(ImageCore, WithTheDXWindowThePictureGoesToTheScreenAndBufferWithoutAThread) {
  DXWindow(0, 1);
  ai.kw.SendToCreateAReply02 = "pic.bmp";
  ai.kw.KeywordF7 = "2005";
  ImageLoadScan(ai, 0);
  ASSERT_EQ(loaded.size(), 2u);  // the image window's picture and the screen's
  EXPECT_EQ(loaded[1], t.Path("image/pic.bmp"));
  EXPECT_FALSE(ai.senses.ImageWorker.joinable());
  EXPECT_FALSE(Scrolled("TRD:        ImageLoadScan thread start:"));
  EXPECT_EQ(ScreenPixel(ai, 319, 239), kBlueColour);
  EXPECT_EQ(BufferPixel(ai, 1, 1), kBlueColour);
  EXPECT_EQ(Activated("ILSControl"), std::vector<int32_t>{2005});
}

TEST_F(ImageCore, ThePresentsOfTheWholeSecondBeforeAreTheFrameRate) {
  DXWindow(0, 1);  // opening presents once and starts the first second
  EXPECT_EQ(PresentDXScreen(ai), 0);
  t.mem.clock.Advance(999);
  EXPECT_EQ(PresentDXScreen(ai), 0);
  t.mem.clock.Advance(1);  // a second after the first present: three were made
  EXPECT_EQ(PresentDXScreen(ai), 3);
  EXPECT_EQ(PresentDXScreen(ai), 3);
  t.mem.clock.Advance(5000);  // one present in the second before, however long it lasted
  EXPECT_EQ(PresentDXScreen(ai), 2);
  t.mem.clock.Advance(1000);
  EXPECT_EQ(PresentDXScreen(ai), 1);
}

TEST_F(ImageCore, WithoutItAWorkerCopiesTheImageWindowFromCell936sRow) {
  struct Case {
    int field3;
    int firstRow;
  };
  for (const Case c : {Case{0, 1}, Case{500, 200}}) {
    std::fill(ai.senses.PixelBuffer.begin(), ai.senses.PixelBuffer.end(), 0);
    EditCell(936, [&](CellRecord& r) { r.Translation3 = c.field3; });
    ImageWindowShows(kRed);
    ai.kw.SendToCreateAReply02.clear();
    ai.kw.KeywordF7 = "2005";
    ImageLoadScan(ai, 0);
    // The scroll lines are read once the worker, which adds to them, has ended.
    WaitForImageWorker(ai);
    EXPECT_TRUE(Scrolled("TRD:        ImageLoadScan thread start:"));
    ui.PumpMessages();
    EXPECT_EQ(BufferPixel(ai, 1, c.firstRow), kRedColour) << c.field3;
    EXPECT_EQ(BufferPixel(ai, 309, 240 - 11), kRedColour);
    EXPECT_EQ(BufferPixel(ai, 320, 240), kInvalidColour);  // beyond the window's picture
    EXPECT_EQ(BufferPixel(ai, 1, c.firstRow - 1), 0);
    EXPECT_TRUE(Scrolled("TRD:        ImageLoadScan thread stop:"));
    // The number keeps its sign place: two blanks in front of it.
    EXPECT_TRUE(std::any_of(ai.log.ScrollLines.begin(), ai.log.ScrollLines.end(), [](const std::string& l) {
      return l.ends_with(", activating cell:  2005");
    }));
  }
  EXPECT_TRUE(Traced("ILSControl NNActivateCell...ProcessCellNumber: 2005"));
  EXPECT_EQ(Activated("ILSControl").size(), 2u);
}

// A picture that can't be loaded is said in the log and the status line, and
// the one the windows still show is not scanned and passed on in its place.
TEST_F(ImageCore, APictureThatCannotBeLoadedIsSaidAndTheOldOneIsNotPassedOn) {
  ui.imageLoader = [](const std::string&, plat::Image&) { return false; };
  for (const bool dx : {false, true}) {
    if (dx) DXWindow(0, 1);
    for (int x = 0; x <= 320; ++x)
      for (int y = 0; y <= 240; ++y) SetScreenPixel(ai, x, y, kRedColour);
    ImageWindowShows(kRed);
    std::fill(ai.senses.PixelBuffer.begin(), ai.senses.PixelBuffer.end(), 0);
    t.mem.debug.lines.clear();
    ai.log.PreviousScroleLine.clear();  // the same line twice in a row shows once
    ai.kw.SendToCreateAReply02 = "short.bmp";
    ai.kw.KeywordF7 = "2005";
    ImageLoadScan(ai, 0);
    WaitForImageWorker(ai);
    ui.PumpMessages();
    const std::string said = "IMG:        can't load picture: " + t.Path("image/short.bmp");
    EXPECT_TRUE(Traced("Scrole..." + said)) << dx;
    EXPECT_TRUE(Traced("Notifications:" + said)) << dx;
    EXPECT_FALSE(ai.senses.ImageWorker.joinable()) << dx;
    EXPECT_EQ(BufferPixel(ai, 5, 5), 0) << dx;
    EXPECT_TRUE(Activated("ILSControl").empty()) << dx;
  }
}

TEST_F(ImageCore, ControlOneCopiesWhatTheImageWindowShowsWithoutLoading) {
  ImageWindowShows(kRed);
  ai.kw.SendToCreateAReply02 = "pic.bmp";
  ai.kw.KeywordF7 = "1";
  ImageLoadScan(ai, 1);
  WaitForImageWorker(ai);
  ui.PumpMessages();
  EXPECT_TRUE(loaded.empty());
  EXPECT_FALSE(Scrolled("TRD:        ImageLoadScan thread start:"));
  EXPECT_EQ(BufferPixel(ai, 5, 5), kRedColour);
  EXPECT_TRUE(Activated("ILSControl").empty());
}

TEST_F(ImageCore, TheBmpFileHoldsTheBufferBottomRowFirst) {
  struct Case {
    int large;
    size_t size;
    int width, height;
  };
  for (const Case c : {Case{0, 230454, 320, 240}, Case{1, 921654, 640, 480}}) {
    ai.senses.DXLarge = static_cast<std::uint8_t>(c.large);
    SetBufferPixel(ai, 1, c.height, 0x030201);  // red 1, green 2, blue 3
    SetBufferPixel(ai, 0, 0, kRedColour);       // never written
    ai.kw.SendToCreateAReply02 = t.Path("out.bmp");
    ImageSaveHTML(ai, 1);
    std::string bytes;
    ASSERT_TRUE(common::ReadFileBytes(t.Path("out.bmp"), bytes));
    ASSERT_EQ(bytes.size(), c.size);
    auto u32 = [&](size_t at) {
      return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8 |
             static_cast<unsigned char>(bytes[at + 2]) << 16 | static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 3])) << 24;
    };
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(u32(2), c.size);
    EXPECT_EQ(u32(6), 0u);
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(u32(18), static_cast<unsigned>(c.width));
    EXPECT_EQ(u32(22), static_cast<unsigned>(c.height));
    EXPECT_EQ(u32(26), 1u | 24u << 16);
    EXPECT_EQ(u32(30), 0u);
    EXPECT_EQ(u32(34), c.size - 54);
    for (size_t at = 38; at < 54; at += 4) EXPECT_EQ(u32(at), 0u);
    EXPECT_EQ(bytes.substr(54, 3), std::string("\x03\x02\x01", 3));
  }
  // From the screen with the DX window closed: black.
  ai.senses.DXLarge = 0;
  ImageSaveHTML(ai, 2);
  std::string bytes;
  ASSERT_TRUE(common::ReadFileBytes(t.Path("out.bmp"), bytes));
  EXPECT_EQ(bytes.find_first_not_of('\0', 54), std::string::npos);
  // No name: the message, and the file is not claimed as saved.
  ai.kw.SendToCreateAReply02.clear();
  t.mem.debug.lines.clear();
  ImageSaveHTML(ai, 1);
  EXPECT_TRUE(Scrolled("MSG:        ImageSaveHTML, Can't create file"));
  EXPECT_TRUE(Traced("Notifications:Image not saved"));
  EXPECT_FALSE(Traced("Notifications:Finished"));
}

TEST_F(ImageCore, AFailedBmpWriteKeepsTheOldFileAndSaysSo) {
  ai.kw.SendToCreateAReply02 = t.Path("out.bmp");
  ASSERT_TRUE(common::WriteLines(t.Path("out.bmp"), {"old"}));
  const int rc = WithFilesCappedAt(100000, [&] {
    ImageSaveHTML(ai, 1);
    return Scrolled("MSG:        ImageSaveHTML, Can't create file") ? 0 : 1;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(FileLines(t.Path("out.bmp")), std::vector<std::string>{"old"});
}

TEST(VisionBlockValue, SmallValuesAreStretched) {
  struct Case {
    double s, value;
  };
  const Case cases[] = {{0.0456, 0.456}, {0.0012, 0.12},  {-0.0012, -0.12}, {-0.0456, -1},
                        {0.83891, 1},    {-0.68119, -1},  {0.5, 0.5},       {0, 0}};
  for (const Case& c : cases) EXPECT_NEAR(VisionBlockValue(c.s), c.value, 1e-9) << c.s;
}

TEST_F(ImageCore, TheBlockSamplerReadsItsSourceAndSetsField3) {
  auto weightsAllZero = [&] {
    for (int k = 1; k <= 162; ++k)
      if (ai.bd.NNExpandedFields.Weights[static_cast<size_t>(k)] != 0) return false;
    return true;
  };
  // Another cell, the image window uniform: every value 0, field 3 halved
  // at least once until below 512; white gives 511.
  ai.cells.ProcessCellNumber = 2005;
  struct Case {
    plat::Rgb colour;
    int field3;
  };
  for (const Case c : {Case{kRed, 255 / 2}, Case{plat::MakeRgb(255, 255, 255), 511}, Case{kBlue, 510}}) {
    ImageWindowShows(c.colour);
    ai.bd.NNExpandedFields.Weights[5] = 0.7f;
    VisionBlockSample(ai, 152, 106, "win");
    EXPECT_TRUE(weightsAllZero());
    EXPECT_EQ(ai.bd.NNExpandedFields.Translation3, c.field3);
  }
  // The rectangle around the block, in the image window.
  EXPECT_EQ(ui.GetImage(ai.senses.ImageWin, kImageWinCanvas).At(151, 105), RgbOfColour(sh.TextColour));
  // "win" with the DX window on: the average from the screen, the values
  // from the image window (red, far below the screen's white).
  DXWindow(0, 1);
  for (int x = 0; x <= 320; ++x)
    for (int y = 0; y <= 240; ++y) SetScreenPixel(ai, x, y, 0xFFFFFF);
  ImageWindowShows(kRed);
  VisionBlockSample(ai, 152, 106, "win");
  EXPECT_EQ(ai.bd.NNExpandedFields.Translation3, 511);
  EXPECT_EQ(ai.bd.NNExpandedFields.Weights[1], -1.0f);
  // Cell 934 reads the User Window's surface, and draws no rectangle.
  ai.cells.ProcessCellNumber = 934;
  plat::Image surface = ui.GetImage(ai.senses.UserWin, kUserWinSurface);
  surface.FillRect(0, 0, 100, 100, plat::MakeRgb(0, 4, 0));  // 1024
  ui.SetImage(ai.senses.UserWin, kUserWinSurface, surface);
  VisionBlockSample(ai, 10, 10, "lc");
  EXPECT_EQ(ai.bd.NNExpandedFields.Translation3, 256);
  EXPECT_TRUE(weightsAllZero());
}

}  // namespace
