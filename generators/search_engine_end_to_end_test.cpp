// The real mindcore on the first settings as shipped, with the search-engine
// slider on and cell 910 naming an index of text files: the line most
// connected with the input's words is the candidate.
#include <string>

#include "braindb/cell_record.h"
#include "common/common.h"
#include "engine/test_real_program.h"

namespace {

class SearchEngineInTheProgram : public RealProgramTest {
 protected:
  void SetUp() override {
    RealProgramTest::SetUp();
    ShippedSettingsWithScrollLog({{rec::kRQSliderBase + 31, {4, ""}}});
  }
};

TEST_F(SearchEngineInTheProgram, TheBestConnectedLineOfTheIndexedFiles) {
  ASSERT_TRUE(common::WriteLines(folder.Path("text/pets.txt"), {"a dog barks", "a pet is an animal"}));
  ASSERT_TRUE(common::WriteLines(folder.Path("data/cf.txt"), {folder.Path("text/pets.txt")}));
  WriteBrain(2004, {{910, [&](CellRecord& c) { c.Translation8 = "data\\cf.txt"; }},
                    {2001, [](CellRecord& c) { c.Translation6 = "the"; }},
                    {2002,
                     [](CellRecord& c) {
                       c.Translation6 = "cat";
                       c.Node01ToCell = 2003;
                       c.Node02ToCell = 2004;
                     }},
                    {2003, [](CellRecord& c) { c.Translation6 = "animal"; }},
                    {2004, [](CellRecord& c) { c.Translation6 = "pet"; }}});
  Start("the cat sat");
  EXPECT_TRUE(WaitFor([&] { return LoggedWith("SEN: RQ:", "CON count: 2, a pet is an animal"); }));
}

}  // namespace
