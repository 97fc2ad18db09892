// Typing on the real toolkit while the Ai is busy. A loop feeds the input
// queue on every pass: the Ai, on the first settings, sends each input it
// takes to itself over UDP as input (the typed line too comes back so), and
// the main timer comes every half second. A line typed into the input box at
// a person's pace and Entered is taken whole, and "exitai" typed after it
// ends the Ai. Each keyword that reads a named file stops at its bound on a
// sparse text of 4 GB. A keyword reads a large text for the whole of its bound: a
// line Entered meanwhile is answered as soon as that cycle is over, alone,
// and so is one Entered during a cycle that stopped the main timer. A queued
// line that stands in the box gives way to the user's first key.
#include <unistd.h>

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "common/common.h"
#include "log/log.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "platform/qt/qt_ui.h"
#include "shell/shell.h"
#include "shell/test_loops.h"
#include "testing/qt_test_mind.h"
#include "testing/udp_test_kit.h"
#include "testing/wait_for.h"

namespace {

constexpr std::int32_t kSendCell = 809;
constexpr int kKeyDelayMs = 120;

// The inputs taken, as the day's log has them.
std::vector<std::string> InputsTaken(Mind& ai) {
  std::vector<std::string> log;
  std::vector<std::string> inputs;
  common::ReadLines(DailyLogPath(ai), log);
  for (const std::string& line : log)
    if (line.rfind("input: ", 0) == 0) inputs.push_back(common::Trim(line.substr(7)));
  return inputs;
}

int Count(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

struct WordCell {
  std::string word;
  std::string keyword;
  std::function<void(CellRecord&)> fill;
};

// A cell for each word whose keyword is the word's, made the last cells
// (from 2001) of a database that StartOnFirstSettings then opens.
void KeywordCells(Mind& ai, const std::vector<WordCell>& cells) {
  constexpr std::int32_t kFirst = 2001;
  ASSERT_TRUE(OpenBrainDatabase(ai));
  CellRecord& c = ai.bd.NNExpandedFields;
  c = CellRecord{};
  c.Node01ToCell = kFirst + static_cast<std::int32_t>(cells.size()) - 1;  // the last cell
  ASSERT_TRUE(WriteCell(ai, 1));
  for (size_t k = 0; k < cells.size(); ++k) {
    c = CellRecord{};
    c.Translation6 = cells[k].word;
    c.Translation5 = cells[k].keyword;
    if (cells[k].fill) cells[k].fill(c);
    ASSERT_TRUE(WriteCell(ai, kFirst + static_cast<std::int32_t>(k)));
  }
  CloseBrainDatabase(ai);
}

void KeywordCell(Mind& ai, const std::string& word, const std::string& keyword,
                 const std::function<void(CellRecord&)>& fill = nullptr) {
  KeywordCells(ai, {{word, keyword, fill}});
}

std::string BoxAndInputs(QtTestMind& t) {
  return "box: \"" + t.ui().Text(t.ai.shell.AiWin, aiwin::kInputBox) + "\", inputs: " +
         ::testing::PrintToString(InputsTaken(t.ai));
}

TEST(TypingUnderLoops, ALineAndExitAiTypedWhileAUdpSelfLoopRuns) {
  QtTestMind t;
  Mind& ai = t.ai;
  ASSERT_TRUE(loops::StartOnFirstSettings(ai, t.folder.path));
  ai.shell.TimerText = "500";
  udptest::ClaimedPort port;
  ASSERT_NE(port.Port(), 0);
  udptest::Configure(ai, "127.0.0.1", "127.0.0.1", port.Port(), "loop", "loop");
  {
    plat::Hold hold(ai.BDHold);
    ReadCellOrEmpty(ai, kSendCell);
    ai.bd.NNExpandedFields.Translation9 = "i-i";  // each input goes out again as input
    ASSERT_TRUE(WriteCell(ai, kSendCell));
  }
  auto pump = [&] { t.ui().WaitEvents(20); };
  auto seen = [&] {
    std::string all;
    for (const std::string& in : InputsTaken(ai)) all += in + " | ";
    return all;
  };
  ASSERT_TRUE(testkit::WaitForPumping(pump, [&] { return ai.msg.UDPStep >= 6; })) << "the transport is up";
  const std::string round = "round and round";
  QueueInput(ai, round);
  ASSERT_TRUE(testkit::WaitForPumping(pump, [&] { return Count(InputsTaken(ai), round) >= 2; }, seen));

  auto& qt = static_cast<plat::qt::QtUi&>(t.ui());
  QWidget* input = qt.ControlWidget(ai.shell.AiWin, aiwin::kInputBox);
  ASSERT_NE(input, nullptr);
  const int roundsBefore = Count(InputsTaken(ai), round);
  // A person's pace: passes come between the keys.
  QTest::keyClicks(input, "my own line", Qt::NoModifier, kKeyDelayMs);
  QTest::keyClick(input, Qt::Key_Return);
  EXPECT_TRUE(testkit::WaitForPumping(pump, [&] { return Count(InputsTaken(ai), "my own line") >= 1; }, seen));
  QTest::keyClicks(input, "exitai", Qt::NoModifier, kKeyDelayMs);
  QTest::keyClick(input, Qt::Key_Return);
  // Taken on this pass or the next, however busy the machine.
  EXPECT_TRUE(testkit::WaitForWithin(2 * testkit::WaitFactor(), pump, [&] { return ai.shell.Run == 0; }, seen))
      << "exitai was not taken";

  const std::vector<std::string> inputs = InputsTaken(ai);
  EXPECT_GE(Count(inputs, round) - roundsBefore, 2) << "the loop ran on while the user typed";
  for (const std::string& in : inputs) EXPECT_TRUE(in == round || in == "my own line" || in == "exitai") << in;
  ShutDown(ai);
}

// The word "find" runs "filesearch" on a sparse text of 1 GB, on the first
// settings as shipped (a main pass every three seconds, a line taken on its
// Enter). While that cycle runs, once the search has stopped at its bound,
// the user types "hello there", presses Enter and goes on typing "and more":
// the Entered line is answered within two seconds of its Enter, not on the
// main timer's next pass, and alone; the later keys stay in the box and are
// taken on their own Enter.
TEST(TypingUnderLoops, ALineEnteredWhileAKeywordReadsALargeTextIsAnsweredAloneWhenItsCycleEnds) {
  QtTestMind t;
  Mind& ai = t.ai;
  const std::string text = t.folder.Path("text/large.txt");
  ASSERT_TRUE(common::WriteFileBytes(text, "Needle in a large text\r\n"));
  ASSERT_EQ(::truncate(text.c_str(), std::int64_t{1} << 30), 0);
  KeywordCell(ai, "find", "filesearch", [&](CellRecord& c) {
    c.Translation9 = text;
    c.Translation10 = "Needle";
  });
  ASSERT_TRUE(loops::StartOnFirstSettings(ai, t.folder.path));
  ASSERT_EQ(ai.shell.MainTimerMs, 3000);

  auto& qt = static_cast<plat::qt::QtUi&>(t.ui());
  QWidget* input = qt.ControlWidget(ai.shell.AiWin, aiwin::kInputBox);
  ASSERT_NE(input, nullptr);
  auto stoppedAtBound = [&] {
    return std::any_of(ai.log.ScrollLines.begin(), ai.log.ScrollLines.end(), [](const std::string& line) {
      return line.find("filesearch stopped at its bound:") != std::string::npos;
    });
  };
  // The user types while the search's cycle runs: the keys come in as that
  // cycle lets window messages run.
  std::int64_t entered = -1;
  bool cycleRan = false;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    if (entered >= 0 || ai.engine.EngineBusy != 1 || !stoppedAtBound()) return;
    QTest::keyClicks(input, "hello there");
    entered = ai.os.clock.Ticks();
    QTest::keyClick(input, Qt::Key_Return);
    QTest::keyClicks(input, "and more");
    cycleRan = ai.engine.EngineBusy == 1;
  });
  user.start(5);
  QTest::keyClicks(input, "find");
  QTest::keyClick(input, Qt::Key_Return);
  auto pump = [&] { t.ui().WaitEvents(20); };
  ASSERT_TRUE(testkit::WaitForPumping(pump, [&] { return entered >= 0; })) << "the search did not stop at its bound";
  EXPECT_TRUE(cycleRan) << "the line was Entered after the search's cycle";

