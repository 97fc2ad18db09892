// Codes made from the pipeline's progress, from the sentence and from the
// clock, and the nine-digit code a user types.
#include <string>
#include <vector>

#include "cells/cells.h"
#include "cells/test_cells.h"
#include "mind/mind.h"

namespace {

using InputCodes = CellsTest;

TEST_F(InputCodes, ANineDigitCodeTypedAsInputIsTakenOnce) {
  struct Case {
    std::string held, typed, taken;
  };
  const std::vector<Case> cases = {
      {"", "110100111", "110100111"},
      {"", "11010011", ""},
      {"", "11010011a", ""},
      {"", "1101001110", ""},
      {"", "", ""},
      // A code already taken this input stays, whatever comes.
      {"000000001", "110100111", "000000001"},
      {"000000001", "word", "000000001"},
  };
  for (const Case& c : cases) {
    ai.log.ScroleLine.clear();
    ai.log.PreviousScroleLine.clear();
    ai.cells.NNCodeInput = c.held;
    ai.engine.ToPrint = c.typed;
    NNCodeDetect(ai);
    EXPECT_EQ(ai.cells.NNCodeInput, c.taken) << c.typed;
    const bool detected = c.held.empty() && !c.taken.empty();
    EXPECT_EQ(ai.log.ScroleLine, detected ? "DI:         Nural Network code detected" : "") << c.typed;
    EXPECT_EQ(ai.engine.ToPrint, c.typed);
  }
}

TEST_F(InputCodes, TheSentenceCodeAndTheInputSumIntoCell1509) {
  struct Case {
    std::string sentenceCode, input, code;
  };
  const std::vector<Case> cases = {
      {"", "", "000000000"},
      // The first character counts twice: 2 x 100.
      {"d", "", "011001000"},
      // "N" twice (156), then "1" and "0" a tenth each (4), the first twice.
      {"N", "110100111", "011000100"},
      // Past 510 the sum is halved: 255 x 2 = 510 stays, + 255 = 765 -> 382.
      {"\xFF\xFF", "", "101111110"},
  };
  for (const Case& c : cases) {
    ai.engine.SentenceCode = c.sentenceCode;
    ai.engine.AiInput = c.input;
    NNUseAiInput(ai);
    EXPECT_EQ(Get(1509).InputCode, c.code) << c.sentenceCode << "/" << c.input;
    EXPECT_EQ(ai.engine.MiscVar, c.code);
  }
}

TEST_F(InputCodes, TheFilledTraceSlotsSetTheInputFlags) {
  ai.engine.ToPrintTrace[18] = "a";
  ai.engine.ToPrintTrace[10] = "b";
  NNUseAiInput(ai);
  EXPECT_EQ(Get(1500).InputCode, "100000001");
  EXPECT_EQ(ai.cells.NNInputBits[1], 1);
  EXPECT_EQ(ai.cells.NNWorkNet.layer[1][9].value, 1);
  EXPECT_EQ(ai.cells.NNWorkNet.layer[1][5].value, 0);
  // Flags still set stay set; slot 14 is flag 4.
  ai.engine.ToPrintTrace[18].clear();
  ai.engine.ToPrintTrace[10].clear();
  ai.engine.ToPrintTrace[14] = "c";
  NNUseAiInput(ai);
  EXPECT_EQ(Get(1500).InputCode, "100100001");
}

TEST_F(InputCodes, TheTimeGivesTwoDigitsAndTheirCode) {
  t.mem.clock.SetNow({2026, 12, 14, 14, 5, 9});
  struct Case {
    std::int32_t part;
    std::string digits, code;
  };
  const std::vector<Case> cases = {
      {0, "14", "000001110"},
      {1, "05", "000000101"},
      {2, "09", "000001001"},
      {3, "", "000000000"},
      {-1, "", "000000000"},
  };
  for (const Case& c : cases) {
    Put(2020, [&c](CellRecord& r) {
      r.Translation1 = c.part;
      r.Translation10 = "old";
      r.InputCode = "111111111";
    });
    TimeInputCode(ai, 2020);
    EXPECT_EQ(Get(2020).Translation10, c.digits) << c.part;
    EXPECT_EQ(Get(2020).InputCode, c.code) << c.part;
  }
}

}  // namespace
