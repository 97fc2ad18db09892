/*
 * Drives ExpectedInput with a wait set up by hand on a cell that expects "yes" or "no", and checks
 * what a match, a miss and an absent cell leave in the engine. The fixture writes the awaited cell
 * and the reminder cell, and Answer feeds one input per call. The ask count stays in the engine
 * between calls, so consecutive misses add up. The last test goes through typing and ticks
 * instead.
 */
#include <gtest/gtest.h>

#include "braindb/braindb.h"
#include "engine/engine.h"
#include "engine/test_engine.h"
#include "mind/mind.h"

class ExpectedInputTest : public EngineTest {
 protected:
  static constexpr std::int32_t kAwaited = 2050;
  static constexpr const char* kReminder =
      "EI:         word expected in input yes or no. Please answer the question Ready?";
  Engine& en = ai.engine;

  void SetUp() override {
    EngineTest::SetUp();
    // At 3 or more, a match returns before the reminder is built.
    ai.shell.RQSlider[16] = 5;
    Await(68);
    EditCell(811, [](CellRecord& c) {
      c.Translation2 = 2;
      c.Translation11 = "Never mind.";
    });
  }

  void Await(std::int32_t action) {
    EditCell(kAwaited, [&](CellRecord& c) {
      c.Translation4 = action;
      c.Translation8 = "yes";
      c.Translation9 = "no";
      c.Translation10 = "great";
      c.Translation11 = "pity";
    });
    en.ReplacedEIVar = kAwaited;
    en.EIActive = 1;
    en.ExpectedQuestion = "Ready?";
  }

  // Clears the outputs first, so an empty ToPrint or a quality of 0 afterwards shows that no reply
  // was made.
  void Answer(const std::string& input) {
    en.AiInput = input;
    en.ToPrint.clear();
    en.ReplyQuality = 0;
    ExpectedInput(ai);
  }
};

TEST_F(ExpectedInputTest, ExpectedWordsAreRecognised) {
  // Words match as substrings, so "yesterday" counts as "yes", and an input with both words queues
  // both follow-ups.
  const struct {
    std::int32_t action;
    const char* input;
    const char* queued;
    const char* queuedTwo;
    const char* input_after;
    std::int32_t mode;
  } cases[] = {
      {68, "yes please", "great", "", "yes please", 0},
      {68, "yesterday", "great", "", "yesterday", 0},
      {68, "oh no", "pity", "", "oh no", 0},
      {68, "yes and no", "great", "pity", "yes and no", 0},
      // The input is replaced; the field 9 test then reads the new input.
      {69, "yes", "", "", "great", 7},
  };
  for (const auto& c : cases) {
    ai.shell.PutInInput.clear();
    ai.shell.PutInInputTwo.clear();
    en.ProcessMode = 0;
    // The match before this one zeroed ReplacedEIVar, and without a new wait ExpectedInput returns
    // at once.
    Await(c.action);
    Answer(c.input);
    EXPECT_EQ(ai.shell.PutInInput, c.queued) << c.input;
    EXPECT_EQ(ai.shell.PutInInputTwo, c.queuedTwo) << c.input;
    EXPECT_EQ(en.AiInput, c.input_after) << c.input;
    EXPECT_EQ(en.ProcessMode, c.mode) << c.input;
    EXPECT_EQ(en.ToPrint, "") << c.input;
    EXPECT_EQ(en.ReplyQuality, 5) << c.input;
    EXPECT_EQ(en.ReplacedEIVar, 0) << c.input;
    EXPECT_EQ(en.EIActive, 0) << c.input;
  }
  EXPECT_TRUE(WasLogged("EI:         message...ExpectedInput...yes, resetting ReplacedEIVar"));
}

TEST_F(ExpectedInputTest, RemindsUpToTheLimitThenGivesUp) {
  for (int i = 1; i <= 2; ++i) {
    Answer("maybe");
    EXPECT_EQ(en.ToPrint, kReminder);
    EXPECT_EQ(en.ReplyQuality, 5);
    EXPECT_EQ(en.EIAskCount, i);
  }
  // The third miss makes the count 3, over the limit of 2: cell 811's text replaces the reminder
  // and the wait ends.
  Answer("maybe");
  EXPECT_EQ(en.ToPrint, "Never mind.");
  EXPECT_EQ(en.ReplacedEIVar, 0);
  EXPECT_EQ(en.EIAskCount, 0);
  Answer("maybe");
  EXPECT_EQ(en.ToPrint, "");
  EXPECT_EQ(en.ReplyQuality, 0);
}

// The match queues "great" and zeroes the count, but quality 2 is below 3, so the reminder code
// still runs and counts 1.
TEST_F(ExpectedInputTest, LowSliderRemindsEvenOnAMatch) {
  ai.shell.RQSlider[16] = 2;
  Answer("yes");
  EXPECT_EQ(en.ToPrint, kReminder);
  EXPECT_EQ(en.EIAskCount, 1);
  EXPECT_EQ(ai.shell.PutInInput, "great");
}

TEST_F(ExpectedInputTest, AwaitedCellPastTheEndEndsTheWait) {
  // The buffer holds a record that would match.
  ReadCell(ai, kAwaited);
  en.ReplacedEIVar = kLastCell + 50;
  Answer("yes");
  EXPECT_EQ(en.ToPrint, "");
  EXPECT_EQ(ai.shell.PutInInput, "");
  EXPECT_EQ(en.ReplacedEIVar, 0);
  EXPECT_EQ(en.EIActive, 0);
}

TEST_F(ExpectedInputTest, StageFilesTheReminderAsACandidate) {
  Type("something else");
  Tick();
  Tick();
  EXPECT_TRUE(WasLogged(std::string("EI:  RQ: 5, ") + kReminder));
  EXPECT_EQ(en.EIAskCount, 1);
}
