// Typing on the real toolkit while a loop feeds the input queue on every
// pass: the Ai, on the first settings, sends each input it takes to itself
// over UDP as input (the typed line too comes back so), and the main timer
// comes every half second. A line typed into the input box at a person's pace
// and Entered is taken whole, and "exitai" typed after it ends the Ai.
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
