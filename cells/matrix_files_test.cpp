// Replaying a matrix file: each listed cell acts in turn, a stop tag ends the
// activations but not the reading, and a missing file is only counted.
#include <string>
#include <vector>

#include "cells/cells.h"
#include "cells/test_cells.h"
#include "common/common.h"
#include "mind/mind.h"

namespace {

class MatrixFiles : public CellsTest {
 protected:
  void SetUp() override {
    CellsTest::SetUp();
    // Each cell says its number when it acts.
    for (std::int32_t n : {2005, 2010, 13})
      Put(n, [n](CellRecord& c) { c.WeightsMiscVar04 = "<words-ifa:[" + common::BareNum(n) + "]>"; });
  }

  // Replays a matrix file of these lines; the reply collects what acted.
  std::string Replay(const std::string& text) {
    const std::string name = t.Path("weights/matrix.txt");
    EXPECT_TRUE(common::WriteFileBytes(name, text));
    ai.kw.SendToCreateAReply02 = name;
    ai.engine.ToPrint.clear();
    NNWorkMatrix(ai);
    return ai.engine.ToPrint;
  }
};

TEST_F(MatrixFiles, EachLineActivatesItsCellInTurn) {
  struct Case {
    std::string file, acted;
    std::int32_t last;
  };
  const std::vector<Case> cases = {
      {"", "", 0},
      {"2005\r\n\r\n2010\r\n", "[2005][2010]", 2010},
      // A lone LF or CR ends a line too; a repeat acts again; text and 0 act not.
      {"2010\n2005\rword\r\n0\r\n2010", "[2010][2005][2010]", 2010},
      // A fraction is rounded.
      {"12.6\r\n", "[13]", 13},
  };
  for (const Case& c : cases) {
    ai.cells.ProcessCellNumber = 77;
    EXPECT_EQ(Replay(c.file), c.acted) << c.file;
    EXPECT_EQ(ai.cells.ProcessCellNumber, c.last) << c.file;
    EXPECT_EQ(ai.cells.NNEStop, 0);
  }
}

TEST_F(MatrixFiles, AStopTagEndsTheActivationsButTheLinesAreStillRead) {
  Put(2001, [](CellRecord& c) { c.WeightsMiscVar04 = "<words-ifa:[stop]><stop-m>"; });
  EXPECT_EQ(Replay("2001\r\n2005\r\n2010\r\n"), "[stop]");
  EXPECT_EQ(ai.cells.ProcessCellNumber, 2010);
  EXPECT_EQ(ai.cells.NNEStop, 0);
  // The next replay acts again.
  EXPECT_EQ(Replay("2005\r\n"), "[2005]");
}

TEST_F(MatrixFiles, AMissingFileIsCountedAndTracedOnly) {
  ai.log.DebugMode = 1;
  ai.shell.ProcessCounters[153] = 4;
  ai.cells.ProcessCellNumber = 77;
  ai.cells.NNEStop = 1;
  ai.engine.ToPrint = "kept";
  ai.kw.SendToCreateAReply02 = t.Path("weights/none.txt");
  NNWorkMatrix(ai);
  EXPECT_EQ(ai.shell.ProcessCounters[153], 5);
  // A folder is no matrix file either.
  ai.kw.SendToCreateAReply02 = "weights";
  NNWorkMatrix(ai);
  EXPECT_EQ(ai.shell.ProcessCounters[153], 6);
  EXPECT_EQ(ai.cells.ProcessCellNumber, 77);
  EXPECT_EQ(ai.engine.ToPrint, "kept");
  EXPECT_EQ(ai.cells.NNEStop, 0);
  EXPECT_EQ(t.TracesOf("NNWorkMatrix...MatrixFileRead...FAIL_01").size(), 2u);
}

}  // namespace
