// A TestMind with its Brain Database open, and quick ways to lay out cells,
// for the tests of the database.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "braindb/braindb.h"
#include "mind/mind.h"
#include "shell/test_mind.h"

class BrainTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(OpenBrainDatabase(ai)); }

  CellRecord& buf() { return ai.bd.NNExpandedFields; }

  // Writes cell n as an empty cell with the word in field 6 and type in field 4.
  void PutWord(std::int32_t n, const std::string& word, std::int32_t type = 0) {
    buf() = CellRecord{};
    buf().Translation6 = word;
    buf().Translation4 = type;
    ASSERT_TRUE(WriteCell(ai, n));
  }

  // Record 1: the last cell, the last cell at the last sort and the zone ends
  // of nodes 2 to 9.
  void SetHeader(std::int32_t last, std::int32_t sortLast = 0, std::initializer_list<std::int32_t> zones = {}) {
    buf() = CellRecord{};
    buf().Node01ToCell = last;
    buf().Node01ToNode = sortLast;
    int k = 2;
    for (std::int32_t z : zones) buf().NodeToCell(k++) = z;
    ASSERT_TRUE(WriteCell(ai, 1));
  }

  // Fills cells from..to with the words "w<n>".
  void FillWords(std::int32_t from, std::int32_t to) {
    for (std::int32_t n = from; n <= to; ++n) PutWord(n, "w" + std::to_string(n));
  }

  std::string Word(std::int32_t n) {
    ReadCell(ai, n);
    return buf().Translation6;
  }

  std::int64_t FileSize(const std::string& name) {
    struct stat st {};
    return ::stat(t.Path(name).c_str(), &st) == 0 ? st.st_size : -1;
  }

  TestMind t;
  Mind& ai = t.ai;
};
