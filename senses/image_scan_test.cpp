// The image scan functions on synthetic pictures: passes, band codes, the
// outline trace and its end codes, the region code list and the result
// cells; and the instruction file of the region code map.
#include <string>
#include <vector>

#include "common/common.h"
#include "senses/test_image_scan.h"
#include "testing/test_mind.h"
#include "toolbelt/toolbelt.h"

namespace {

constexpr std::int32_t kRedCode = 255;
constexpr const char* kScan = "imagescanfunctions";
constexpr const char* kCalibrate = "imagescanfunctionscalibrate";
// One pass over the small picture visits 319 x 239 pixels.
constexpr std::int32_t kSmallPass = 319 * 239;

class ImageScan : public ImageScanTest {
 protected:
  struct Scan {
    int function = 2;
    int threshold = 0;
    int tolerance = 30;
    int startRow = 120;
    std::string f7 = "", f10 = "", f11 = "", misc2 = "";
  };
  void Run(const Scan& s, const std::string& keyword = kScan) {
    Keyword([&](CellRecord& r) {
      r.Translation1 = s.function;
      r.Translation2 = s.threshold;
      r.Translation3 = s.tolerance;
      r.Translation4 = s.startRow;
      r.Translation5 = keyword;
      r.Translation7 = s.f7;
      r.Translation10 = s.f10;
      r.Translation11 = s.f11;
      r.WeightsMiscVar02 = s.misc2;
    });
    ColourProcessor(ai, keyword);
  }
  std::string Code() const {
    const std::string line = LastScrolled("K:   ISF:   ");
    const size_t at = line.find("code: ");
    const size_t end = line.find(',', at);
    return at == std::string::npos ? "" : line.substr(at + 6, end == std::string::npos ? end : end - at - 6);
  }
};

TEST_F(ImageScan, AShapeSeenAgainActivatesItsResultCell) {
  struct Case {
    int x0, y0, x1, y1;
    std::int32_t cell1616Tolerance;
    std::string code;
    std::vector<std::int32_t> activated;
  };
  // A closed outline (56 steps) activates 1616 only past 10 x its field 3;
  // an outline cut by the bottom edge activates 1611.
  const std::vector<Case> cases = {
      {100, 50, 119, 59, 5, "isf2m30o2w21111", {1616}},
      {100, 50, 119, 59, 6, "isf2m30o2w21111", {}},
      {100, 200, 101, 239, 0, "isf2m30o4w390000", {1611}},
  };
  for (const Case& c : cases) {
    OpenDX();
    ai.senses.ISFCodeList[1] = "2";
    ai.senses.ISFCodeList[3].clear();
    ai.senses.ISFHitCount[3] = 0;
    EditCell(1616, [&](CellRecord& r) { r.Translation3 = c.cell1616Tolerance; });
    Paint(c.x0, c.y0, c.x1, c.y1, kRedCode);
    Run({});
    EXPECT_TRUE(Scrolled("K:   ISF:   add position: 3, code: " + c.code + ", LD: -76")) << c.code;
    EXPECT_EQ(ai.senses.ISFCodeList[1], " 3");
    EXPECT_TRUE(ai.senses.ISFCodeList[2].empty());
    const size_t before1611 = Activated("ColourProcessor").size();
    // The scan painted the map only; the picture is the same the second time.
    Run({});
    EXPECT_TRUE(Scrolled("K:   ISF:   match position: 3, count: 1, code: " + c.code + ", LD: -76")) << c.code;
    const std::vector<std::int32_t> all = Activated("ColourProcessor");
    EXPECT_EQ(std::vector<std::int32_t>(all.begin() + static_cast<long>(before1611), all.end()), c.activated)
        << c.code;
    if (!c.activated.empty()) {
      EXPECT_EQ(InputCode(c.activated[0]), "000000001");
      EXPECT_EQ(ai.cells.SwopVar, c.code);
    }
    EXPECT_EQ(ai.cells.ActivationBusy, 0);
  }
}

TEST_F(ImageScan, EachWayATraceEnds) {
  struct Case {
    std::vector<std::vector<int>> blocks;  // x0, y0, x1, y1
    std::string code;
  };
  const std::vector<Case> cases = {
      {{{100, 50, 119, 59}}, "isf2m30o2w21111"},         // a filled block: closed
      {{{100, 50, 119, 50}}, "isf2m30o2w0"},             // a bar: closed, but flat
      {{{100, 50, 100, 80}}, "isf2m30o3w0"},             // a vertical line: no start
      {{}, "isf2m30o3w0"},                               // nothing coded
      {{{300, 50, 319, 59}}, "isf2m30o3w0"},             // cut by the right edge
      {{{100, 200, 101, 239}}, "isf2m30o4w390000"},      // cut by the bottom edge
      {{{101, 50, 102, 50}, {101, 52, 102, 52}}, "isf2m30o1w20000"},  // a dead end
  };
  for (const Case& c : cases) {
    OpenDX();
    for (const auto& b : c.blocks) Paint(b[0], b[1], b[2], b[3], kRedCode);
    ai.senses.ISFCodeList[1] = "2";
    Run({});
    EXPECT_EQ(Code(), c.code);
    // Only an outline with an aspect number is added.
    EXPECT_EQ(ai.senses.ISFCodeList[1], c.code.ends_with("w0") ? "2" : " 3") << c.code;
  }
  EXPECT_TRUE(Activated("ColourProcessor").empty());
}

TEST_F(ImageScan, TheStepLimitOfTheLargeModeIsField10) {
  OpenDX(1);
  Paint(100, 100, 140, 140, kWhite);
  Run({.function = 5, .tolerance = 30, .f10 = "3", .f11 = "19"});
  // The large mode never fills the map; the grey-level marks give the trace
  // its start, and it stops after three steps.
  EXPECT_EQ(Code(), "isf5m30o5w0");
  EXPECT_EQ(MapCode(ai, 99, 100), kEdgeCode);
  Run({.function = 5, .tolerance = 30, .f10 = "3"});
  EXPECT_EQ(Code(), "isf5m30o3w0");
}

TEST_F(ImageScan, CalibrationStoresItsToleranceAndRunsItsPasses) {
  OpenDX();
  Paint(10, 10, 10, 12, kRedCode);
  struct Case {
    Scan scan;
    std::string keyword;
    std::int32_t passes;
    std::int32_t storedTolerance;
  };
  const std::vector<Case> cases = {
      {{.function = 5, .tolerance = 10}, kCalibrate, 14, 32},
      {{.function = 5, .tolerance = 100}, kCalibrate, 48, 100},
      {{.function = 5, .tolerance = 10}, kScan, 1, 10},
      {{.function = 3, .tolerance = 10}, kCalibrate, 1, 10},
      // The list of mode 25 also sets the hit limit: 3 coded pixels are over 2.
      {{.function = 25, .tolerance = 40, .f11 = "2 5"}, kCalibrate, 1, 40},
      {{.function = 25, .tolerance = 40, .f11 = "7 5"}, kCalibrate, 18, 40},
  };
  for (const Case& c : cases) {
    Run(c.scan, c.keyword);
    EXPECT_EQ(ai.senses.PixelCounter, c.passes * kSmallPass) << c.scan.function << " " << c.scan.f11;
    EXPECT_EQ(Cell(kKeywordCell).Translation3, c.storedTolerance);
  }
  EXPECT_EQ(ai.senses.ISFFlag[7], 1);
  EXPECT_EQ(ai.senses.ISFFlag[5], 1);
  EXPECT_EQ(ai.senses.ISFFlag[2], 0);
  EXPECT_EQ(ai.senses.ISFFlag[25], 0);
  Run({.function = 25, .f11 = "2 5"});
  EXPECT_EQ(ai.senses.ISFFlag[2], 1);
  EXPECT_EQ(ai.senses.ISFFlag[5], 1);
  EXPECT_EQ(ai.senses.ISFFlag[25], 0);
}

TEST_F(ImageScan, GreyBandsGiveNoTraceAndTheHitCountInTheCode) {
  OpenDX();
  Paint(10, 10, 10, 19, 0x090909);
  Paint(20, 10, 20, 19, 0x0A0A0A);  // band 2, off below
  EditCell(1607, [](CellRecord& r) { r.InputCode = "101111111"; });
  EditCell(1608, [](CellRecord& r) { r.InputCode = "111111111"; });
  EditCell(1609, [](CellRecord& r) { r.InputCode = "111111111"; });
  Run({.function = 18});
  EXPECT_EQ(Code(), "isf18m30o6w10");
  EXPECT_EQ(ai.senses.ISFCodeList[3], "isf18m30o6w10");
  EXPECT_EQ(ScreenPixel(ai, 10, 10), 0x0009FF);
  EXPECT_EQ(ScreenPixel(ai, 20, 10), 0x0A0A0A);
  // Joined band texts of another length than 27 turn every band on.
  EditCell(1609, [](CellRecord& r) { r.InputCode = "1"; });
  Run({.function = 18});
  EXPECT_EQ(Code(), "isf18m30o6w20");
}

TEST_F(ImageScan, TheBandAreaLiesBelowTheStartRowOrAboveItWithTheMark) {
  OpenDX();
  Paint(40, 5, 40, 5, kRedCode);
  Paint(80, 10, 80, 10, kRedCode);
  Paint(120, 11, 120, 11, kRedCode);
  struct Case {
    int startRow;
    std::string misc2;
    std::string bandHits;
    std::string columnCode;
  };
  for (const Case& c : {Case{0, "", " 1", "001000000"}, Case{0, "x<ex:1>", " 1", "100000000"},
                       Case{500, "<ex:1>", " 3", "111000000"}}) {
    Run({.startRow = c.startRow, .misc2 = c.misc2});
    EXPECT_EQ(Cell(1612).Translation7.Str(), c.bandHits) << c.startRow << c.misc2;
    EXPECT_EQ(InputCode(kKeywordCell), c.columnCode) << c.startRow << c.misc2;
  }
}

TEST_F(ImageScan, BandCodesCountOverField2AndDrawTheirLines) {
  OpenDX();
  Paint(31, 130, 40, 133, kRedCode);  // 40 in column band 1, row band 5
  Paint(93, 130, 93, 130, kRedCode);  // 1 in column band 3
  Run({.threshold = 1});
  EXPECT_EQ(InputCode(kKeywordCell), "100000000");
  EXPECT_EQ(InputCode(1613), "000010000");
  EXPECT_EQ(Cell(1612).Translation7.Str(), " 41");
  EXPECT_EQ(ScreenPixel(ai, 31, 110), kRedCode);  // column band 1's line around row 120
  EXPECT_EQ(ScreenPixel(ai, 93, 110), 0);
  EXPECT_EQ(ScreenPixel(ai, 93, 116), 0x00FFFF);  // the band hit's yellow mark
  EXPECT_EQ(ScreenPixel(ai, 5, 115), kRedCode);    // row band 5's lines at both sides
  EXPECT_EQ(ScreenPixel(ai, 305, 115), kRedCode);
  EXPECT_EQ(ScreenPixel(ai, 35, 131), 0x00007F);  // the scan's colour
  EXPECT_EQ(ScreenPixel(ai, 40, 131), kWhite);    // the outline trace
  EXPECT_EQ(MapCode(ai, 31, 130), 2);
  EXPECT_EQ(MapCode(ai, 31, 129), 0);
}

TEST_F(ImageScan, WithoutTheDXWindowTheScanFiltersButCodesNothing) {
  Paint(10, 10, 20, 20, 0x3264C8);  // (200, 100, 50)
  SetMapCode(ai, 10, 10, 7);
  ai.senses.ISFCodeList[1] = "2";
  Run({.function = 12, .tolerance = 64});
  EXPECT_EQ(BufferPixel(ai, 10, 10), 0x0040C0);  // (192, 64, 0), written back
  EXPECT_EQ(MapCode(ai, 10, 10), 0);
  EXPECT_EQ(InputCode(kKeywordCell), "000000000");
  EXPECT_EQ(InputCode(1613), "000000000");
  // All dark: 76 thousand more dark pixels than bright, 255 - 76.
  EXPECT_EQ(InputCode(1612), std::string(ConvertToBinary09(179)));
  EXPECT_TRUE(Scrolled("K:   ISF:   code: isf12m64o3w0, LD: -76"));
  EXPECT_EQ(ai.senses.ISFCodeList[1], "2");
  // A picture mostly bright: L above 255.
  Paint(1, 1, 320, 240, 0xFFFFFF);
  Run({.function = 2});
  EXPECT_EQ(InputCode(1612), std::string(ConvertToBinary09(255 + 76)));
  EXPECT_TRUE(Scrolled("K:   ISF:   code: isf2m30o3w0, LD: +76"));
}

TEST_F(ImageScan, TheLargeModeCodesNoMapButCountsItsBands) {
  OpenDX(1);
  Paint(100, 50, 119, 59, kRedCode);
  Run({.threshold = 0, .startRow = 10, .f10 = "6000"});
  EXPECT_EQ(MapCode(ai, 100, 50), 0);
  EXPECT_EQ(InputCode(kKeywordCell), "001000000");
  EXPECT_EQ(InputCode(1613), "010000000");
  EXPECT_EQ(Code(), "isf2m30o3w0");
  EXPECT_EQ(ScreenPixel(ai, 186, 15), kRedCode);  // band 3's line at 62 x 3
  // The light/dark value over the whole large picture: 306 thousand more
  // dark pixels than bright, so 255 - 306 held at 0.
  EXPECT_EQ(LastScrolled("K:   ISF:   code:"), "K:   ISF:   code: isf2m30o3w0, LD: -306");
  EXPECT_EQ(InputCode(1612), "000000000");
  // Its step limit is field 10: none, and the trace ends at its first step.
  Run({.startRow = 10});
  EXPECT_EQ(Code(), "isf2m30o5w0");
}

TEST_F(ImageScan, GreyTypeRunsInPlaceOfTheScanOrAfterIt) {
  OpenDX();
  Paint(100, 100, 109, 109, kWhite);
  Run({.function = 19, .tolerance = 30});
  EXPECT_EQ(Code(), "isf19m30o720h720v");
  EXPECT_EQ(ai.senses.PixelCounter, 0);  // no scan
  // After the scan, "19" in field 11: the edge marks give the trace its start.
  Run({.function = 2, .f11 = "19"});
  EXPECT_EQ(MapCode(ai, 99, 100), kEdgeCode);
  EXPECT_EQ(Code(), "isf2m30o2w10000");  // around the marks, 8 out from the block
}

TEST_F(ImageScan, ABoxOfNegativeWidthIsDrawnTurnedRound) {
  OpenDX();
  Paint(100, 50, 100, 80, kRedCode);
  Run({});
  // No coded pixel right of column 100: the box reaches left to column 0.
  EXPECT_EQ(ScreenPixel(ai, 50, 50), kRedCode);
  EXPECT_EQ(ScreenPixel(ai, 50, 79), kRedCode);
}

// ---- The instruction file ---------------------------------------------------------

class Instructions : public ImageScanTest {
 protected:
  void Run(int x0, int y0, int w, int h, const std::string& step, const std::string& codes,
           const std::string& file = "") {
    Prepare(x0, y0, w, h, step, codes, file);
    ImageInstructions(ai);
  }
  void Prepare(int x0, int y0, int w, int h, const std::string& step, const std::string& codes,
               const std::string& file) {
    path = file.empty() ? t.Path("instructions.txt") : file;
    Keyword([&](CellRecord& r) {
      r.Translation1 = x0;
      r.Translation2 = y0;
      r.Translation3 = w;
      r.Translation4 = h;
      r.Translation5 = "imageinstructions";
      r.Translation7 = "on";
      r.Translation8 = "off";
      r.Translation9 = path;
      r.Translation10 = "--";
      r.Translation11 = codes;
      r.Translation12 = step;
    });
  }
  std::string path;
};

TEST_F(Instructions, SamplesEveryStepIntoACompactPicture) {
  OpenDX();
  SetMapCode(ai, 10, 20, 2);
  SetMapCode(ai, 14, 20, 12);
  SetMapCode(ai, 18, 20, 20);
  SetMapCode(ai, 22, 24, 6);
  SetMapCode(ai, 14, 24, 7);
  SetScreenPixel(ai, 30, 28, kWhite);
  Run(10, 20, 20, 8, "4", "2 6 7");
  const std::vector<std::string> lines = FileLines(path);
  ASSERT_EQ(lines.size(), 24u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 8),
            (std::vector<std::string>{"on", "off", "off", "--", "off", "on", "off", "--"}));
  EXPECT_EQ(lines[20], "off");
  EXPECT_EQ(lines[23], "--");
  EXPECT_TRUE(Scrolled("K:   ISF:   number of instructions: 24"));
  // Columns 10, 14, .. 30 at x 10..15, rows 20, 24, 28 at y 21..23.
  EXPECT_EQ(Screen(10, 21), kRedCode);
  EXPECT_EQ(Screen(11, 21), 0);         // code 12 is not "2"
  EXPECT_EQ(Screen(12, 21), 0);         // nor is 20
  EXPECT_EQ(Screen(11, 22), 0xFF0000);  // 7: blue
  EXPECT_EQ(Screen(13, 22), 0x00FF00);  // 6: green
  EXPECT_EQ(Screen(30, 28), 0);         // the rest of the rectangle is black
  EXPECT_EQ(Screen(10, 20), kRedCode);      // the frame
  EXPECT_EQ(Screen(29, 27), kRedCode);
  EXPECT_EQ(Screen(30, 20), 0);
}

