// The tags that add words, name the next cell and change the input code.
#include "cells/cells.h"
#include "cells/test_tags.h"
#include "common/common.h"
#include "mind/mind.h"

namespace {

using ReplyTags = TagsTest;

TEST_F(ReplyTags, WordsTagsAppendTheirFreeText) {
  struct Case {
    std::string program, out, in, added;
  };
  const std::vector<Case> cases = {
      {"<words-ifa:Hello there>", "000000000", "000000000", "Hello there"},
      {"<words-ifa:>", "000000000", "000000000", ""},
      // From character 21 on: the blank after the code comes along.
      {"<words-ifo=110000000 yes>", "110000000", "000000000", " yes"},
      {"<words-ifo=110000000>", "110000000", "000000000", ""},
      {"<words-ifo=110000000 yes>", "000000001", "000000000", ""},
      {"<words-ifi=000000001 in>", "110000000", "000000001", " in"},
  };
  for (const Case& c : cases) {
    ToPrint() = "#";
    Walk(c.program, c.out, c.in);
    EXPECT_EQ(ToPrint(), "#" + c.added) << c.program;
  }
}

TEST_F(ReplyTags, TextToNNCodeSumsTheCharactersUntilThePassPast255) {
  EXPECT_EQ(TextToNNCode(""), "000000000");
  EXPECT_EQ(TextToNNCode("abc"), "100100110");      // 97 + 98 + 99 = 294
  EXPECT_EQ(TextToNNCode("zzzzzz"), "101101110");   // stops at 366
  EXPECT_EQ(TextToNNCode("\xff\xff"), "111110100");  // 510 held at 500
}

TEST_F(ReplyTags, WordsIcPutsTheCodeOfTheReplyIntoNNInAndTheCell) {
  ToPrint().clear();
  Walk("<words-ic>", "000000000", "111111111", [](CellRecord& c) { c.InputCode = "101010101"; });
  EXPECT_EQ(ai.cells.NNIn, "000000000");
  EXPECT_EQ(Get(kCell).InputCode, "000000000");
  ToPrint() = "abc";
  Walk("<words-ic>");
  EXPECT_EQ(Get(kCell).InputCode, "100100110");
}

TEST_F(ReplyTags, ActivateCellTagsNameTheNextCell) {
  const std::vector<std::pair<std::string, std::int32_t>> cases = {
      {"<activate cell:2006>", 2006}, {"<activate-cell:2007>", 2007}, {"<activate cell:>", 0}};
  for (const auto& [program, next] : cases) {
    ai.cells.NextCellToActivate = 99;
    Walk(program);
    EXPECT_EQ(ai.cells.NextCellToActivate, next) << program;
  }
}

// Node k goes with digit k of the buffer's output code, from the left.
TEST_F(ReplyTags, NodeWordsFollowTheNodeOrder) {
  Put(2010, [](CellRecord& c) { c.Translation6 = "red"; });
  Put(2011, [](CellRecord& c) { c.Translation6 = "blue"; });
  auto links = [](const std::string& code) {
    return [code](CellRecord& c) {
      c.OutputCode = code;
      c.Node09ToCell = 2011;
      c.Node01ToCell = 2010;
      c.Node02ToCell = 2011;  // its digit is 0
      c.Node05ToCell = 4001;  // no such cell: no word
      c.Translation6 = "self";
    };
  };
  ToPrint() = "x";
  Walk("<nodewords-ifa>", "000000000", "000000000", links("100010001"));
  EXPECT_EQ(ToPrint(), "x red blue ");
  EXPECT_EQ(ai.bd.NNExpandedFields.Translation6, "self");
  ToPrint() = "x";
  Walk("<nodewords-ifa>", "000000000", "000000000", links("000000000"));
  EXPECT_EQ(ToPrint(), "x ");
}

TEST_F(ReplyTags, NodeWordsOfAnotherCellUseTheActivatedCellsCode) {
  Put(2010, [](CellRecord& c) { c.Translation6 = "red"; });
  Put(2012, [](CellRecord& c) {
    c.OutputCode = "000000000";
    c.Node02ToCell = 2010;
  });
  Walk("<nodewords-cell:2012>", "000000000", "000000000", [](CellRecord& c) { c.OutputCode = "010000000"; });
  EXPECT_EQ(ToPrint(), " red ");
  EXPECT_EQ(Get(2012).OutputCode, "000000000");
  // With no number the looked-up cell is taken.
  ToPrint().clear();
  Walk("<lookup:2012><nodewords-cell:>", "000000000", "000000000", [](CellRecord& c) { c.OutputCode = "010000000"; });
  EXPECT_EQ(ToPrint(), " red ");
}

// "<i=cell:N>" runs before the network: the activated cell takes cell N's
// input code, or with N = 1 the 9-bit code of the number in ToPrint.
TEST_F(ReplyTags, TheInputCodeComesFromAnotherCellOrFromTheReply) {
  Put(2010, [](CellRecord& c) { c.InputCode = "000111000"; });
  Put(1619, [](CellRecord& c) {
    c.InputCode = "111111111";
    c.Translation1 = 0;
    c.Translation2 = 2;
  });
  // The board on and still: Decission sees no movement.
  ai.shell.USBBoardOn = 1;
  struct Case {
    std::string program, toPrint, code;
  };
  const std::vector<Case> cases = {
      {"<i=cell:1>", "300", "100101100"},
      {"<i=cell:1>", "600", "111111111"},
      {"<i=cell:2010>", "", "000111000"},
      {"<i=cell:1619>", "", "000000110"},  // Decission's code
      {"<i=cell:>", "", "101010101"},
      {"<i=cell:9999>", "", "101010101"},  // past the last cell: its own code
  };
  for (const Case& c : cases) {
    Put(2006, [&c](CellRecord& r) {
      r.InputCode = "101010101";
      r.WeightsMiscVar01 = "cell IN to cell OUT";
      r.WeightsMiscVar04 = c.program;
    });
    ToPrint() = c.toPrint;
    NNActivateCell(ai, 2006, "Timer1");
    EXPECT_EQ(ai.cells.NNOut, c.code) << c.program << " " << c.toPrint;
    EXPECT_EQ(Get(2006).InputCode, c.code) << c.program;
  }
  EXPECT_EQ(Get(1619).InputCode, "111111111");
}

TEST_F(ReplyTags, TheEditorShowsTheNewInputCodeOfItsCell) {
  OpenEditor();
  ai.bd.BrainEditorCell = 2006;
  Put(2006, [](CellRecord& r) { r.WeightsMiscVar04 = "<i=cell:1>"; });
  ToPrint() = "5";
  NNActivateCell(ai, 2006, "Timer1");
  EXPECT_EQ(Editor(201), "000000101");
}

}  // namespace
