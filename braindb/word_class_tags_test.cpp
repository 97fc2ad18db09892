// Word-class codes from a word's spelling, and the runs over the word cells.
#include <cstdio>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "testing/test_brain.h"
#include "common/common.h"
#include "mind/mind.h"

namespace {

class WordClassTags : public TestBrain {
 protected:
  // SuffixTags takes the word's type from Translation4 of the shared record buffer, not from an
  // argument, so the type must be put there before the call.
  std::string Tags(const std::string& tags, const std::string& word, std::int32_t type = 0) {
    buf().Translation4 = type;
    return SuffixTags(ai, tags, word);
  }

  // Writes cell n with a word and an emotion field.
  void PutTagged(std::int32_t n, const std::string& word, const std::string& tags, std::int32_t type = 0) {
    // Starting from an empty record keeps fields of the cell read before out of cell n.
    buf() = CellRecord{};
    buf().Translation6 = word;
    buf().Translation4 = type;
    buf().WeightsMiscVar02 = tags;
    ASSERT_TRUE(WriteCell(ai, n));
  }

  std::string Emotion(std::int32_t n) {
    // The read replaces the shared record buffer, so a record being prepared there would be lost.
    ReadCell(ai, n);
    return buf().WeightsMiscVar02;
  }

  std::vector<std::string> Lines(const std::string& name) {
    std::vector<std::string> lines;
    common::ReadLines(t.Path(name), lines);
    return lines;
  }
};

TEST_F(WordClassTags, SpellingRulesAppendTheirCodes) {
  // The cases sit on both sides of each limit. "nation" has 6 letters and passes the test for more
  // than 5, "ation" has 5 and does not. "bus" has 3 where the plural rule wants more than 3. Type
  // 2 stops only the "th" rule, while type 80 stops them all. For "us" a single "<rm:>" already
  // there holds back both codes, as the rule skips on either one. Codes come in the order of the
  // rules, so "things" gets "<ro:>" before "<rp:>".
  const struct {
    const char* tags;
    const char* word;
    std::int32_t type;
    const char* result;
  } cases[] = {
      {"<f:1>", "walking", 4, "<f:1><dd:>"},
      {"<f:1>", "walking", 80, "<f:1>"},
      {"", "thinking", 0, "<ro:><dd:>"},
      {"", "thinking", 2, "<dd:>"},
      {"", "the", 0, "<ro:>"},
      {"", "th", 0, ""},
      {"", "would", 0, "<ap:>"},
      {"", "started", 0, "<tp:>"},
      {"", "ed", 0, ""},
      {"", "nation", 0, "<rt:>"},
      {"", "ation", 0, ""},
      {"", "vegetarian", 0, "<dp:>"},
      {"", "bus", 0, ""},
      {"", "buses", 0, "<rp:>"},
      {"", "is", 0, "<di:>"},
      {"", "Is", 0, ""},
      {"<f:1><rm:>", "us", 0, "<f:1><rm:>"},
      {"<f:1>", "us", 0, "<f:1><ry:><rm:>"},
      {"<ry:>", "we", 0, "<ry:>"},
      {"", "when", 0, "<aq:>"},
      {"<aq:>", "what", 0, "<aq:>"},
      {"", "i", 0, "<rm:>"},
      {"", "I", 0, ""},
      {"", "you", 0, "<ry:>"},
      {"", "about", 0, "<ro:>"},
      {"", "no", 0, "<cp:>"},
      {"", "yes", 0, "<cs:>"},
      {"", "things", 0, "<ro:><rp:>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Tags(c.tags, c.word, c.type), c.result) << c.word << " " << c.type;
  // The result is a cell text: what would pass 254 characters is cut.
  EXPECT_EQ(Tags(std::string(252, 'x'), "walking"), std::string(252, 'x') + "<d");
}

TEST_F(WordClassTags, ReTagAndWipeRunFromTheWordZoneToTheLastCell) {
  SetHeader(2003, 0, {2002});
  PutTagged(1999, "walking", "");
  // This cell is a word cell but lies below the zone start 2002, so its field must stay empty
  // although "going" would earn a code.
  PutTagged(2001, "going", "");
  PutTagged(2002, "walking", "<f:1>", 4);
  PutTagged(2003, "things", "", 2);
  SuffixFind(ai);
  EXPECT_EQ(Emotion(2002), "<f:1><dd:>");
  EXPECT_EQ(Emotion(2003), "<rp:>");
  EXPECT_EQ(Emotion(2001), "");
  EXPECT_EQ(ai.bd.ScanLastCell, 2003);
  // A second run must add nothing: each rule skips a code that the text has already.
  SuffixFind(ai);
  EXPECT_EQ(Emotion(2002), "<f:1><dd:>");
  WipeEmotion(ai);
  EXPECT_EQ(Emotion(2002), "");
  EXPECT_EQ(Emotion(2003), "");

  // Never sorted: the zone end is 0, and the runs start at the first word cell.
  SetHeader(2003);
  // Both runs would change this cell if they reached it. The zone start is the larger of 0 and
  // 2000, so it keeps its text.
  PutTagged(5, "walking", "<x:>");
  PutTagged(2000, "walking", "");
  SuffixFind(ai);
  EXPECT_EQ(Emotion(2000), "<dd:>");
  EXPECT_EQ(Emotion(5), "<x:>");
  WipeEmotion(ai);
  EXPECT_EQ(Emotion(5), "<x:>");
  EXPECT_EQ(Emotion(2000), "");
}

TEST_F(WordClassTags, SuffixCopyListsTaggedWordsByMode) {
  SetHeader(2003);
  PutTagged(2000, "walking", "<f:1><dd:>");
  PutTagged(2001, "is", "<f:1><di:>");
  // Without ":>" the text has no complete code, so this cell is listed in neither mode.
  PutTagged(2002, "plain", "<f:1");
  PutTagged(2003, "none", "");
  // Mode 0 leaves out words with a code from the spelling rules, here "dd:"; "di:" comes from a
  // whole-word rule and stays. Mode 1 lists both.
  const std::pair<std::int32_t, std::vector<std::string>> cases[] = {
      {0, {"is   <f:1><di:>"}},
      {1, {"walking   <f:1><dd:>", "is   <f:1><di:>"}},
  };
  for (const auto& [mode, lines] : cases) {
    ai.engine.MiscInt = mode;
    SuffixCopy(ai);
    EXPECT_EQ(Lines("SFCFile.txt"), lines) << mode;
  }
}

TEST_F(WordClassTags, FindDoubleListsNeighbouringCellsWithTheSameWord) {
  SetHeader(2007);
  // Each cell is compared with the next one only. The three "a" in a row make two pairs, the "a"
  // after "b" makes none, and the two empty cells make a pair that is written as an empty line.
  // The scan stops at 2006, whose neighbour 2007 is the last cell.
  const char* words[] = {"a", "a", "a", "b", "a", "", "", "c"};
  for (std::int32_t i = 0; i < 8; ++i) PutWord(2000 + i, words[i]);
  FindDouble(ai);
  EXPECT_EQ(Lines("FDFile.txt"), (std::vector<std::string>{"a", "a", ""}));
  EXPECT_EQ(ai.log.PreviousScroleLine, "KEY:        number of doubles: 3");

  // A file that can't be made: the user is told and the count is 0.
  std::remove(t.Path("FDFile.txt").c_str());
  // A folder of the same name makes opening the file for writing fail. The file from the first run
  // has to go first, or the folder could not take its name.
  ASSERT_TRUE(common::MakeFolder(t.Path("FDFile.txt")));
  ai.shell.MessageBoxOn = 1;
  FindDouble(ai);
  ASSERT_EQ(t.mem.ui.messageBoxes.size(), 1u);
  EXPECT_EQ(t.mem.ui.messageBoxes[0].title, "FindDouble");
  EXPECT_EQ(t.mem.ui.messageBoxes[0].text, "can't write file");
  // The count line is written after a failed opening too, with the count still at its starting
  // value.
  EXPECT_EQ(ai.log.PreviousScroleLine, "KEY:        number of doubles: 0");
}

}  // namespace
