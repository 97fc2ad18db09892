// Dig In Deeper on small brains: chains of node links from the start cell to
// the cells of the input words.
#include <string>
#include <utility>
#include <vector>

#include "braindb/braindb.h"
#include "common/common.h"
#include "engine/test_engine.h"
#include "generators/generators.h"

namespace {

// Builds small chains of linked cells, names the input's word cells and runs DID from a given
// start cell, then reads the reply from output slot 21. The slider must be above 0, or DID returns
// before it walks.
class DigInDeeper : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ai.shell.RQSlider[36] = 2;
  }
  void Linked(std::int32_t n, const std::string& word, std::vector<std::pair<int, std::int32_t>> links,
              std::int32_t type = 0) {
    // The whole record is replaced, so links and type from an earlier use of the cell are gone.
    EditCell(n, [&](CellRecord& c) {
      c = CellRecord{};
      c.Translation6 = word;
      c.Translation4 = type;
      for (auto [node, cell] : links) c.NodeToCell(node) = cell;
    });
  }
  // The input's word cells.
  void Input(const std::vector<std::int32_t>& cells) {
    ai.engine.InputWordCount = static_cast<std::int32_t>(cells.size());
    ai.engine.WordCellNumber.fill(0);
    for (size_t i = 0; i < cells.size(); ++i) ai.engine.WordCellNumber[i + 1] = cells[i];
  }
  std::string Reply() const { return ai.engine.OutPutFiltre[21]; }
};

TEST_F(DigInDeeper, ChainsFromTheStartCellToTheInputWord) {
  struct Case {
    const char* name;
    std::vector<std::tuple<std::int32_t, std::string, std::vector<std::pair<int, std::int32_t>>>> cells;
    std::string reply;
  };
  // Only the cells of the walk's levels and the end cell give words. In the second case the goal
  // is seen through "mid" while the walk is still at "start", so "mid" is left out. In the third,
  // node 2 leads down to "deep", and "hop" is the one only looked through.
  const Case cases[] = {
      {"direct", {{2000, "start", {{1, 2050}}}, {2050, "goal", {}}}, "start goal "},
      {"through mid", {{2000, "start", {{1, 2040}}}, {2040, "mid", {{3, 2050}}}, {2050, "goal", {}}}, "start goal "},
      {"descended into deep",
       {{2000, "start", {{1, 2030}, {2, 2040}}},
        {2030, "nowhere", {}},
        {2040, "deep", {{1, 2045}}},
        {2045, "hop", {{4, 2050}}},
        {2050, "goal", {}}},
       "start deep goal "},
  };
  for (const Case& c : cases) {
    for (std::int32_t n = 2000; n <= 2060; ++n) Linked(n, "", {});
    for (const auto& [n, word, links] : c.cells) Linked(n, word, links);
    Input({2050});
    // DID leaves the slot alone when it finds nothing, so an earlier case's reply could pass for
    // this one's.
    ai.engine.OutPutFiltre[21].clear();
    DID(ai, 2000);
    EXPECT_EQ(Reply(), c.reply) << c.name;
    EXPECT_EQ(ai.engine.OutPutRQ[21], 2) << c.name;
  }
  EXPECT_TRUE(WasLogged("DID: RQ: 2  start goal "));
}

TEST_F(DigInDeeper, FilteredTypesAndLongWordsAreSkipped) {
  Linked(2000, "start", {{1, 2050}}, 96);
  Linked(2050, "goal", {});
  Input({2050});
  DID(ai, 2000);
  EXPECT_EQ(Reply(), "goal ");

  // A word of 30 characters is already too long, 29 being the most a level's word may have; the
  // type is back at 0, so length alone drops it.
  Linked(2000, std::string(30, 'w'), {{1, 2050}});
  DID(ai, 2000);
  EXPECT_EQ(Reply(), "goal ");
}

TEST_F(DigInDeeper, LinksPastTheLastCellAreToldAndTheReplyStands) {
  // Node 1 completes the chain, while the link in node 2 only sets error 4.
  Linked(2000, "start", {{1, 2050}, {2, 99999}});
  Linked(2050, "goal", {});
  Input({2050});
  DID(ai, 2000);
  EXPECT_EQ(Reply(), "start goal ");
  EXPECT_TRUE(WasLogged("DID:        error: 4, DIDDepth higher than last entry"));
}

TEST_F(DigInDeeper, TheLastCellTakesPart) {
  // The last cell counts as readable, both as the start and, further down, as the end cell.
  Linked(kLastCell, "newest", {{1, 2050}});
  Linked(2050, "goal", {});
  Input({2050});
  DID(ai, kLastCell);
  EXPECT_EQ(Reply(), "newest goal ");
  EXPECT_FALSE(WasLogged("DID:        error: 1, DIDStartCell higher than last entry"));

  Linked(2000, "start", {{1, kLastCell}});
  Input({kLastCell});
  DID(ai, 2000);
  EXPECT_EQ(Reply(), "start newest ");
}

TEST_F(DigInDeeper, NothingWithoutAnInputWordCellOrWithTheSliderOff) {
  Linked(2000, "start", {{1, 2050}});
  Linked(2050, "goal", {});
  // Without an end cell no pass is run, since each empty link would equal 0 and count as the goal.
  Input({0});
  DID(ai, 2000);
  EXPECT_EQ(Reply(), "");
  EXPECT_EQ(ai.engine.NoOutputList, "DID ");

  ai.shell.RQSlider[36] = 0;
  Input({2050});
  DID(ai, 2000);
  EXPECT_EQ(Reply(), "");
  // Still a single "DID ": with the slider at 0 DID returns before it can add another.
  EXPECT_EQ(ai.engine.NoOutputList, "DID ");
}

}  // namespace