  auto answered = [&] {
    const std::vector<std::string> inputs = InputsTaken(ai);
    return std::any_of(inputs.begin(), inputs.end(), [](const std::string& in) { return in.rfind("hello", 0) == 0; });
  };
  auto seen = [&] { return BoxAndInputs(t); };
  ASSERT_TRUE(testkit::WaitForPumping(pump, answered, seen));
  EXPECT_LE(ai.os.clock.Ticks() - entered, 2000 * testkit::WaitFactor());
  ASSERT_EQ(Count(InputsTaken(ai), "hello there"), 1) << seen();
  EXPECT_EQ(t.ui().Text(ai.shell.AiWin, aiwin::kInputBox), "and more") << "the keys after the Enter";
  QTest::keyClick(input, Qt::Key_Return);
  ASSERT_TRUE(testkit::WaitForPumping(pump, [&] { return Count(InputsTaken(ai), "and more") == 1; }, seen));
  EXPECT_EQ(Count(InputsTaken(ai), "find"), 1);
  EXPECT_EQ(InputsTaken(ai).size(), 3u) << seen();
  ShutDown(ai);
}

// Each word that reads a named file runs on a sparse text of 4 GB (or an
// index that lists it), typed on the first settings as shipped: its cycle
// stops at the bound of one use and says so, and a line typed as soon as
// that is said is answered within two seconds of its Enter. ("fileindexsearch"
// searches for the reply made so far, which a word typed alone leaves
// empty: the keyword tests run it with one.)
TEST(TypingUnderLoops, EachWordThatReadsANamedFileStopsAtItsBoundAndTheNextLineIsAnswered) {
  QtTestMind t;
  Mind& ai = t.ai;
  const std::string text = t.folder.Path("text/sparse.txt");
  const std::string index = t.folder.Path("data/sparse_index.txt");
  ASSERT_TRUE(common::WriteFileBytes(text, "Needle in a large text\r\n"));
  ASSERT_EQ(::truncate(text.c_str(), std::int64_t{4} << 30), 0);
  ASSERT_TRUE(common::WriteLines(index, {text}));
  const std::vector<std::string> words = {"filesearch", "fileshuffle", "filesafe",
                                          "filessafe",  "scfromtext",      "fastscript"};
  std::vector<WordCell> cells;
  for (const std::string& word : words) {
    const bool listed = word == "fileindexsearch" || word == "filessafe";
    cells.push_back({"run" + word, word, [listed, text, index](CellRecord& c) {
                       c.Translation9 = listed ? index : text;
                       c.Translation10 = "Needle";
                     }});
  }
  KeywordCells(ai, cells);
  ASSERT_TRUE(loops::StartOnFirstSettings(ai, t.folder.path));
  auto& qt = static_cast<plat::qt::QtUi&>(t.ui());
  QWidget* input = qt.ControlWidget(ai.shell.AiWin, aiwin::kInputBox);
  ASSERT_NE(input, nullptr);
  auto pump = [&] { t.ui().WaitEvents(20); };
  auto seen = [&] {
    std::string shown = BoxAndInputs(t) + ", the scroll box:";
    for (const std::string& line : ai.log.ScrollLines)
      if (!line.empty()) shown += "\n" + line;
    return shown;
  };
  for (const std::string& word : words) {
    SCOPED_TRACE(word);
    // The line that says the bound, as the scroll box shows it.
    const std::string said = " " + word + " stopped at its bound:";
    auto saidIt = [&] {
      return std::any_of(ai.log.ScrollLines.begin(), ai.log.ScrollLines.end(), [&](const std::string& line) {
        return common::Contains(common::Lower(line), said);
      });
    };
    const std::string line = "hello after " + word;
    std::int64_t entered = -1;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
      if (!saidIt()) return;
      user.stop();
      QTest::keyClicks(input, QString::fromStdString(line));
      entered = ai.os.clock.Ticks();
      QTest::keyClick(input, Qt::Key_Return);
    });
    user.start(0);
    QTest::keyClicks(input, QString::fromStdString("run" + word));
    const std::int64_t asked = ai.os.clock.Ticks();
    QTest::keyClick(input, Qt::Key_Return);
    ASSERT_TRUE(testkit::WaitForPumping(pump, [&] { return entered >= 0; }, seen)) << "no bound was said";
    ASSERT_TRUE(testkit::WaitForPumping(pump, [&] { return Count(InputsTaken(ai), line) == 1; }, seen));
    EXPECT_LE(ai.os.clock.Ticks() - entered, 2000 * testkit::WaitFactor());
    // Also where the word's cycle lets no key in: one use's time, then two
    // seconds.
    EXPECT_LE(ai.os.clock.Ticks() - asked, (ai.kw.NamedReadMs + 2000) * testkit::WaitFactor());
  }
  ShutDown(ai);
}

