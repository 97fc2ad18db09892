// The real mindcore on the first settings as shipped: the cell of an input
// word reached from the first word cell by a node link gives the Dig In
// Deeper reply.
#include <string>

#include "braindb/cell_record.h"
#include "common/common.h"
#include "engine/test_real_program.h"

namespace {

class DigInDeeperInTheProgram : public RealProgramTest {
 protected:
  void SetUp() override {
    RealProgramTest::SetUp();
    ShippedSettingsWithScrollLog();
  }
};

TEST_F(DigInDeeperInTheProgram, TheChainFromTheFirstWordCellToTheInputWord) {
  WriteBrain(2001, {{2000,
                     [](CellRecord& c) {
                       c.Translation6 = "start";
                       c.Node01ToCell = 2001;
                     }},
                    {2001, [](CellRecord& c) { c.Translation6 = "goal"; }}});
  Start("goal");
  EXPECT_TRUE(WaitFor([&] { return Logged("DID: RQ: 2  start goal "); }));
}

}  // namespace
