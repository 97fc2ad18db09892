// The word-in-file search and its sentence filter, and the keyword
// "filesearch" that runs them.
#include <string>
#include <vector>

#include "keywords/keywords.h"
#include "keywords/test_keywords.h"
#include "log/log.h"

namespace {

// Runs the word-in-file search on small files written for each test and checks its three results:
// the returned text, the count in cell 1600 and the last status line. The file helper also points
// FulLocation at the file, which is where the search looks, so a test that wants another path must
// set it afterwards. The last test goes through the keyword instead and reads today's log.
class WordSearch : public KeywordsTest {
 protected:
  void File(const std::vector<std::string>& lines) {
    ASSERT_TRUE(common::WriteLines(t.Path("text/words.txt"), lines));
    ai.kw.FulLocation = t.Path("text/words.txt");
  }
  // Cell 1600 as an earlier search left it.
  void OldCount() {
    EditCell(1600, [](CellRecord& c) {
      c.InputCode = "000000101";
      c.Translation7 = " 5";
      c.Translation6 = "word search";
    });
  }
  std::string Code() { return Cell(1600).InputCode.Str(); }
  std::string Count() { return Cell(1600).Translation7.Str(); }
};

TEST_F(WordSearch, CountsAndCollectsTheMatchingLines) {
  OldCount();
  File({"the cat sat", "a dog", "cat and the hat", "one more cat"});
  // Each line is joined on after a blank, hence the blank in front.
  EXPECT_EQ(WordInFileSearch(ai, "cat", ""), " the cat sat cat and the hat one more cat");
  EXPECT_EQ(Code(), "000000011");
  EXPECT_EQ(Count(), " 3");
  EXPECT_EQ(Cell(1600).Translation6, "word search");  // the other fields stay
  EXPECT_EQ(ai.log.ScroleLine, "SBD:        word found: cat");
}

TEST_F(WordSearch, NothingFoundWritesANoughtCount) {
  struct Case {
    const char* what;
    std::string word;
    bool file;
  };
  for (const Case& c : {Case{"another letter case", "Cat", true}, Case{"an empty word", "", true},
                        Case{"a missing file", "cat", false}}) {
    // A nonzero count is put back before each case, so a search that skipped the write would show
    // 5 instead of 0.
    OldCount();
    File({"the cat sat"});
    if (!c.file) ai.kw.FulLocation = t.Path("text/none.txt");
    EXPECT_EQ(WordInFileSearch(ai, c.word, ""), "") << c.what;
    EXPECT_EQ(Code(), "000000000") << c.what;
    EXPECT_EQ(Count(), " 0") << c.what;
    EXPECT_EQ(ai.log.ScroleLine, "SEARCH:     not found: " + c.word + "_no") << c.what;
  }
}

TEST_F(WordSearch, TheFilterDropsTheWordsThatOccurInItsList) {
  // A word goes when the list contains it, not the reverse: "then" contains "the" but stays.
  EXPECT_EQ(SentenceFilter(ai, "and then the end", "the and"), "then end");
  EXPECT_EQ(SentenceFilter(ai, "a cat on a mat", "the and"), "cat on mat");  // "a" occurs in "and"
  EXPECT_EQ(SentenceFilter(ai, " two  blanks ", ""), " two  blanks");
}

TEST_F(WordSearch, LinesAreCollectedWhileTheyStayUnder200Characters) {
  // The first line has 150 characters and is taken. With its blank that makes 151, and 151 + 60 =
  // 211 is not under 200, so the second line is only counted.
  const std::string first = "cat " + std::string(146, 'a');
  const std::string second = "cat " + std::string(56, 'b');
  File({first, second});
  EXPECT_EQ(WordInFileSearch(ai, "cat", ""), " " + first);
  EXPECT_EQ(Count(), " 2");
}

TEST_F(WordSearch, LongLinesAreSearchedWholeAndTheCountIsAlwaysWritten) {
  OldCount();
  File({std::string(300, 'x') + " cat", "no"});
  EXPECT_EQ(WordInFileSearch(ai, "cat", ""), "");
  EXPECT_EQ(Code(), "000000001");
  EXPECT_EQ(Count(), " 1");

  // 600 is past 511, the highest nine-bit number: the input code stays at all ones while the
  // number text keeps the true count.
  std::vector<std::string> many(600, "a cat line");
  File(many);
  WordInFileSearch(ai, "cat", "");
  EXPECT_EQ(Code(), "111111111");
  EXPECT_EQ(Count(), " 600");
}

TEST_F(WordSearch, TheKeywordSearchesTodaysLogAndQueuesTheWordOnType68) {
  ASSERT_TRUE(common::WriteLines(DailyLogPath(ai), {"hello there", "say hello"}));
  ai.shell.RQSlider[24] = 4;
  ClearTraces();
  Run("filesearch", [](CellRecord& c) {
    c.Translation6 = "hello";
    c.Translation9 = "<log>";
    c.Translation4 = 68;
  });
  EXPECT_EQ(ToPrint(), "hello");
  EXPECT_EQ(Count(), " 2");
  EXPECT_EQ(ai.engine.ReplyQuality, 4);
  EXPECT_TRUE(WasLogged("SBD:        word found: hello"));
  EXPECT_EQ(ai.shell.PutInInput, "hello");

  // Field 1 = 1: the reply is the collected lines of the words in ToPrint,
  // filtered by field 7.
  ToPrint() = "hello";
  // The first line shrinks to " hello" because "there" is filtered out, then "say hello" is joined
  // on.
  Run("filesearch", [](CellRecord& c) {
    c.Translation1 = 1;
    c.Translation6 = "unused";
    c.Translation7 = "there";
    c.Translation9 = "<log>";
  });
  EXPECT_EQ(ToPrint(), " hello say hello");
}

}  // namespace
