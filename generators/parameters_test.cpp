// The Parameters generator: the slots and their scores, the scan of the word
// cells' field 10, and the cascade of plain searches over fixture files.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "braindb/braindb.h"
#include "common/common.h"
#include "engine/test_engine.h"
#include "generators/generators.h"

namespace {

// Runs the Parameters generator on hand-made state and checks what it leaves in its slots, its
// traces and the engine's reply. SetUp writes a text file, the index naming it and the cells of
// the known words; a test then adds subject cells with Text, sets the input words with Input and
// calls Parameters. No sentence is parsed on the way, so the code characters are whatever the test
// gives. Some tests call Parameters twice on one engine, and what the first call left is still
// there for the second.
class ParametersReply : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ai.shell.RQSlider[21] = 3;
    ai.shell.RQSlider[29] = 5;
    ASSERT_TRUE(common::WriteLines(t.Path("text/cats.txt"),
                                   {"the black cat sat on the mat", "a dog barked", "the cat eats fish daily"}));
    ASSERT_TRUE(common::WriteLines(t.Path("data/cats_index.txt"), {"text/cats.txt"}));
    // The word list that the reply passes through.
    std::int32_t n = 2040;
    // These words take cells 2040 to 2050, above the cells from 2010 on that the tests fill with
    // Text. A reply word without a cell is dropped, so a new fixture line needs its words added
    // here.
    for (const char* word : {"the", "black", "cat", "sat", "on", "mat", "eats", "fish", "daily", "output", "created"})
      PutWord(n++, word);
  }

  void Input(const std::vector<std::pair<std::string, char>>& words) {
    Engine& en = ai.engine;
    en.SentenceCode.clear();
    en.InputWordCount = static_cast<std::int32_t>(words.size());
    for (size_t i = 0; i < words.size(); ++i) {
      // InputWords counts from 1 and SentenceCode from 0, so word i + 1 belongs to character i.
      // Words past the new count are not cleared.
      en.InputWords[i + 1] = words[i].first;
      en.SentenceCode += words[i].second;
    }
  }
  void Memory(const std::vector<std::string>& inputs) {
    ai.engine.STMSize = static_cast<std::int32_t>(inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) ai.engine.STMInputs[i + 1] = inputs[i];
  }
  // A word cell whose field 10 is `text`; a subject cell names the index.
  void Text(std::int32_t n, const std::string& text, const std::string& keyword = "") {
    EditCell(n, [&](CellRecord& c) {
      // The whole cell is reset first, so nothing of its earlier content remains.
      c = CellRecord{};
      c.Translation6 = "w" + std::to_string(n);
      c.Translation10 = text;
      c.Translation5 = keyword;
      c.Translation9 = "data/cats_index.txt";
    });
  }
  std::vector<std::string> SubjectHits() { return TracesOf("PAR: TF:"); }
  const std::string& State(int k) { return ai.gen.ParameterStates[k]; }
  std::int32_t Score(int k) { return ai.gen.ParameterScores[k]; }
};

TEST_F(ParametersReply, TheSubjectIsTheCandidateMostOftenInTheShortTermMemory) {
  Memory({"a dog", "dog days", "hot dog"});
  Input({{"france", '\x8b'}, {"dog", '%'}});
  Parameters(ai);
  EXPECT_EQ(State(1), "dog");
  EXPECT_EQ(Score(1), 3);
  EXPECT_EQ(State(2), "france");
  // france is in no memory line and still scores 2; one line brings it to 3 below, level with dog,
  // which three lines hold.
  EXPECT_EQ(Score(2), 2);
  EXPECT_EQ(State(3), "");

  // Equal scores: the earlier slot.
  Memory({"a dog", "dog days", "hot dog", "france"});
  Input({{"france", '\x8b'}, {"dog", '%'}, {"hot", '\''}, {"7", 'N'}, {"big", '&'}, {"kind", 'D'}});
  Parameters(ai);
  EXPECT_EQ(State(1), "france");
  EXPECT_EQ(State(3), "dog");
  EXPECT_EQ(State(9), "hot");
  EXPECT_EQ(Score(9), 1);
  EXPECT_EQ(State(15), "7");
  EXPECT_EQ(State(14), "big");
  EXPECT_EQ(State(7), "kind");
  EXPECT_EQ(Score(7), 3);
  // Slots 1 to 15 in order, as word and score; an empty slot prints as -0.
  EXPECT_TRUE(WasLogged("PAR:        france-3 -0 dog-3 -0 -0 -0 kind-3 -0 hot-1 -0 -0 -0 -0 big-1 7-1"));

  // No candidate: the previous subject with its score.
  Input({{"runs", '\''}});
  Parameters(ai);
  EXPECT_EQ(State(1), "france");
  EXPECT_EQ(Score(1), 3);
}

TEST_F(ParametersReply, ManySubjectWordsStayInTheirSlots) {
  std::vector<std::pair<std::string, char>> words;
  for (int i = 0; i < 49; ++i) words.emplace_back("n" + std::to_string(i), '%');
  Input(words);
  std::string text = "n0 ";
  for (int i = 0; i < 60; ++i) text += "ab ";
  Text(2010, text);
  Parameters(ai);
  EXPECT_EQ(State(1), "n0");
  EXPECT_EQ(State(6), "n48");
  EXPECT_TRUE(testkit::AnyHolds(SubjectHits(), "subject: n0 ab"));
}

