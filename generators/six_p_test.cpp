// The 6P association and its reply, the input's distinct cells and the 6P
// matrix file, on small brains laid out by each test.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "common/common.h"
#include "engine/engine.h"
#include "generators/generators.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "shell/shell.h"
#include "testing/test_brain.h"
#include "testing/traces.h"

namespace {

class SixP : public TestBrain {
 protected:
  void SetUp() override {
    TestBrain::SetUp();
    SetLastCell(kLast);
    ai.shell.RQSlider[33] = 6;
    ai.log.DebugMode = 1;
  }

  // The input as DisectInput hands it on: its word count and the word cell of
  // each position (0: the word has no cell).
  void Input(const std::vector<std::int32_t>& cells) {
    ai.engine.InputWordCount = static_cast<std::int32_t>(cells.size());
    ai.gen.InputWordCells.fill(0);
    ai.gen.int7.fill(0);
    for (size_t i = 0; i < cells.size(); ++i)
      if (cells[i] > 1) NNETF(ai, static_cast<std::int32_t>(i + 1), cells[i]);
  }

  void Links(std::int32_t n, const std::string& word, std::vector<std::pair<int, std::int32_t>> links,
             const std::string& inputCode = "") {
    EditCell(n, [&](CellRecord& c) {
      c = CellRecord{};
      c.Translation6 = word;
      c.Translation4 = 2;
      c.InputCode = inputCode;
      for (auto [node, cell] : links) c.NodeToCell(node) = cell;
    });
  }

  void States() {
    EditCell(920, [](CellRecord& c) {
      for (int k = 1; k <= 6; ++k) c.TextField(6 + k) = "state " + std::to_string(k) + " ";
    });
  }

  std::string Slot() const { return ai.engine.OutPutFiltre[14]; }
  std::int32_t SlotRQ() const { return ai.engine.OutPutRQ[14]; }
  std::vector<std::string> Logged() const { return t.TracesOf("Scrole..."); }

