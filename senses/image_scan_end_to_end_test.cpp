// The scans of the pixel buffer in the running program: the real mindcore,
// without a display, on the first settings as shipped with the DX window on
// (small mode).
//
// The keyword cells of the scans are not the typed word's own cell: the
// reply generators that run after the keyword stage give the input's word
// cells codes of their own, so a result written into the word cell would not
// stay there. And their fields 4 (the reference or start row, which is also
// the cell's type) keep clear of the types that the start-up sort gathers
// into zones of their own, so the cells keep their numbers.
#include <string>

#include "common/common.h"
#include "engine/test_real_program.h"
#include "mind/mind.h"
#include "platform/memory/memory.h"
#include "senses/senses.h"

namespace {

constexpr std::int32_t kFirstScan = 2002;
constexpr std::int32_t kSecondScan = 2003;
constexpr int kDXRecord = 95;

class ImageScanInTheProgram : public RealProgramTest {
 protected:
  void SetUp() override {
    RealProgramTest::SetUp();
    ShippedSettingsWithScrollLog({{kDXRecord, {1, ""}}});
  }

  // A 320 x 240 picture, black with a red 40 x 40 square, written by the
  // program's own BMP writer.
  void SquarePicture(const std::string& path) {
    plat::MemoryPlatform mem;
    Mind m(mem.platform(), folder.path);
    for (int y = 100; y < 140; ++y)
      for (int x = 150; x < 190; ++x) SetBufferPixel(m, x, y, 255);
    m.kw.SendToCreateAReply02 = path;
    ImageSaveHTML(m, 1);
  }
};

// Typed "look": its keyword "imageloadscan" loads the picture into the DX
// screen and the pixel buffer and activates its control cell (field 7), the
// first scan; that scan's tags run "imagescanfunctions" and then activate
// the second, the same scan again.
TEST_F(ImageScanInTheProgram, ARedSquareIsAddedThenFoundAgain) {
  // "imageloadscan" puts the start folder, not its "image" folder, before a
  // bare name in field 9.
  SquarePicture(folder.Path("square.bmp"));
  ASSERT_TRUE(common::FileExists(folder.Path("square.bmp")));
  // Function 2 (red), tolerance 30, start row 110.
  const auto scan = [](const std::string& next) {
    return [next](CellRecord& c) {
      c.Translation1 = 2;
      c.Translation3 = 30;
      c.Translation4 = 110;
      c.Translation5 = "imagescanfunctions";
      c.WeightsMiscVar04 = "<keyword-ifa>" + next;
    };
  };
  WriteBrain(kSecondScan, {{kWordCell,
                            [](CellRecord& c) {
                              c.Translation6 = "look";
                              c.Translation5 = "imageloadscan";
                              c.Translation7 = std::to_string(kFirstScan);
                              c.Translation9 = "square.bmp";
                            }},
                           {kFirstScan, scan("<activate cell:" + std::to_string(kSecondScan) + ">")},
                           {kSecondScan, scan("")}});
  Start("look");
  // A closed outline of 39 x 39: aspect number 10000; the black picture is
  // 76 thousand pixels darker than bright.
  const std::string code = "isf2m30o2w10000, LD: -76";
  EXPECT_TRUE(WaitFor([&] { return Logged("K:   ISF:   add position: 3, code: " + code); }));
  EXPECT_TRUE(WaitFor([&] { return Logged("K:   ISF:   match position: 3, count: 1, code: " + code); }));
  // The column bands of the square below the start row: bands 4 to 6 (x 124 .. 216).
  EXPECT_EQ(CellInFile(kSecondScan).InputCode.Str(), "000111000");
}

TEST_F(ImageScanInTheProgram, ATypedWordRunsTheGreyLevelClassification) {
  constexpr std::int32_t kGreyCell = 2002;
  WriteBrain(kGreyCell, {{kWordCell,
                          [](CellRecord& c) {
                            c.Translation6 = "edges";
                            c.Translation5 = "nnactivatecell";
                            c.Translation11 = std::to_string(kGreyCell);
                          }},
                         {kGreyCell, [](CellRecord& c) {
                            c.Translation5 = "greytype";
                            c.Translation1 = 19;
                            c.Translation2 = 100;  // band threshold
                            c.Translation3 = 0;    // tolerance
                            c.Translation4 = 100;  // reference row
                            c.WeightsMiscVar04 = "<keyword-ifa>";
                          }}});
  Start("edges");
  // Tolerance 0: every neighbour in the (black) picture is an edge point.
  EXPECT_TRUE(WaitFor([&] { return Logged("K:   ISF:   code: isf19m0o587808h574v"); }));
  // Every band below the reference row counts far over the threshold.
  EXPECT_TRUE(WaitFor([&] { return CellInFile(kGreyCell).InputCode.Str() == "111111111"; }))
      << CellInFile(kGreyCell).InputCode.Str();
}

}  // namespace
