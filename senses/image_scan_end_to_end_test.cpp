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

#include "engine/test_real_program.h"

namespace {

constexpr std::int32_t kWordCell = 2001;
constexpr int kDXWindowRecord = 95;

class ImageScanInTheProgram : public RealProgramTest {
 protected:
  void SetUp() override {
    RealProgramTest::SetUp();
    ShippedSettingsWithScrollLog({{kDXWindowRecord, {1, ""}}});
  }
};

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
