// The real mindcore, started without a display on a start folder of its own:
// a sentence handed to it on the command line goes through the input box and
// one engine cycle into the scroll log and the daily log; "exitai" ends the
// program, which saves the main window's place on the way out.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/test_real_program.h"

namespace {


class RealProgram : public RealProgramTest {
 protected:
  void SetUp() override {
    RealProgramTest::SetUp();
    WriteSettings();
  }

  // Full logging, the scroll lines in the daily log, a short main interval,
  // no message boxes; the window place records empty until the shutdown.
  void WriteSettings() {
    SettingsRecordFile file;
    ASSERT_TRUE(file.CreateNew(folder.Path(kSettingsFileName)));
    const std::pair<int, DaRevidazoRecord> records[] = {
        {rec::kLogActivity, {1, ""}}, {rec::kLogScroll, {1, ""}},  {rec::kTimerText, {0, "500"}},
        {rec::kTimerLoopText, {0, "20"}}, {rec::kSTMSizeText, {0, "10"}}, {rec::kAiName, {0, "Ai"}},
        {rec::kMessageBoxOn, {0, ""}},
    };
    for (const auto& [record, value] : records) ASSERT_TRUE(file.Write(record, value));
    ASSERT_TRUE(file.Write(128, {0, ""}));
  }

  // Processing mode 7 (field 1 of cell 832): the reply echoes the input.
  void EchoingBrain() {
    WriteBrain(kWordCell, {{832, [](CellRecord& c) { c.Translation1 = 7; }}, {kWordCell, [](CellRecord&) {}}});
  }
};

TEST_F(RealProgram, SentenceGoesThroughOneCycleIntoTheLogs) {
  EchoingBrain();
  Start("hello there");
  // The first input is queued: it enters the box with one leading blank.
  EXPECT_TRUE(WaitFor([&] { return Logged("IN:          hello there"); }));
  EXPECT_TRUE(WaitFor([&] { return Logged("input:  hello there"); }));
  EXPECT_TRUE(WaitFor([&] { return Logged("output: hello there."); }));
}

TEST_F(RealProgram, ExitWordEndsTheProgramAndSavesTheWindowPlace) {
  // A new user's start folder: the first settings, no brain yet. The
  // command-line input enters the box behind a blank.
  FirstSettings();
  for (int record : {38, 39, 44, 45}) ASSERT_NE(SettingText(record)[0], ' ') << record;
  Start("exitai");
  EXPECT_EQ(WaitForExit(), 0);
  for (int record : {38, 39, 44, 45, 46}) {
    const std::string text = SettingText(record);
    EXPECT_FALSE(text.empty()) << record;
    EXPECT_EQ(text[0], ' ') << record;
  }
  EXPECT_EQ(SettingText(46), " 0");
}

}  // namespace
