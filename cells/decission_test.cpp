// Decission: fifty readings of one analogue input of the board, rises
// against falls, as a code; random readings without the board or in mode 1.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "cells/cells.h"
#include "cells/test_cells.h"
#include "mind/mind.h"

namespace {

using Readings = std::vector<std::pair<std::int32_t, std::int32_t>>;

class Decisions : public CellsTest {
 protected:
  // Fifty readings: analogue input `channel` follows `at(k)` for k = 1..50,
  // the other input moves against it.
  template <typename At>
  void Script(int channel, At at) {
    Readings r;
    for (int k = 1; k <= 50; ++k) {
      const std::int32_t mine = at(k);
      const std::int32_t other = 255 - mine;
      r.emplace_back(channel == 1 ? mine : other, channel == 1 ? other : mine);
    }
    t.mem.board.ScriptAnalogReadings(r);
  }

  int BoardReads() {
    int n = 0;
    for (const std::string& call : t.mem.board.Calls()) n += call == "ReadAllAnalog()";
    return n;
  }
};

TEST_F(Decisions, RisesAgainstFallsOfTheBoardInputGiveTheCode) {
  ai.shell.USBBoardOn = 1;
  struct Case {
    const char* what;
    std::int32_t channel;
    std::int32_t (*at)(int);
    std::string code;
  };
  const std::vector<Case> cases = {
      {"constant", 1, [](int) { return 40; }, "000000110"},
      {"rising", 1, [](int k) { return k; }, "110000000"},
      {"falling", 1, [](int k) { return 200 - k; }, "001100000"},
      // Up and down in turn: 25 rises, 24 falls.
      {"saw", 1, [](int k) { return k % 2 == 0 ? 9 : 3; }, "110000000"},
      // Up, down and flat: equal rises and falls.
      {"equal", 1, [](int k) { return k == 2 ? 20 : (k == 1 ? 10 : 5); }, "000011000"},
      // Any channel but 1 reads input 2; only the low byte counts.
      {"channel 2 rising", 2, [](int k) { return k; }, "110000000"},
      {"channel 7 falling", 7, [](int k) { return 100 - k; }, "001100000"},
      // 259 reads as 3: the input falls at every even reading.
      {"low byte", 1, [](int k) { return k % 2 == 0 ? 256 + 3 : 9; }, "001100000"},
  };
  for (const Case& c : cases) {
    t.mem.board.ClearCalls();
    Script(c.channel, c.at);
    EXPECT_EQ(Decission(ai, c.channel, 0), c.code) << c.what;
    EXPECT_EQ(BoardReads(), 50) << c.what;
  }
}

TEST_F(Decisions, WithoutTheBoardOrInModeOneTheReadingsAreRandom) {
  const std::vector<std::string> codes = {"110000000", "001100000", "000011000", "000000110"};
  for (const auto& [board, mode] : std::vector<std::pair<std::uint8_t, std::int32_t>>{{0, 0}, {0, 1}, {1, 1}}) {
    ai.shell.USBBoardOn = board;
    t.mem.board.ClearCalls();
    t.mem.random.Seed(7);
    const std::string first = Decission(ai, 1, mode);
    t.mem.random.Seed(7);
    EXPECT_EQ(Decission(ai, 1, mode), first);
    EXPECT_NE(std::find(codes.begin(), codes.end(), first), codes.end()) << first;
    EXPECT_EQ(BoardReads(), 0) << int(board) << " " << mode;
  }
}

TEST_F(Decisions, TheDecisionCellGivesItsCodeToTheCellThatNamesIt) {
  ai.shell.USBBoardOn = 1;
  Put(1619, [](CellRecord& c) {
    c.Translation1 = 0;  // mode
    c.Translation2 = 2;  // channel
  });
  PutCopyCell(2006, "101010101");
  EditCell(2006, [](CellRecord& c) { c.WeightsMiscVar04 = "<i=cell:1619>"; });
  Script(2, [](int k) { return 100 - k; });
  NNActivateCell(ai, 2006, "Timer1");
  EXPECT_EQ(Get(2006).InputCode, "001100000");
  EXPECT_EQ(ai.cells.NNOut, "001100000");
  EXPECT_EQ(BoardReads(), 50);
}

}  // namespace
