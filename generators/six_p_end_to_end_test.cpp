// The real mindcore on the first settings as shipped: an input of two words
// that have word cells leaves their two cell numbers in the 6P matrix file.
#include <string>

#include "braindb/cell_record.h"
#include "common/common.h"
#include "engine/test_real_program.h"

namespace {

class SixPInTheProgram : public RealProgramTest {
 protected:
  void SetUp() override {
    RealProgramTest::SetUp();
    ShippedSettingsWithScrollLog();
  }
};

TEST_F(SixPInTheProgram, TwoWordCellsOfTheInputGoIntoTheMatrixFile) {
  WriteBrain(2002, {{2001, [](CellRecord& c) { c.Translation6 = "green"; }},
                    {2002, [](CellRecord& c) { c.Translation6 = "apples"; }}});
  Start("green apples");
  const std::string path = folder.Path("weights\\6PMatrix.txt");
  std::string bytes;
  EXPECT_TRUE(WaitFor([&] { return common::ReadFileBytes(path, bytes) && !bytes.empty(); }));
  EXPECT_EQ(bytes, "2001\r\n2002\r\n");
}

}  // namespace