  static constexpr std::int32_t kLast = 2100;
};

TEST_F(SixP, TheFirstWordsNodeSixWordIsTheCandidateWhenTheSecondWordHasNoCell) {
  Links(2001, "dog", {{6, 2002}});
  Links(2002, "bone", {});
  Input({2001, 0});
  NNE6Process(ai);
  EXPECT_EQ(Slot(), "bone");
  EXPECT_EQ(SlotRQ(), 3);
  EXPECT_TRUE(testkit::AnyHolds(Logged(), "6P:  RQ: 3  bone"));
  EXPECT_EQ(ai.engine.NoOutputList, "");
}

TEST_F(SixP, WordsWithoutLinksGiveOnlyStateTexts) {
  States();
  Links(2001, "dog", {}, "110111000");
  Links(2002, "cat", {});
  Input({2001, 2002});
  NNE6Process(ai);
  EXPECT_EQ(Slot(), "state 3 ");
  EXPECT_EQ(ai.gen.GotBothWords[0], 0);
}

TEST_F(SixP, TheLowestZeroOfTheInputCodeChoosesTheStateText) {
  States();
  const std::pair<const char*, const char*> cases[] = {
      {"110100000", "state 3 "}, {"111111000", ""}, {"011111000", "state 1 "},
      {"111110000", "state 6 "}, {"11", ""},        {"", ""},
  };
  for (auto [code, state] : cases) {
    Links(2001, "dog", {}, code);
    ai.engine.OutPutFiltre[14].clear();
    ai.engine.NoOutputList.clear();
    Input({2001});
    NNE6Process(ai);
    EXPECT_EQ(Slot(), state) << code;
    EXPECT_EQ(ai.engine.NoOutputList, *state ? "" : "6P ") << code;
  }
}

// The weighted node chooses the first cell of the pair: the node whose group
// most input cells carry, node 1 when none does.
TEST_F(SixP, TheWeightedNodeChoosesTheFirstCellOfThePair) {
  const std::pair<const char*, std::int32_t> cases[] = {
      {"111111000", 2011}, {"111111110", 2013}, {"111111011", 2016}, {"111111111", 2011},
  };
  for (auto [code, first] : cases) {
    Links(2001, "dog", {{1, 2011}, {3, 2013}, {6, 2016}}, code);
    Links(2002, "cat", {}, code);
    Input({2001, 2002});
    NNE6Process(ai);
    EXPECT_EQ(ai.gen.GotBothWords[0], first) << code;
    EXPECT_EQ(ai.gen.GotBothWords[1], 2002) << code;
  }
}

TEST_F(SixP, TheNounChoosesTheLastSlotTheVerbTheFirst) {
  EditCell(920, [](CellRecord& c) {
    c.Translation7 = "a cat one";
    c.Translation8 = "a dog two";
    c.Translation9 = "a cat three";
  });
  Links(2001, "w1", {}, "011111000");
  Links(2002, "w2", {}, "101111000");
  Links(2003, "w3", {}, "110111000");
  struct Case {
    const char* noun;
    const char* verb;
    const char* reply;
    std::int32_t rq;
  };
  const Case cases[] = {
      {"cat", "dog", "a cat three", 6}, {"", "dog", "a dog two", 6}, {"", "", "a cat one", 3}, {"", "a", "a cat one", 6},
  };
  for (const Case& c : cases) {
    ai.engine.NounWords[0] = c.noun;
    ai.engine.VerbWords[0] = c.verb;
    Input({2001, 2002, 2003});
    NNE6Process(ai);
    EXPECT_EQ(Slot(), c.reply) << c.noun << "/" << c.verb;
    EXPECT_EQ(SlotRQ(), c.rq) << c.noun << "/" << c.verb;
  }
}

TEST_F(SixP, AOneWordCandidateMustBeAWordCell) {
  EditCell(920, [](CellRecord& c) { c.Translation7 = "lonely"; });
  Links(2001, "dog", {}, "011111000");
  Input({2001});
  NNE6Process(ai);
  EXPECT_EQ(Slot(), "");
  EXPECT_EQ(ai.engine.NoOutputList, "6P ");
  EXPECT_EQ(ai.log.ScroleLine, "6P:         output rejected ");
  EXPECT_EQ(ai.engine.ToPrint, "");

  Links(2050, "lonely", {});
  ai.engine.NoOutputList.clear();
  Input({2001});
  NNE6Process(ai);
  EXPECT_EQ(Slot(), "lonely");
}

TEST_F(SixP, SliderAtZeroGivesNoReplyButTheMatrixFileIsWritten) {
  ai.shell.RQSlider[33] = 0;
  Links(2001, "dog", {{6, 2002}});
  Links(2002, "bone", {});
  Input({2001, 2002, 2001});
  NNE6Process(ai);
  NNE6pWriteMatrixFile(ai);
  EXPECT_EQ(Slot(), "");
  EXPECT_EQ(ai.engine.NoOutputList, "");
  EXPECT_FALSE(testkit::AnyHolds(Logged(), "6P"));
  std::string bytes;
  ASSERT_TRUE(common::ReadFileBytes(t.Path("weights\\6PMatrix.txt"), bytes));
  EXPECT_EQ(bytes, "2001\r\n2002\r\n");
}

TEST_F(SixP, TheDistinctCellsWrapAfterTheNinetyFifth) {
  for (std::int32_t n = 1; n <= 95; ++n) NNETFAddUnique(ai, 3000 + n);
  NNETFAddUnique(ai, 3001);
  NNETFAddUnique(ai, 0);
  EXPECT_EQ(ai.gen.NNETFCells.Count, 95);
  NNETFAddUnique(ai, 4000);
  EXPECT_EQ(ai.gen.NNETFCells.Count, 1);
  EXPECT_EQ(ai.gen.NNETFCells.Entry[1], 4000);
  EXPECT_EQ(ai.gen.NNETFCells.Entry[2], 3002);
  // After the wrap only entries up to the count are compared.
  NNETFAddUnique(ai, 3002);
  EXPECT_EQ(ai.gen.NNETFCells.Count, 2);
}

// A list that can't be written whole leaves no part of a number that a
// replay would take for another cell (2001 cut to 20): the file is empty.
TEST_F(SixP, AMatrixFileNotWrittenWholeIsLeftEmpty) {
  const std::string path = t.Path("weights\\6PMatrix.txt");
  ASSERT_TRUE(common::WriteFileBytes(path, "7\r\n"));
  NNETFAddUnique(ai, 2001);
  // A child whose files can't grow past 2 bytes: the list can't be written.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit cap{2, 2};
    ::setrlimit(RLIMIT_FSIZE, &cap);
    NNE6pWriteMatrixFile(ai);
    const auto traces = t.TracesOf("NNE6pWriteMatrixFile...");
    ::_exit(traces.size() == 1 && traces[0] == "FAIL" ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::string bytes;
  ASSERT_TRUE(common::ReadFileBytes(path, bytes));
  EXPECT_EQ(bytes, "");
}

// 200 is the beginning of 2005's number text: once 2005 is recorded, 200
// counts as visited and its word stays out of the reply.
TEST_F(SixP, ARecordedNumberHidesTheNumbersItBeginsWith) {
  EditCell(200, [](CellRecord& c) {
    c.Translation6 = "twohundred";
    c.Node01ToCell = 2011;
  });
  Links(2001, "start", {{2, 2005}});
  Links(2005, "five", {{1, 200}});
  Links(2010, "dog", {{1, 2001}});
  Links(2011, "cat", {});
  Input({2010, 2011});
  NNE6Process(ai);
  EXPECT_EQ(Slot(), "start five ");
  EXPECT_EQ(ai.gen.NNE6PPathCount, 2);
}

// The start cell's node 1 is empty, so each of its other nodes starts a walk
// of its own; the visited text is emptied after each, the path is not.
class SixPSearch : public SixP {
 protected:
  void SetUp() override {
    SixP::SetUp();
    Links(2001, "s", {{2, 2002}, {3, 2003}, {4, 2004}, {5, 2005}, {6, 2006}});
    for (std::int32_t a = 2002; a <= 2006; ++a) {
      Links(a, "a" + std::to_string(a - 2000), {{1, a + 10}});
      Links(a + 10, "b" + std::to_string(a - 2000), {});
    }
    Links(2030, "dog", {{1, 2001}});
    Links(2031, "cat", {});
  }
};

TEST_F(SixPSearch, TheReplyIsTheWordsOfTheFirstEightPathCells) {
  Input({2030, 2031});
  NNE6Process(ai);
  EXPECT_EQ(Slot(), "s a2 b2 a3 b3 a4 b4 a5 ");
  // Every attempt repeats the walk; the path stops at 99 entries.
  EXPECT_EQ(ai.gen.NNE6PPathCount, 99);
  EXPECT_EQ(ai.gen.NNE6PResetCount, 5 * 21);
}

TEST_F(SixPSearch, AnOkPressHandledInsideTheSearchEndsIt) {
  ai.shell.Run = 1;
  ai.shell.AiWinMaxWidth = 630;
  OpenAiWin(ai);
  t.mem.ui.Post(ai.shell.AiWin, plat::Event{plat::EventKind::Command, aiwin::kButtonOK, plat::Notify::Clicked});
  Input({2030, 2031});
  NNE6Process(ai);
  EXPECT_EQ(ai.gen.NNE6PDone, 1);
  EXPECT_EQ(ai.gen.NNE6PResetCount, 0);
  EXPECT_EQ(Slot(), "s a2 b2 ");
}

}  // namespace