// A queued "halt" runs "stoptimer" on a main pass: the main timer stays
// stopped after that cycle. A line typed and Entered while the cycle runs is
// answered within two seconds of its Enter all the same, and the main timer
// stays stopped.
TEST(TypingUnderLoops, ALineEnteredWhileACycleStopsTheMainTimerIsAnsweredWhenItsCycleEnds) {
  QtTestMind t;
  Mind& ai = t.ai;
  KeywordCell(ai, "halt", "stoptimer");
  ASSERT_TRUE(loops::StartOnFirstSettings(ai, t.folder.path));
  auto& qt = static_cast<plat::qt::QtUi&>(t.ui());
  QWidget* input = qt.ControlWidget(ai.shell.AiWin, aiwin::kInputBox);
  ASSERT_NE(input, nullptr);
  std::int64_t entered = -1;
  bool cycleRan = false;
  // The user looks at every turn of the event loop (a timer of 0 ms): the
  // cycle may pump its messages only once after "stoptimer", a few ms after
  // its pump before, when a timer of some ms would not yet be due.
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    if (entered >= 0 || ai.engine.EngineBusy != 1 || ai.shell.HoldMainTimer != 1) return;
    user.stop();
    QTest::keyClicks(input, "hello there");
    entered = ai.os.clock.Ticks();
    QTest::keyClick(input, Qt::Key_Return);
    cycleRan = ai.engine.EngineBusy == 1;
  });
  user.start(0);
  QueueInput(ai, "halt");
  auto pump = [&] { t.ui().WaitEvents(20); };
  auto seen = [&] { return BoxAndInputs(t); };
  ASSERT_TRUE(testkit::WaitForPumping(pump, [&] { return entered >= 0; }, seen)) << "the timer was not stopped";
  EXPECT_TRUE(cycleRan) << "the line was Entered after the cycle";
  EXPECT_TRUE(testkit::WaitForWithin(4 * testkit::WaitFactor(), pump,
                                     [&] { return Count(InputsTaken(ai), "hello there") == 1; }, seen));
  EXPECT_LE(ai.os.clock.Ticks() - entered, 2000 * testkit::WaitFactor());
  EXPECT_EQ(ai.shell.HoldMainTimer, 1);
  EXPECT_FALSE(t.ui().TimerArmed(ai.shell.AiWin, aiwin::kMainTimer));
  ShutDown(ai);
}

