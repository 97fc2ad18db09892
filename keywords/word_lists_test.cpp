// The word-list tools: re-wrapping, filtering, regrouping, the known words of
// BigVar and the word check.
#include <filesystem>
#include <string>
#include <vector>

#include "keywords/keywords.h"
#include "keywords/test_keywords.h"
#include "log/log.h"

namespace {

class WordLists : public KeywordsTest {
 protected:
  void SetUp() override {
    KeywordsTest::SetUp();
    // The word zone: cells 2001 to 2010.
    SetHeader(2010, 2010, {2001});
  }
  void Words(const std::vector<std::pair<std::string, int>>& words) {
    std::int32_t n = 2001;
    for (const auto& [word, type] : words) PutWord(n++, word, type);
    for (; n <= 2010; ++n) PutWord(n, "");
  }
  void File(const std::string& name, const std::vector<std::string>& lines) {
    ASSERT_TRUE(common::WriteLines(t.Path(name), lines));
  }
  std::vector<std::string> Lines(const std::string& name) { return FileLines(t.Path(name)); }
};

TEST_F(WordLists, FileSortWrapsLongLinesAndDropsStopsCommasAndColons) {
  File("text/a.txt", {std::string(250, 'A'), "Hello, world: one. two", ""});
  FileSort(ai, "text/a.txt");
  const std::vector<std::string> lines = Lines("text/a.txt");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], std::string(201, 'a'));
  EXPECT_EQ(lines[1], std::string(49, 'a'));
  EXPECT_EQ(lines[2], "hello world one two");
  EXPECT_EQ(lines[3], "");
  // Nothing is left beside the source.
  for (const auto& entry : std::filesystem::directory_iterator(t.Path("text")))
    EXPECT_FALSE(entry.path().filename().string().starts_with("a.txt") && entry.path().filename() != "a.txt")
        << entry.path();

  // A line past 180 characters ends after a blank.
  File("text/b.txt", {std::string(181, 'b') + " rest"});
  FileSort(ai, "text/b.txt");
  EXPECT_EQ(Lines("text/b.txt"), (std::vector<std::string>{std::string(181, 'b') + " ", "rest"}));
}

