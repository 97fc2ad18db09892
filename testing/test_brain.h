// A TestMind whose Brain Database the fixture opens, and quick ways to lay
// out and read its cells, for the tests of every subsystem:
//
//   class MyTest : public TestBrain {};
//   TEST_F(MyTest, X) { PutWord(5, "cat"); EXPECT_EQ(Cell(5).Translation6, "cat"); }
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "braindb/braindb.h"
#include "gtest/gtest.h"
#include "mind/mind.h"
#include "testing/test_mind.h"

class TestBrain : public ::testing::Test {
 protected:
  // With openBrain false the fixture leaves the Brain Database shut.
  // With realNetwork the Mind talks over the machine's real sockets.
  explicit TestBrain(bool openBrain = true, bool realNetwork = false) : t(realNetwork), openBrain_(openBrain) {}

  void SetUp() override {
    if (openBrain_) {
      ASSERT_TRUE(OpenBrainDatabase(ai));
    }
  }

  CellRecord& buf() { return ai.bd.NNExpandedFields; }

  // Writes cell n afresh with a word in field 6, a type in field 4 and word
  // marks.
  void PutWord(std::int32_t n, const std::string& word, std::int32_t type = 0, const std::string& marks = "");

  // Reads cell n into the buffer and returns it.
  const CellRecord& Cell(std::int32_t n);

  // Changes cell n (an empty cell when it is new) and writes it back.
  template <typename Change>
  void EditCell(std::int32_t n, Change change) {
    ReadCellOrEmpty(ai, n);
    change(buf());
    ASSERT_TRUE(WriteCell(ai, n));
  }

  // Record 1: the last cell, the last cell at the last sort and the zone ends
  // of nodes 2 to 9.
  void SetHeader(std::int32_t last, std::int32_t sortLast = 0, std::initializer_list<std::int32_t> zones = {});

  // Record 1 naming `last` as the last cell, that cell written empty and the
  // last entry found, as a brain of `last` cells has it.
  void SetLastCell(std::int32_t last);

  // Fills cells from..to with the words "w<n>".
  void FillWords(std::int32_t from, std::int32_t to);

  // Field 6 of cell n.
  std::string Word(std::int32_t n) { return Cell(n).Translation6; }

  // The size of a file of the start folder, -1 when there is none.
  std::int64_t FileSize(const std::string& name);

  TestMind t;
  Mind& ai = t.ai;

 private:
  bool openBrain_;
};
