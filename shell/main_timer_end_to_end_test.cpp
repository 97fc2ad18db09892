// The main timer of the real mindcore held to its range: a "Timer MilliSec"
// of a whole day, and a file fed into the input with a slowing factor far
// past any interval, still leave the program taking the command line's
// "exitai" and the lines typed into its window.
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "engine/test_real_program.h"
#include "testing/programs.h"

namespace {

constexpr std::int32_t kFeedCell = 2001;

class MainTimerRange : public RealProgramTest {
 protected:
  // True once the line typed was taken as input and answered.
  bool Answered(const std::string& input) {
    bool asked = false;
    for (const std::string& line : LogLines()) {
      if (line == "input: " + input) asked = true;
      if (asked && line.rfind("output: ", 0) == 0) return true;
    }
    return false;
  }

  // Types a line and then "exitai" into the shown program: both are taken.
  void TypedLinesAreTaken(const testkit::VirtualDisplay& screen) {
    ASSERT_TRUE(WaitFor([&] { return LoggedWith("message: GO:", "Ai start activating timer"); }));
    ASSERT_TRUE(screen.TypeLine(kTitle, "hello there"));
    EXPECT_TRUE(WaitFor([&] { return Answered("hello there"); }));
    ASSERT_TRUE(screen.TypeLine(kTitle, "exitai"));
    EXPECT_EQ(WaitForExit(), 0);
  }
};

TEST_F(MainTimerRange, ADayLongTimerStillEndsOnTheCommandLinesExitWord) {
  ShippedSettingsWithScrollLog({{rec::kTimerText, {0, "86400000"}}});
  Start("exitai");
  EXPECT_EQ(WaitForExit(), 0);
  EXPECT_TRUE(Logged("IN:         exitai"));
}

TEST_F(MainTimerRange, ADayLongTimerStillTakesTypedLines) {
  ShippedSettingsWithScrollLog({{rec::kTimerText, {0, "86400000"}}});
  testkit::VirtualDisplay screen;
  ASSERT_FALSE(screen.Name().empty()) << "Xvfb did not start";
  Start("", screen.Name());
  TypedLinesAreTaken(screen);
}

// "fileread" slows the main timer by the factor of its field 8 while it
// feeds the file: a factor past any interval, or past the 32-bit range, is
// held to the longest interval.
class FeedFactor : public MainTimerRange, public ::testing::WithParamInterface<const char*> {};

TEST_P(FeedFactor, PastAnyIntervalStillTakesTypedLines) {
  ShippedSettingsWithScrollLog();
  ASSERT_TRUE(common::WriteLines(folder.Path("feed.txt"), {"one", "two", "three", "four"}));
  WriteBrain(kFeedCell, {{kFeedCell, [](CellRecord& c) {
                            c.Translation6 = "feed";
                            c.Translation5 = "fileread";
                            // Each line is said, the input box left to the user.
                            c.Translation1 = 1;
                            c.Translation7 = "1";
                            c.Translation8 = GetParam();
                            c.Translation9 = "feed.txt";
                          }}});
  testkit::VirtualDisplay screen;
  ASSERT_FALSE(screen.Name().empty()) << "Xvfb did not start";
  Start("feed", screen.Name());
  // The feed has said its first line, and slowed the timer.
  ASSERT_TRUE(WaitFor([&] { return LoggedWith("output:", "One."); }));
  TypedLinesAreTaken(screen);
}

INSTANTIATE_TEST_SUITE_P(Factors, FeedFactor, ::testing::Values("1000000", "2147483648"));

}  // namespace
