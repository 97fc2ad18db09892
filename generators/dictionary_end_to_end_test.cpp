// Words learned from the Ai's own dictionary, followed as a user meets them:
// the real mindcore in a start folder made by install.sh, on the first
// settings as shipped, with the real lexicon it starts itself. Questions typed
// into the window as people type them are answered with WordNet's first
// gloss, and the word is kept in the brain with its word type; a dictionary
// that is killed or stops answering holds no line back.
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "engine/test_real_program.h"
#include "testing/programs.h"
#include "testing/real_webgate.h"

namespace {


class DictionaryLearning : public RealProgramTest {
 protected:
  void SetUp() override {
    RealProgramTest::SetUp();
    // The start folder as a user gets it: install.sh puts in every program
    // and the first settings.
    const std::string install = std::string("'") + SOURCE_FOLDER + "/install.sh' '" + BUILD_FOLDER + "' '" +
                                folder.Dir() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << install;
  }

  // The daily log, for a failure's message.
  std::string Log() {
    std::string all;
    for (const std::string& line : LogLines()) all += line + "\n";
    return all;
  }

  // The replies logged so far, in order.
  std::vector<std::string> Replies() {
    std::vector<std::string> out;
    for (const std::string& line : LogLines())
      if (line.rfind("output: ", 0) == 0) out.push_back(line.substr(8));
    return out;
  }

  // Types the line into the window; the reply it got.
  std::string Ask(const std::string& line) {
    const size_t before = Replies().size();
    EXPECT_TRUE(screen.TypeLine(kTitle, line)) << line;
    std::vector<std::string> replies;
    EXPECT_TRUE(WaitFor([&] { return (replies = Replies()).size() > before; })) << line;
    return replies.size() > before ? replies[before] : "";
  }

  // The cell of a word in the brain the program left; false when none.
  bool Learned(const std::string& word, CellRecord& cell) {
    plat::MemoryPlatform mem;
    Mind m(mem.platform(), folder.path);
    if (!OpenBrainDatabase(m)) return false;
    const bool found = LookInTFFor(m, word, "Test") == 1;
    if (found) ReadCell(m, m.bd.TFFoundCell);
    cell = m.bd.NNExpandedFields;
    CloseBrainDatabase(m);
    return found;
  }

  // The dictionary the program started: its child named lexicon; 0 while none.
  pid_t Dictionary() {
    std::error_code error;
    for (std::filesystem::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
      const auto& entry = *it;
      // A file of /proc tells no size: read as a stream.
      std::string stat;
      if (!std::getline(std::ifstream(entry.path().string() + "/stat"), stat)) continue;
      const size_t close = stat.rfind(')');
      if (close == std::string::npos || !common::Contains(stat.substr(0, close), "(lexicon")) continue;
      const std::vector<std::string> f = common::Split(stat.substr(close + 2), ' ');
      if (f.size() > 1 && f[1] == std::to_string(pid_) && f[0] != "Z") return std::stoi(entry.path().filename());
    }
    return 0;
  }

  void StartShown() {
    ASSERT_FALSE(screen.Name().empty()) << "Xvfb did not start";
    Start("", screen.Name());
    ASSERT_TRUE(WaitFor([&] { return LoggedWith("message: GO:", "Ai start activating timer"); }));
  }

