// The connection words of the input and the scoring of lines against them.
#include <string>
#include <tuple>
#include <vector>

#include "braindb/braindb.h"
#include "common/common.h"
#include "engine/test_engine.h"
#include "generators/generators.h"

namespace {

// Puts a few linked words and an input into the engine, runs ConnectionsSetUp and compares the
// word list it leaves in ConnectionWords, then scores lines against that list. Input() and
// Switches() only prepare state, so they come before ConnectionsSetUp, and the scoring calls read
// whatever list stands at that moment.
class Connections : public EngineTest {
 protected:
  // "cat" is the one word with links, node 1 to "animal" and node 4 to "pet"; "the" has a cell but
  // no links, so it adds nothing to a list.
  void SetUp() override {
    EngineTest::SetUp();
    PutWord(2001, "the");
    PutWord(2002, "cat");
    PutWord(2003, "animal");
    PutWord(2004, "pet");
    EditCell(2002, [](CellRecord& c) {
      c.Node01ToCell = 2003;
      c.Node04ToCell = 2004;
    });
  }

  // Words with their cells (0: none) and sentence-code characters.
  void Input(const std::vector<std::tuple<std::string, std::int32_t, char>>& words) {
    // Words and cells are counted from 1, while SentenceCode holds word i's character at i - 1.
    // The cell numbers are zeroed first so that a shorter input keeps none of the earlier one's.
    Engine& en = ai.engine;
    en.SentenceCode.clear();
    en.WordCellNumber.fill(0);
    en.InputWordCount = static_cast<std::int32_t>(words.size());
    for (size_t i = 0; i < words.size(); ++i) {
      en.InputWords[i + 1] = std::get<0>(words[i]);
      en.WordCellNumber[i + 1] = std::get<1>(words[i]);
      en.SentenceCode += std::get<2>(words[i]);
    }
  }
  void TheCatSat() { Input({{"the", 2001, '#'}, {"cat", 2002, '%'}, {"sat", 0, 'B'}}); }
  void Switches(const std::string& switches, std::int32_t mode = 0) {
    EditCell(911, [&](CellRecord& c) {
      c.Translation7 = switches;
      c.Translation1 = mode;
    });
  }
  std::vector<std::string> List() {
    std::vector<std::string> words;
    // The first empty entry ends the list, so words left behind it from a longer list are not seen
    // here.
    for (int j = 1; j <= 99 && !ai.gen.ConnectionWords[j].empty(); ++j) words.push_back(ai.gen.ConnectionWords[j]);
    return words;
  }
  using Words = std::vector<std::string>;
};

TEST_F(Connections, TheLinkedWordsOfTheInputWordsUpToTheFirstWordWithoutACell) {
  TheCatSat();
  ConnectionsSetUp(ai);
  EXPECT_EQ(List(), (Words{"animal", "pet"}));
  EXPECT_TRUE(WasLogged("CON:        found: 2, words: animal pet"));
  EXPECT_EQ(ai.gen.ConnectionCount, 0);
  EXPECT_EQ(Cell(911).Translation10, " animal pet");
}

TEST_F(Connections, TheSwitchesAddWordsWithoutCellsTheirOwnCharactersAndCell1606) {
  EditCell(1606, [](CellRecord& c) {
    c.Translation7 = "yes";
    c.Translation8 = "no";
  });
  // "sat" has no cell, yet the words after it are expected too, unlike in the test above. "the"
  // stays out: its "#" is not among the switches.
  Input({{"the", 2001, '#'}, {"sat", 0, 'B'}, {"cat", 2002, '%'}, {"mat", 0, 'B'}});
  Switches("BT%T");
  ConnectionsSetUp(ai);
  EXPECT_EQ(List(), (Words{"sat", "yes", "no", "cat", "animal", "pet", "mat"}));

  Switches("B", 1);
  ConnectionsSetUp(ai);
  EXPECT_EQ(List(), (Words{"sat", "mat"})) << "mode 1 gathers no linked words";
}

TEST_F(Connections, TheListIsEndedEvenWhenEveryPositionIsUsed) {
  std::vector<std::tuple<std::string, std::int32_t, char>> words;
  for (int i = 1; i <= 49; ++i) words.emplace_back("w" + std::to_string(i), 0, 'B');
  Input(words);
  Switches("B");
  ConnectionsSetUp(ai);
  ASSERT_EQ(List().size(), 49u);

  std::vector<std::tuple<std::string, std::int32_t, char>> shorter;
  for (int i = 1; i <= 49; ++i) shorter.emplace_back(i == 1 ? "the" : "x", i == 1 ? 2001 : 0, i == 1 ? '#' : 'B');
  Input(shorter);
  Switches("");
  // Every position has a cell or none; the one before had more words.
  for (int i = 2; i <= 49; ++i) ai.engine.WordCellNumber[i] = 2001;
  ConnectionsSetUp(ai);
  EXPECT_EQ(List(), Words{}) << "no word of the longer list is left";
}

TEST_F(Connections, MoreThanNinetyNineWordsKeepTheLastInEntry99) {
  for (int k = 1; k <= 9; ++k) PutWord(2010 + k, "linked" + std::to_string(k));
  EditCell(2002, [](CellRecord& c) {
    for (int k = 1; k <= 9; ++k) c.NodeToCell(k) = 2010 + k;
  });
  // Twelve times "cat" with nine links each gives 108 words for 99 entries; repeated words are not
  // dropped.
  std::vector<std::tuple<std::string, std::int32_t, char>> words(12, {"cat", 2002, '%'});
  Input(words);
  ConnectionsSetUp(ai);
  EXPECT_EQ(List().size(), 99u);
  EXPECT_EQ(ai.gen.ConnectionWords[99], "linked9");
  // Ninety-nine words of seven letters and a space would take 792 characters, so the cell's text
  // is expected cut, with "..." as its end.
  const std::string joined = Cell(911).Translation10;
  EXPECT_GE(joined.size(), 100u);
  EXPECT_EQ(joined.substr(joined.size() - 3), "...");
}

TEST_F(Connections, LinesScoreOnePointPerListedWordAndATieKeepsTheFirst) {
  ai.gen.ConnectionWords[1] = "cat";
  ai.gen.ConnectionWords[2] = "dog";
  ai.gen.ConnectionWords[3] = "cat";
  ai.gen.ConnectionWords[4].clear();
  struct Case {
    std::string line;
    std::int32_t score;
  };
  // "dog cat" scores 3 because "cat" is listed twice. Only whole words between spaces count:
  // "cats" gives nothing, and in "a cat, a dog" the comma keeps "cat," from matching.
  for (const Case& c : {Case{"dog cat", 3}, Case{"cats and dogs", 0}, Case{"a cat, a dog", 1}}) {
    // The count holds the best score so far, so it goes back to 0 before each line that is to be
    // scored by itself.
    ai.gen.ConnectionCount = 0;
    ai.gen.ConnectionText.clear();
    CONCountInText(ai, c.line);
    EXPECT_EQ(ai.gen.ConnectionCount, c.score) << c.line;
  }
  ai.gen.ConnectionCount = 0;
  CONCountInText(ai, "first dog");
  CONCountInText(ai, "second dog");
  EXPECT_EQ(ai.gen.ConnectionText, "first dog");
}

TEST_F(Connections, TheFilesOfAnIndexGiveTheirBestLine) {
  TheCatSat();
  ConnectionsSetUp(ai);
  // The list is "animal" and "pet", so these lines score 0, 2 and 1.
  ASSERT_TRUE(common::WriteLines(t.Path("text/a.txt"), {"nothing here", "a pet is an animal", "an animal"}));
  // The missing file comes first to show that the files after it are still read.
  ASSERT_TRUE(common::WriteLines(t.Path("data/cf.txt"), {"text/missing.txt", "text/a.txt"}));
  EXPECT_EQ(ConnectionsFiles(ai, "data\\cf.txt", 0), "a pet is an animal");
  EXPECT_EQ(ai.gen.ConnectionCount, 2);
  EXPECT_EQ(ConnectionsFiles(ai, "data\\none.txt", 0), "");
}

}  // namespace