TEST_F(ParametersReply, Field10MatchesTheSubjectFollowedByABlank) {
  // The scan looks for "cat " with its blank: cell 2010 ends right after the word, 2014 has a full
  // stop there and 2015 a slash, so they miss. Cell 2012 hits because nothing is asked of what
  // stands before the word. Cell 2013 has the right text but also a keyword, which rules it out.
  Text(2010, "the big cat");
  Text(2011, "the cat sat");
  Text(2012, "tomcat sat");
  Text(2013, "the cat sat", "keyword");
  Text(2014, "the cat. sat");
  Text(2015, "the cat/sat ");
  Input({{"cat", '%'}});
  Parameters(ai);
  const auto hits = SubjectHits();
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0], " 2011  subject: the cat sat");
  EXPECT_EQ(hits[1], " 2012  subject: tomcat sat");
}

TEST_F(ParametersReply, TheSixthSubjectHitEndsTheScan) {
  // Eight cells would match, 2010 to 2017; the sixth of them is 2015.
  for (int n = 2010; n < 2018; ++n) Text(n, "a cat " + std::to_string(n));
  Input({{"cat", '%'}});
  Parameters(ai);
  const auto hits = SubjectHits();
  ASSERT_EQ(hits.size(), 6u);
  EXPECT_EQ(hits.back(), " 2015  subject: a cat 2015");
}

TEST_F(ParametersReply, TheFirstSearchGivesSliderLessTwoAndALaterOneTheSlider) {
  Text(2010, "cat sat");
  Input({{"cat", '%'}});
  Parameters(ai);
  EXPECT_EQ(ai.engine.ToPrint, "the black cat sat on the mat ");
  // Slider 29 is 5, so the first search gives 5 - 2 = 3.
  EXPECT_EQ(ai.engine.ReplyQuality, 3);
  EXPECT_TRUE(WasLogged("PAR: RQ: 3  the black cat sat on the mat "));

  // The adjective's text narrows the first results; the verb's words the
  // second ones.
  Text(2011, "black fur ");
  Text(2012, "eats fish daily");
  Input({{"black", '&'}, {"cat", '%'}, {"eats", '\''}});
  Parameters(ai);
  EXPECT_EQ(ai.engine.ReplyQuality, 5);
  EXPECT_EQ(ai.engine.ToPrint, "the black cat sat on the mat ");
  const auto searched = TracesOf("Parameters...PSMiscVar05[");
  ASSERT_EQ(searched.size(), 2u);
  // The entries come from cell 2012, "eats fish daily": fish keeps the blank after it, daily ends
  // the text and has none.
  EXPECT_EQ(searched[0], " 2]:fish ");
  EXPECT_EQ(searched[1], " 3]:daily");
}

// The searches for one reply, one for each word of the subject, are one use
// of named files: the text fits the byte bound once, not three times, so the
// second search stops at the bound, said once, and the first one's reply
// stands.
TEST_F(ParametersReply, TheSearchesForOneReplyStopTogetherAtTheBoundOfOneUse) {
  std::vector<std::string> lines = {"the black cat sat on the mat"};
  while (lines.size() < 400) lines.push_back("filler words of a longer text, line " + std::to_string(lines.size()));
  const std::string text = t.Path("text/cats.txt");
  ASSERT_TRUE(common::WriteLines(text, lines));
  // Room for the text and 1024 bytes more. The 399 filler lines alone are over 14000 bytes, so a
  // second reading cannot fit.
  ai.kw.NamedReadBytes = std::filesystem::file_size(text) + 1024;
  // Three words in the subject's text ask for three searches of the same file.
  Text(2010, "cat sat mat");
  Input({{"cat", '%'}});
  Parameters(ai);
  std::vector<std::string> stopped;
  for (const std::string& line : Logged())
    if (common::Contains(line, "stopped at its bound:")) stopped.push_back(line);
  // The whole list is compared, so a second message fails the test just as a missing one does.
  EXPECT_EQ(stopped, std::vector<std::string>{"KEY:        Parameters stopped at its bound:" +
                                              common::NumText(static_cast<long long>(ai.kw.NamedReadBytes)) +
                                              " bytes read"});
  EXPECT_EQ(ai.engine.ToPrint, "the black cat sat on the mat ");
}

TEST_F(ParametersReply, AResultsPageFooterIsRejected) {
  ASSERT_TRUE(common::WriteLines(t.Path("text/cats.txt"), {"cat created by: x"}));
  Text(2010, "cat sat");
  Input({{"cat", '%'}});
  Parameters(ai);
  // Rejected first, then through the word list: only its known words stay.
  EXPECT_EQ(ai.engine.ToPrint, "output cat created ");
  EXPECT_EQ(ai.engine.ReplyQuality, 0);
}

TEST_F(ParametersReply, WithoutASubjectCellThereIsNoReplyFromEarlierResults) {
  // Both leftover files hold the subject and the adjective, so reading either without a new search
  // would give a reply.
  ASSERT_TRUE(common::WriteLines(t.Path("readout/searchresults.html"), {"the black cat of an earlier input"}));
  ASSERT_TRUE(common::WriteLines(t.Path("readout/searchtemp02.txt"), {"the black cat of an earlier input"}));
  Text(2011, "black fur ");
  Input({{"black", '&'}, {"cat", '%'}});
  Parameters(ai);
  EXPECT_EQ(ai.engine.ToPrint, "");
  EXPECT_EQ(ai.engine.ReplyQuality, 0);
  EXPECT_EQ(ai.engine.NoOutputList, "PAR ");
}

}  // namespace