TEST_F(WordLists, FileSortKeepsTheSourceWhenTheWorkFileCantBeWritten) {
  File("text/a.txt", {std::string(3000, 'q')});
  const int rc = WithFilesCappedAt(1000, [&] {
    FileSort(ai, "text/a.txt");
    return 0;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(Lines("text/a.txt"), (std::vector<std::string>{std::string(3000, 'q')}));
}

TEST_F(WordLists, SortWordsExcludesWholeWordsOnly) {
  ai.kw.KeywordF11 = "ExcludeWords";
  ai.kw.KeywordF7 = "cat dog";
  ai.engine.MiscInt = 0;
  File("text/s.txt", {"the cat sat with the dog on a catalogue near the doghouse and then some more words and more"});
  SortWords(ai, "text/s.txt");
  const std::vector<std::string> lines = Lines("text/s.txtx");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "the sat with the on a catalogue near the doghouse and then some more words and more ");
  EXPECT_EQ(ai.engine.ToPrint, lines[0]);  // line 0 was asked for
  EXPECT_TRUE(WasLogged("K:          SortWords output file: " + t.Path("text/s.txtx")));
}

TEST_F(WordLists, SortWordsWritesALongLineOnce) {
  File("text/s.txt", {std::string(150, 'x'), "", "", ""});
  SortWords(ai, "text/s.txt");
  // The empty buffer before the long line is written as an empty line.
  EXPECT_EQ(Lines("text/s.txtx"), (std::vector<std::string>{"", std::string(150, 'x') + " "}));
}

TEST_F(WordLists, SortWordsGathersShortLinesAndTakesTheAskedLine) {
  Words({{"alpha", 0}, {"beta", 0}});
  ai.kw.KeywordF11 = "checkwords";
  ai.engine.MiscInt = 1;
  std::vector<std::string> source;
  for (int i = 0; i < 12; ++i) source.push_back("Alpha zzz beta yyy alpha");
  File("text/s.txt", source);
  SortWords(ai, "text/s.txt");
  const std::vector<std::string> lines = Lines("text/s.txtx");
  ASSERT_GE(lines.size(), 2u);
  // Five lines of 17 characters pass 80.
  const std::string five = "alpha beta alpha alpha beta alpha alpha beta alpha alpha beta alpha alpha beta alpha ";
  EXPECT_EQ(lines[0], five);
  EXPECT_EQ(lines[1], five);
  EXPECT_EQ(ai.engine.ToPrint, five);
}

TEST_F(WordLists, ExcludeWordsUsesTheFirstFiftyWords) {
  std::string list;
  for (int i = 1; i <= 60; ++i) list += "w" + std::to_string(i) + " ";
  EXPECT_EQ(ExcludeWords("w1 w50 w51 w60 keep", list), "w51 w60 keep ");
  EXPECT_EQ(ExcludeWords("a  b", "a"), " b ");  // two blanks give an empty word
}

TEST_F(WordLists, FileSortTwoJoinTypes) {
  Words({{"cat", 1}, {"dog", 2}, {"owl", 3}});
  ai.kw.BigVar = " the category of owls and a dog ";
  struct Case {
    int join;
    std::string result;
  };
  for (const Case& c : {Case{1, "cat owl dog "}, Case{0, "dog "}, Case{3, "cat owl dog "}}) {
    EXPECT_EQ(FileSortTwo(ai, c.join, "", "w"), c.result) << c.join;
    EXPECT_EQ(Lines("FSTFile.txt"), (std::vector<std::string>{c.result})) << c.join;
  }
  EXPECT_EQ(FileSortTwo(ai, 1, "2 3", "w"), "owl dog ");
}

TEST_F(WordLists, FileSortTwoSkipsModeOneCellsWithoutAFilterAndSaysSo) {
  Words({{"cat", 0}, {"dog", 0}});
  EditCell(2001, [](CellRecord& c) { c.Translation1 = 1; });
  ai.kw.BigVar = " cat dog ";
  EXPECT_EQ(FileSortTwo(ai, 0, "", "w"), "dog ");
  EXPECT_TRUE(WasLogged("FST:        Mode at 1 count: 1"));
}

TEST_F(WordLists, FileSortThreeWritesItsLastGroupAndGatheredLine) {
  Words({{"red", 0}, {"green", 0}, {"blue", 0}});
  File("text/three.txt", {"red first", "green " + std::string(150, 'x'), "blue " + std::string(150, 'y')});
  buf() = CellRecord{};
  buf().Translation1 = 3;
  FileSortThree(ai, "text/three.txt");
  // "red" from the first line; "green" gathered; the last line, a group of
  // its own, gives "blue" and the gathered line is written at the end.
  EXPECT_EQ(Lines("FSTFile.txt"), (std::vector<std::string>{"red ", "green blue "}));
  EXPECT_EQ(ai.kw.FileSortTwoLine, "");
}

TEST_F(WordLists, CheckWordsBigVar) {
  Words({{"Cat", 0}, {"dog", 0}});
  ai.kw.BigVarTwo.clear();
  EXPECT_EQ(CheckWordsBigVar(ai, "A dog and a cat"), "dog ");  // the list is as stored
  EXPECT_EQ(ai.kw.BigVarTwo, " Cat dog ");
  EXPECT_EQ(CheckWordsBigVar(ai, std::string(250, 'd')), "");
  EXPECT_EQ(CheckWordsBigVar(ai, "dog " + std::string(246, 'x')), "dog ");
  ai.log.LogText[3].clear();
  EXPECT_EQ(CheckWordsBigVar(ai, "dog " + std::string(247, 'x')), "");
  EXPECT_EQ(ai.log.LogText[3].substr(0, 47), "CheckWordsBigVar - SentenceIn larger than 250: ");
  // A list changed by someone else is seen at the next check.
  ai.kw.BigVarTwo = " owl ";
  EXPECT_EQ(CheckWordsBigVar(ai, "dog owl"), "owl ");
}

// ---- Text extraction -------------------------------------------------------------

class Extraction : public WordLists {
 protected:
  // Extracts the lines with field 2 and the tag program of the buffer.
  std::vector<std::string> Extract(const std::vector<std::string>& lines, std::int32_t mode = 1,
                                   std::int32_t chosen = 0, const std::string& tags = "") {
    File("text/page.htm", lines);
    buf() = CellRecord{};
    buf().Translation2 = chosen;
    buf().WeightsMiscVar04 = tags;
    ExtractWordsFile(ai, "text/page.htm", mode);
    return Lines("text/page.htmx");
  }
};

TEST_F(Extraction, PiecesEndAtBreaksPastFortyAndEvery206Characters) {
  EXPECT_EQ(Extract({std::string(100, 'A')}), (std::vector<std::string>{std::string(100, 'a')}));
  EXPECT_EQ(Extract({std::string(500, 'b')}),
            (std::vector<std::string>{std::string(206, 'b'), std::string(206, 'b'), std::string(88, 'b')}));
  // A full stop as the 40th character does not end the piece; as the 41st it does.
  const std::string tail = " and more";
  EXPECT_EQ(Extract({std::string(39, 'c') + "." + tail}),
            (std::vector<std::string>{std::string(39, 'c') + "." + tail}));
  EXPECT_EQ(Extract({std::string(40, 'c') + "." + tail}),
            (std::vector<std::string>{std::string(40, 'c') + ".", "and more"}));
  // A comma ends past 80, a blank past 160; pieces never span lines.
  EXPECT_EQ(Extract({std::string(50, 'd') + "," + std::string(40, 'e') + ",f", "g"}),
            (std::vector<std::string>{std::string(50, 'd') + "," + std::string(40, 'e') + ",", "f", "g"}));
}

TEST_F(Extraction, StripMarkup) {
  struct Case {
    const char* piece;
    const char* clean;
  };
  for (const Case& c : {
           Case{"a <b>bold</b> word", "a bold word"},
           Case{"one <script>var x = {1};</script> two", "one  two"},
           Case{"one <SCRIPT>alert(1)</SCRIPT> two", "one  two"},
           Case{"a > b < c", "a  c"},
           Case{"fish&nbsp;and&nbsp;chips", "fish andnbspchips"},
           Case{"say &quot;hi&quot;!", "say  hiquot"},
           Case{"caf\xe9 {braced} end\t", "caf  end"},
       }) {
    ai.kw.MarkupTagDepth = ai.kw.MarkupScriptDepth = ai.kw.MarkupBraceDepth = 0;
    std::string piece = c.piece;
    EXPECT_EQ(StripMarkup(ai, piece), c.clean) << c.piece;
    EXPECT_EQ(piece, "");
  }
  // The depths carry over to the next piece.
  ai.kw.MarkupTagDepth = 0;
  std::string open = "text <a href=";
  std::string next = "x> after";
  EXPECT_EQ(StripMarkup(ai, open), "text");
  EXPECT_EQ(StripMarkup(ai, next), "after");
}

TEST_F(Extraction, RepeatsAreWrittenEachTimeAndHeldInBigVarOnce) {
  EXPECT_EQ(Extract({"Same <b>Piece</b>", "other", "same <i>piece</i>"}),
            (std::vector<std::string>{"same piece", "other", "same piece"}));
  EXPECT_EQ(ai.kw.BigVar, " same piece  other ");
  // A piece found anywhere in BigVar between blanks is held already, inside
  // a longer earlier piece too; a piece that ends inside a word is not.
  struct Case {
    std::vector<std::string> lines;
    const char* bigVar;
  };
  for (const Case& c : {
           Case{{"the red fox ran", "red fox", "fox ran far"}, " the red fox ran  fox ran far "},
           Case{{"the red fox", "red f", "the"}, " the red fox  red f "},
           Case{{"fox", "the red fox"}, " fox  the red fox "},
           // The first word stands twice; the piece only at the second place.
           Case{{"a b c a d e", "a d", "a c"}, " a b c a d e  a c "},
       }) {
    Extract(c.lines);
    EXPECT_EQ(ai.kw.BigVar, c.bigVar) << c.lines[0];
  }
  // Mode 2 keeps the markup, lower-cased.
  EXPECT_EQ(Extract({"Same <B>Piece</B>"}, 2), (std::vector<std::string>{"same <b>piece</b>"}));
}

TEST_F(Extraction, TheChosenPieceWithAndWithoutTheWordFilter) {
  Words({{"cat", 0}, {"dog", 0}});
  ai.kw.BigVarTwo.clear();
  std::string pad;
  for (int i = 0; i < 13; ++i) pad += "qq ";
  const std::vector<std::string> page = {"none " + pad + "end. the cat " + pad + "x. a dog " + pad + "y. tail"};
  ai.engine.ToPrint.clear();
  Extract(page, 1, 1);
  EXPECT_EQ(ai.engine.ToPrint, "none " + pad + "end.");
  // The filter finds no known word in piece 1, so the choice falls on piece 3.
  ai.engine.ToPrint = "old";
  Extract(page, 1, 1, "<checkwords>");
  EXPECT_EQ(ai.engine.ToPrint, "dog");
  // No piece passes the filter: the reply is empty.
  Extract({"none " + pad + "end."}, 1, 1, "<checkwords>");
  EXPECT_EQ(ai.engine.ToPrint, "");
}

TEST_F(Extraction, TheMainTimerRunsAgainUnlessHeld) {
  ui().KillTimer(ai.shell.AiWin, 1);
  Extract({"a line"});
  EXPECT_TRUE(TimerArmed(1));
  ui().KillTimer(ai.shell.AiWin, 1);
  ai.shell.HoldMainTimer = 1;
  Extract({"a line"});
  EXPECT_FALSE(TimerArmed(1));
}

TEST_F(Extraction, FailuresAreToldAndLeaveAnEmptyCompanion) {
  buf() = CellRecord{};
  ai.kw.BigVar = "old";
  ExtractWordsFile(ai, "text/none.htm", 1);
  EXPECT_TRUE(WasLogged("MSG:        ExtractWordsFile, Can't open file: " + t.Path("text/none.htm")));
  EXPECT_EQ(Lines("text/none.htmx"), std::vector<std::string>{});
  EXPECT_TRUE(common::FileExists(t.Path("text/none.htmx")));
  EXPECT_EQ(ai.kw.BigVar, "");
  EXPECT_TRUE(TimerArmed(1));
  // A UTF-16 page is warned about and still cut.
  EXPECT_EQ(Extract({std::string("\xff\xfe") + "ab"}), (std::vector<std::string>{"ab"}));
  EXPECT_TRUE(WasLogged("MSG:        Stop, Can't extract text, protected document..."));
}

TEST_F(Extraction, FindKeywordsListsTheCompares) {
  File("VuV018i.txt", {"if CreateAReply = \"x\" then", "other", "CreateAReply = \"y\""});
  FindKeywords(ai);
  EXPECT_EQ(Lines("FKTemp.txt"), (std::vector<std::string>{"if CreateAReply = \"x\" then", "CreateAReply = \"y\""}));
}

}  // namespace
