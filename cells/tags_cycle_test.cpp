// A cell's tag program in the conversation cycle: the reply it makes for a
// typed word reaches the output box.
#include "engine/test_engine.h"
#include "mind/mind.h"

namespace {

using TagsInTheCycle = EngineTest;

TEST_F(TagsInTheCycle, TheTagsOfTheCellOfATypedWordMakeTheReply) {
  PutWord(2050, "hello");
  EditCell(2050, [](CellRecord& c) {
    c.Translation2 = 3;  // operation 3: the cell is activated for its word
    c.WeightsMiscVar04 = "<rq:5><words-ifa:hi>";
  });
  // The translation pass over the word cells names the operation-3 cell of
  // the input; it stands in here for that pass.
  ai.engine.Field2ThreeCell = 2050;
  // The Brain Database stage runs, and takes the dissection's scratch word
  // out of ToPrint before the cell is activated.
  ai.shell.RQSlider[14] = 1;
  Type("hello");
  ui().PressEnter(ai.shell.AiWin, aiwin::kInputBox);
  EXPECT_EQ(Box(aiwin::kOutputBox), "Hi.");
  EXPECT_TRUE(WasLogged("AC:  RQ: 5  cell: 2050, output: hi"));
}

}  // namespace
