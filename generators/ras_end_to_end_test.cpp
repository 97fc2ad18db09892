// The real mindcore on the first settings as shipped, with the RAS sliders
// on: a noun and a subject word of the input find their line through the
// text-file search and the results page.
#include <string>

#include "braindb/cell_record.h"
#include "common/common.h"
#include "engine/test_real_program.h"

namespace {

class RasInTheProgram : public RealProgramTest {
 protected:
  void SetUp() override {
    RealProgramTest::SetUp();
    ShippedSettingsWithScrollLog({{rec::kRQSliderBase + 21, {3, ""}},
                                  {rec::kRQSliderBase + 22, {3, ""}},
                                  {rec::kRQSliderBase + 23, {3, ""}}});
  }
};

TEST_F(RasInTheProgram, TheLineWithTheReferenceIsTheCandidate) {
  ASSERT_TRUE(common::WriteLines(folder.Path("text/geo.txt"), {"The capital of France is Paris"}));
  ASSERT_TRUE(common::WriteLines(folder.Path("data/indexfiles.txt"), {folder.Path("text/geo.txt")}));
  WriteBrain(2002, {{2001,
                     [](CellRecord& c) {
                       c.Translation6 = "capital";
                       c.Translation4 = 2;
                     }},
                    {2002, [](CellRecord& c) {
                       c.Translation6 = "france";
                       c.Translation4 = 104;
                     }}});
  Start("capital france");
  EXPECT_TRUE(WaitFor([&] { return Logged("RAS: RQ: 2  the capital of france is paris"); }));
}

}  // namespace
