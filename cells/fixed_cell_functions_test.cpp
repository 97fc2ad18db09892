// The board's output cells, the keyword runner of a cell.
#include "cells/test_cells.h"
#include "platform/posix/simulated_devices.h"

namespace {

using SpecialCellsTest = CellsTest;

TEST_F(SpecialCellsTest, Cell1504DrivesTheDigitalOutputsWhileSwitchedOn) {
  plat::SimulatedBoard& board = t.mem.board;
  // Digits 1 and 3 are set for channels 1 and 3. The ninth digit is set too, to show that it
  // reaches no output: the calls below stop at channel 8.
  PutCopyCell(1504, "101000001");
  NNActivateCell(ai, 1504, "Timer1");
  EXPECT_TRUE(board.Calls().empty());

  ai.senses.DigitalOutSwitch = 1;
  NNActivateCell(ai, 1504, "Timer1");
  EXPECT_EQ(board.Calls(), (std::vector<std::string>{"SetDigitalChannel(1)", "ClearDigitalChannel(2)",
                                                    "SetDigitalChannel(3)", "ClearDigitalChannel(4)",
                                                    "ClearDigitalChannel(5)", "ClearDigitalChannel(6)",
                                                    "ClearDigitalChannel(7)", "ClearDigitalChannel(8)"}));
  // An empty code switches all eight off.
  board.ClearCalls();
  PutCopyCell(1504, "");
  NNActivateCell(ai, 1504, "Timer1");
  // Eight calls show that an empty code clears each channel, rather than leaving channels 1 and 3
  // on from the activation before.
  EXPECT_EQ(board.Calls().size(), 8u);
  for (int c = 1; c <= 8; ++c) EXPECT_FALSE(board.DigitalOutput(c)) << c;
}

TEST_F(SpecialCellsTest, Cells1603And1604DriveBothAnalogueOutputs) {
  plat::SimulatedBoard& board = t.mem.board;
  PutCopyCell(1603, "111111111");
  PutCopyCell(1604, "000010000");
  // Only 1604 is activated in this test. Either cell number triggers both outputs, so the code of
  // 1603 has to arrive without that cell acting.
  NNActivateCell(ai, 1604, "Timer1");
  EXPECT_TRUE(board.Calls().empty());
  ai.senses.AnalogueOutSwitch = 1;
  NNActivateCell(ai, 1604, "Timer1");
  // 111111111 is 511, more than the 255 that comes out for it; 000010000 is 16 and passes
  // unchanged.
  EXPECT_EQ(board.Calls(), (std::vector<std::string>{"OutputAnalogChannel(0, 255)", "OutputAnalogChannel(2, 16)"}));
}

TEST_F(SpecialCellsTest, TheKeywordRunnerFillsTheArguments) {
  Put(2005, [](CellRecord& c) {
    c.Translation5 = "FileRead";
    // Each field gets a different text, so that two swapped arguments would show.
    for (int k = 6; k <= 11; ++k) c.TextField(k) = "f" + std::to_string(k);
  });
  DoCellKeyword(ai, 2005);
  const auto& kw = ai.kw;
  // Only the keyword itself is lowercased; the other arguments keep the text of their fields.
  EXPECT_EQ(kw.CreateAReply, "fileread");
  EXPECT_EQ(kw.KeywordWord, "f6");
  EXPECT_EQ(kw.KeywordF7, "f7");
  EXPECT_EQ(kw.KeywordF8, "f8");
  EXPECT_EQ(kw.SendToCreateAReply02, "f9");
  EXPECT_EQ(kw.KeywordF10, "f10");
  EXPECT_EQ(kw.KeywordF11, "f11");
  EXPECT_EQ(kw.KeywordCell, 2005);
}

}  // namespace
