/*
 * Checks the emotion routines by filling brain cells, running a routine and reading the cells and
 * engine state back. Most tests go through EmotionFound, where the mode in cell 1614 and the mood
 * sums decide which reply is made. The others call the tag counter and EmotionResponse directly,
 * and the last one sends a typed line through a whole cycle.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/test_engine.h"
#include "mind/mind.h"

class EmotionsTest : public EngineTest {};

TEST_F(EmotionsTest, FeelingTagCounts) {
  struct Case {
    std::string marks, result;
    std::int32_t miscInt;
  } cases[] = {
      {"<v:2>", "<f:1><v:2>", 1},
      {"<f:3> <v:2>", "<f:4><v:2>", 4},
      {"<f:99>", "<f:100>", 100},
      // A word at the top keeps its count and its feeling mark.
      {"<f:100><v:1>", "<f:100><v:1>", 100},
  };
  for (const auto& c : cases) {
    // The routine only ever raises MiscInt, so a higher value left from another row would hide the
    // count of this one.
    ai.engine.MiscInt = 0;
    EXPECT_EQ(EmotionFTag(ai, c.marks), c.result) << c.marks;
    EXPECT_EQ(ai.engine.MiscInt, c.miscInt) << c.marks;
  }
}

TEST_F(EmotionsTest, PushIntoFullListDropsOldestIntoCommonWords) {
  PutWord(2050, "oldest");
  PutWord(2060, "happy", 0, "<f:4>");
  EditCell(935, [](CellRecord& c) {
    for (int k = 1; k <= 9; ++k) c.NodeToCell(k) = 2040 + k;
    // The dropped cell must be one with a word, since that word is what goes into cell 860; the
    // loop's 2049 is therefore replaced by 2050.
    c.Node09ToCell = 2050;
    c.Translation1 = 4;
  });
  ai.bd.ScanLastCell = kLastCell;
  ai.shell.RQSlider[20] = 0;
  // Mode 1 without mood digits makes no E reply, which keeps word swapping out of this test.
  EditCell(1614, [](CellRecord& c) { c.Translation1 = 1; });
  ai.engine.InputCellList.Count = 1;
  ai.engine.InputCellList.Entry[1] = 2060;
  EmotionFound(ai);
  // The list is full, so the new count 5 has to beat the stored 4. The push moves the former
  // eighth entry, 2048, to the ninth place.
  EXPECT_EQ(Cell(935).Node01ToCell, 2060);
  EXPECT_EQ(Cell(935).Translation1, 5);
  EXPECT_EQ(Cell(935).Node09ToCell, 2048);
  EXPECT_EQ(Cell(860).Translation11.Str(), " oldest");
  EXPECT_EQ(Cell(860).Translation8.Str(), "common word in input");
  EXPECT_EQ(Cell(2060).WeightsMiscVar02.Str(), "<f:5>");

  // Heard again: the count rises but the cell is already listed.
  EmotionFound(ai);
  // The count 6 beats the stored 5, but the push returns at once for a listed cell, so the order
  // and the stored 5 both stay.
  EXPECT_EQ(Cell(935).Node02ToCell, 2041);
  EXPECT_EQ(Cell(935).Translation1, 5);
  EXPECT_EQ(Cell(2060).WeightsMiscVar02.Str(), "<f:6>");
}

// Only "run" has a cell number; "i" and "fast" keep 0 and pass through unchanged. The reply
// differs from the input, so its quality of 5 is not halved.
TEST_F(EmotionsTest, WordSwapReplacesVerbWithLaterVerb) {
  PutWord(2050, "run", 4);
  PutWord(2070, "walk", 4);
  ai.bd.ScanLastCell = kLastCell;
  ai.shell.RQSlider[20] = 5;
  ai.engine.AiInput = "i run fast";
  ai.engine.InputWordCount = 3;
  ai.engine.InputWords[1] = "i";
  ai.engine.InputWords[2] = "run";
  ai.engine.InputWords[3] = "fast";
  ai.engine.WordCellNumber[2] = 2050;
  EmotionFound(ai);
  EXPECT_EQ(ai.engine.OutPutFiltre[13], "i walk fast");
  EXPECT_EQ(ai.engine.OutPutRQ[13], 5);
  EXPECT_EQ(Cell(1615).Translation8.Str(), "i walk fast");
  EXPECT_TRUE(ai.engine.ToPrint.empty());
}

TEST_F(EmotionsTest, ModeOneWithoutVibesGivesNoReply) {
  ai.shell.RQSlider[20] = 5;
  EditCell(1614, [](CellRecord& c) { c.Translation1 = 1; });
  EmotionFound(ai);
  EXPECT_TRUE(ai.engine.OutPutFiltre[13].empty());
  EXPECT_NE(ai.engine.NoOutputList.find("EM "), std::string::npos);
  EXPECT_EQ(Cell(1614).InputCode.Str(), "000000000");
}

// The whole-number average of 7 over 2 digits is 3, which is 11 in binary.
TEST_F(EmotionsTest, VibeAverageGoesIntoCell1614) {
  ai.shell.RQSlider[20] = 5;
  ai.engine.VibeValues[1] = 7;
  ai.engine.VibeValues[2] = 2;
  EmotionFound(ai);
  EXPECT_EQ(ai.engine.VibeValues[1], 3);
  EXPECT_EQ(Cell(1614).InputCode.Str(), "000000011");
}

// The cell is given no reply of its own here, so the text already in ToPrint comes back, while the
// count 5 still becomes the input code.
TEST_F(EmotionsTest, ResponseCodesCurrentEmotion) {
  ai.shell.RQSlider[20] = 6;
  EditCell(935, [](CellRecord& c) { c.Translation1 = 5; });
  ai.engine.ToPrint = "kept";
  EXPECT_EQ(EmotionResponse(ai, "ChooseAnswer"), "kept");
  EXPECT_EQ(ai.engine.ReplyQuality, 6);
  EXPECT_EQ(Cell(935).InputCode.Str(), "000000101");
}

// A whole cycle in which no stage answers: the emotion cell's own program
// gives the reply, at the emotion slider's quality.
TEST_F(EmotionsTest, WhenNothingElseAnswersTheEmotionCellReplies) {
  // The slider value 4 reappears as the RQ in the log line, and the box shows the cell's text with
  // a capital and a full stop added on delivery.
  ai.shell.RQSlider[20] = 4;
  EditCell(1614, [](CellRecord& c) { c.Translation1 = 1; });  // no vibes: no E reply
  EditCell(935, [](CellRecord& c) {
    c.Translation1 = 3;
    c.WeightsMiscVar04 = "<words-ifa:i feel fine>";
  });
  Type("hello");
  ui().PressEnter(ai.shell.AiWin, aiwin::kInputBox);
  EXPECT_TRUE(WasLogged("OUT: NONE:  EM "));
  EXPECT_TRUE(WasLogged("OUT: RQ: 4  OU: EM, Emotion, i feel fine"));
  EXPECT_EQ(Box(aiwin::kOutputBox), "I feel fine.");
  EXPECT_EQ(Cell(935).InputCode.Str(), "000000011");
}