// A queued line stands in the empty input box until the next pass takes it.
// The user starts a line of their own in the box meanwhile, after the queued
// text or before it: from the first key the box shows only what they type,
// the queued line goes in by itself, and their line is taken whole on Enter.
TEST(TypingUnderLoops, TypingIntoABoxThatShowsAQueuedLineShowsOnlyTheUsersTyping) {
  QtTestMind t;
  Mind& ai = t.ai;
  ASSERT_TRUE(loops::StartOnFirstSettings(ai, t.folder.path));
  auto& qt = static_cast<plat::qt::QtUi&>(t.ui());
  QWidget* input = qt.ControlWidget(ai.shell.AiWin, aiwin::kInputBox);
  ASSERT_NE(input, nullptr);
  auto box = [&] { return t.ui().Text(ai.shell.AiWin, aiwin::kInputBox); };
  auto pump = [&] { t.ui().WaitEvents(20); };
  struct Case {
    const char* label;
    Qt::Key move;  // where the user puts the cursor first
    std::string queued;
    std::string typed;
  };
  const Case cases[] = {
      {"typed after it", Qt::Key_End, "queued words one", "my first line"},
      {"typed before it", Qt::Key_Home, "queued words two", "my second line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    QueueInput(ai, c.queued);
    ASSERT_TRUE(testkit::WaitForPumping(pump, [&] { return box() == " " + c.queued; }, box));
    // Each key comes through the event loop, as a person's keys do.
    QTest::keyClick(input, c.move);
    t.ui().PumpMessages();
    for (size_t i = 0; i < c.typed.size(); ++i) {
      QTest::keyClick(input, c.typed[i]);
      t.ui().PumpMessages();
      ASSERT_EQ(box(), c.typed.substr(0, i + 1)) << "the queued line is still shown";
    }
    QTest::keyClick(input, Qt::Key_Return);
    const auto taken = [&] {
      const std::vector<std::string> inputs = InputsTaken(ai);
      return Count(inputs, c.typed) == 1 && Count(inputs, c.queued) == 1;
    };
    EXPECT_TRUE(testkit::WaitForPumping(pump, taken, [&] { return ::testing::PrintToString(InputsTaken(ai)); }));
  }
  ShutDown(ai);
}

}  // namespace
