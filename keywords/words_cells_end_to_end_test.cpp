// The real mindcore without a display on a fresh install with the first
// settings as shipped: the start-up builds the "updatebrain" cell (the sort
// that follows may move it), and that word typed as input reads
// "data\BrainData.txt" back into the cells.
#include <fstream>
#include <string>
#include <vector>

#include "engine/test_real_program.h"

namespace {

class CellWordsProgram : public RealProgramTest {
 protected:
  // Cell n as the database file holds it now.
  CellRecord CellInFile(std::int32_t n) {
    std::ifstream file(folder.Path("data/BrainDatabase.dat"), std::ios::binary);
    std::vector<unsigned char> bytes(cellfmt::kRecordSize);
    file.seekg(static_cast<std::streamoff>(n - 1) * cellfmt::kRecordSize);
    file.read(reinterpret_cast<char*>(bytes.data()), cellfmt::kRecordSize);
    CellRecord cell;
    if (file) DecodeCell(bytes.data(), cell);
    return cell;
  }
};

TEST_F(CellWordsProgram, UpdatebrainReadsTheBrainDataBlockIntoItsCell) {
  ShippedSettingsWithScrollLog();
  ASSERT_TRUE(common::WriteLines(folder.Path("data/BrainData.txt"),
                                 {"entry: 2002", "f1: 0", "f2: 0", "f3: 0", "f4: 2", "f5:", "f6:renamed", "f7:",
                                  "f8:from the block", "f9:", "f10:", "f11:", "f12:", "ic:", "wf:", "wmv01:", "wmv02:",
                                  "wmv03:", "wmv04:"}));
  Start("updatebrain");
  EXPECT_TRUE(WaitFor([&] { return LoggedWith("TBD:        writing to Brain data from: ", "BrainData.txt"); }));
  EXPECT_TRUE(WaitFor([&] { return CellInFile(2002).Translation6 == "renamed"; }));
  EXPECT_EQ(CellInFile(2002).Translation8.Str(), "from the block");
}

}  // namespace