  testkit::VirtualDisplay screen;
};

TEST_F(DictionaryLearning, TypedQuestionsAreAnsweredWithTheFirstGlossAndTheWordsKept) {
  StartShown();
  struct Case {
    const char* line;
    const char* word;
    std::int32_t type;
    const char* gloss;  // the start of the description, as the page's extraction leaves it
  };
  const Case cases[] = {
      {"What is an okapi?", "okapi", 2, "similar to the giraffe but smaller with much shorter neck"},
      {"What is ran?", "ran", 4, "move fast by using ones feet"},
      {"What is happy?", "happy", 3, "enjoying or showing or marked by joy or pleasure"},
      {"What is quickly?", "quickly", 5, "with rapid movements"},
      {"Zebras?", "zebras", 2, "any of several fleet black and white striped african equines"},
  };
  for (const Case& c : cases) {
    const std::string reply = Ask(c.line);
    EXPECT_TRUE(common::Contains(common::Lower(reply), c.gloss)) << c.line << " -> " << reply << "\n" << Log();
  }
  // A word the dictionary lacks: nothing learned, and still an answer.
  EXPECT_FALSE(Ask("What is a qwzxvb?").empty());
  // Asked again, an okapi is answered from the brain: no page is fetched.
  std::filesystem::remove(folder.Path("ALFile.txt"));
  EXPECT_TRUE(common::Contains(common::Lower(Ask("what is an okapi")), "similar to the giraffe"));
  EXPECT_FALSE(std::filesystem::exists(folder.Path("ALFile.txt")));

  ASSERT_TRUE(screen.TypeLine(kTitle, "exitai"));
  EXPECT_EQ(WaitForExit(), 0);
  for (const Case& c : cases) {
    CellRecord cell;
    ASSERT_TRUE(Learned(c.word, cell)) << c.word;
    EXPECT_EQ(cell.Translation4, c.type) << c.word;
    EXPECT_TRUE(cell.Translation12.Str().starts_with(c.gloss)) << c.word << ": " << cell.Translation12.Str();
  }
  CellRecord none;
  EXPECT_FALSE(Learned("qwzxvb", none));
}

TEST_F(DictionaryLearning, ADictionaryThatStopsAnsweringOrIsKilledHoldsNoLineBack) {
  StartShown();
  pid_t dictionary = 0;
  ASSERT_TRUE(WaitFor([&] { return (dictionary = Dictionary()) > 0; }));
  // A dictionary that never answers: the line is answered all the same, once
  // the look-up's time limit has passed, and nothing is learned.
  ASSERT_EQ(kill(dictionary, SIGSTOP), 0);
  EXPECT_FALSE(Ask("What is an okapi?").empty()) << Log();
  EXPECT_FALSE(common::Contains(common::Lower(Replies().back()), "giraffe"));
  // Killed: the Ai starts it again on its next look-up, and the word is
  // learned on a later line (on a busy machine the new dictionary may not
  // answer the first one within the look-up's limit of 1.5 s).
  ASSERT_EQ(kill(dictionary, SIGKILL), 0);
  EXPECT_TRUE(WaitFor([&] {
    return common::Contains(common::Lower(Ask("What is an okapi?")), "similar to the giraffe");
  })) << Log();
  const pid_t restarted = Dictionary();
  EXPECT_GT(restarted, 0);
  EXPECT_NE(restarted, dictionary);
  ASSERT_TRUE(screen.TypeLine(kTitle, "exitai"));
  EXPECT_EQ(WaitForExit(), 0);
  // The Ai's dictionary ends with it.
  EXPECT_TRUE(WaitFor([&] { return kill(restarted, 0) != 0; }));
}

// The same question through the web page, as README.md has the web road set
// up: webgate forwards the form's line, the answer page holds the gloss.
TEST(DictionaryOnTheWeb, AQuestionFromTheWebPageIsAnsweredWithTheGloss) {
  RealMindcore ai("Dict");
  const std::string install = std::string("'") + SOURCE_FOLDER + "/install.sh' '" + BUILD_FOLDER + "' '" +
                              ai.folder.Dir() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(install.c_str()), 0) << install;
  ai.Prepare([&](Mind& m) { ASSERT_TRUE(PutWebRoad(m, "webgateV020")); });
  ASSERT_TRUE(ShipWebFiles(ai));
  ASSERT_TRUE(ai.Start());
  RealWebgate gate(ai.folder.path, ai.Runtime());
  ASSERT_TRUE(gate.Start());
  // What a browser sends from the chat page's form for "What is an okapi?".
  const std::string page = testkit::CommandOutput("curl -s --max-time 300 -d 'postvar=What+is+an+okapi%3F&end=1' " +
                                                  gate.Url("chat.html"));
  std::string log;
  for (const std::string& line : ai.LogLines()) log += line + "\n";
  EXPECT_TRUE(common::Contains(common::Lower(AnswerOnPage(page)), "similar to the giraffe")) << page << log;
}

// The search-engine reply switched on (its slider above 0), with cell 910's
// field 8 empty: the query goes to the dictionary's search page, and the
// reply is a line of it.
TEST_F(DictionaryLearning, TheSearchEngineReplyReadsALineOfTheLocalSearchPage) {
  ShippedSettingsWithScrollLog({{rec::kRQSliderBase + 31, {4, ""}}});
  WriteBrain(2004, {{910, [](CellRecord& c) { c.Translation3 = 1; }}, {2004, [](CellRecord&) {}}});
  StartShown();
  // The first look-up starts the dictionary, which maps the words of its
  // glosses at its first search before it answers: about a second, several under
  // the sanitizers on a busy machine, when the look-up's limit of 1.5 s
  // gives the search up. The line is asked again until a search is read.
  EXPECT_TRUE(WaitFor([&] {
    Ask("striped african equine");
    return LoggedWith("SEN: RQ: 4", "striped");
  })) << Log();
}

}  // namespace