TEST_F(Instructions, GreyLevelEdgePointsAreMarkedYellowWithCode19) {
  OpenDX();
  Paint(50, 50, 50, 50, kWhite);
  Keyword([](CellRecord& r) {
    r.Translation3 = 30;
    r.Translation5 = "greytype";
  });
  CPGreyType(ai);
  Run(40, 50, 20, 0, "1", "19");
  const std::vector<std::string> lines = FileLines(path);
  ASSERT_EQ(lines.size(), 42u);
  EXPECT_EQ(lines[0], "off");  // column 40, 10 left of the white pixel
  EXPECT_EQ(lines[1], "--");
  EXPECT_EQ(lines[4], "on");  // column 42
  EXPECT_EQ(lines[20], "on");  // column 50
  EXPECT_EQ(lines[22], "off");  // column 51
  EXPECT_EQ(Screen(42, 50), 0x00FFFF);
  EXPECT_EQ(Screen(51, 50), 0);
}

TEST_F(Instructions, TheRectangleStaysInsideTheSmallPictureAndTheStepIsAtLeast1) {
  OpenDX(1);
  for (const std::string step : {"abc", "0", "1"}) {
    Run(10, 5, 400, 0, step, "");
    const std::vector<std::string> lines = FileLines(path);
    ASSERT_EQ(lines.size(), 640u) << step;  // columns 1..320, row 5 and the separator
    EXPECT_TRUE(Scrolled("K:   ISF:   number of instructions: 640"));
  }
  SetMapCode(ai, 320, 5, 2);
  Run(10, 5, 400, 0, "1", "2");
  EXPECT_EQ(FileLines(path)[638], "on");
  EXPECT_EQ(Screen(320, 5), kRedCode);
}

TEST_F(Instructions, AFileThatCannotBeWrittenIsToldAndCountsNothing) {
  OpenDX();
  SetScreenPixel(ai, 10, 20, kWhite);
  Run(10, 20, 4, 4, "1", "2", t.Path("no/such/folder/file.txt"));
  EXPECT_TRUE(Scrolled("MSG:        ImageInstructions, can't write file"));
  EXPECT_TRUE(Scrolled("K:   ISF:   number of instructions: 0"));
  EXPECT_EQ(Screen(10, 20), kWhite);  // nothing drawn
  // A write that fails keeps the old file.
  ASSERT_TRUE(common::WriteLines(t.Path("old.txt"), {"old"}));
  Prepare(1, 1, 300, 200, "1", "2", t.Path("old.txt"));
  const int rc = WithFilesCappedAt(10, [&] {
    ImageInstructions(ai);
    return Scrolled("K:   ISF:   number of instructions: 0") && Scrolled("MSG:        ImageInstructions, can't write file")
               ? 0
               : 1;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(FileLines(t.Path("old.txt")), std::vector<std::string>{"old"});
}

}  // namespace
