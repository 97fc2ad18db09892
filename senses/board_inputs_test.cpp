// The board's inputs: the digital inputs into cell 1176 and its activation,
// the analogue readings with their averages, counters and level bars, and
// the words of a moved analogue input.
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "senses/senses.h"
#include "shell/test_periphery.h"

namespace {

const plat::Rgb kYellow = plat::MakeRgb(250, 255, 0);
const plat::Rgb kOrange = plat::MakeRgb(250, 155, 0);

class BoardInputs : public PeripheryTest {
 protected:
  // The simulated board keeps its set inputs between reads and records the calls made to it, so a
  // test can check both the result and how often the board was asked.
  plat::SimulatedBoard& board() { return t.mem.board; }
  std::string Code1176() { return Cell(1176).InputCode.Str(); }
  plat::Image Canvas() const { return ui.Control(win, aiwin::kCanvas)->image; }
  void Analog(std::int32_t one, std::int32_t two) {
    board().SetAnalogInput(1, one);
    board().SetAnalogInput(2, two);
  }
};

TEST_F(BoardInputs, DigitalInputsThreeToFiveBecomeTheCodeOfCell1176) {
  struct Case {
    bool in3, in4, in5;
    std::uint8_t activate, hold;
    const char* code;
    bool activated;
  };
  // The code is stored in every case. Activation needs the setting on, no hold and at least one
  // input set: the second case fails on 000, the third on the hold, the fourth on the setting.
  const Case cases[] = {
      {true, false, true, 1, 0, "000000101", true},
      {false, false, false, 1, 0, "000000000", false},
      {true, false, true, 1, 1, "000000101", false},
      {false, true, false, 0, 0, "000000010", false},
      {true, true, true, 1, 0, "000000111", true},
  };
  for (const Case& c : cases) {
    board().SetDigitalInput(3, c.in3);
    board().SetDigitalInput(4, c.in4);
    board().SetDigitalInput(5, c.in5);
    // Inputs 1 and 2 are not read.
    board().SetDigitalInput(1, true);
    ai.senses.DigitalInActivate = c.activate;
    ai.senses.DigitalInHold = c.hold;
    ai.cells.ProcessCellNumber = 0;
    t.mem.debug.lines.clear();
    // Without this the calls of the earlier cases would stay in the list compared below.
    board().ClearCalls();
    ReadDigitalInputs(ai);
    EXPECT_EQ(Code1176(), c.code);
    EXPECT_EQ(board().Calls(), (std::vector<std::string>{"ReadDigitalChannel(3)", "ReadDigitalChannel(4)",
                                                          "ReadDigitalChannel(5)"}));
    EXPECT_EQ(Activated("RecvIt...DigitalIn"), c.activated ? std::vector<int32_t>{1176} : std::vector<int32_t>{})
        << c.code;
    // Skipping six characters drops the fixed zeros: "000000101" leaves "101", the three digits
    // that were read.
    EXPECT_TRUE(Traced("USB K8055 D in: din:" + std::string(c.code + 6))) << c.code;
    EXPECT_EQ(Traced("USB K8055 D inputs delayed... "), c.hold == 1) << c.code;
  }
}

TEST_F(BoardInputs, TenReadingsMakeABlockWhoseAverageTheCountersShowAfterIt) {
  Analog(100, 40);
  for (int n = 1; n <= 9; ++n) ReadAnalogInputs(ai);
  // The average is worked out only when the count reaches ten; nine readings leave it at its start
  // value.
  EXPECT_EQ(ai.senses.AnalogAverage1, 0);
  // The tenth reading ends the first block, which holds nine readings.
  ReadAnalogInputs(ai);
  // The tenth reading is counted but not yet summed, so the sum of nine is divided by ten: 900 /
  // 10 = 90, and for input 2 360 / 10 = 36.
  EXPECT_EQ(ai.senses.AnalogAverage1, 90);
  EXPECT_EQ(ai.senses.AnalogAverage2, 36);
  // The counters copy the averages before the block is updated, so a new average shows in them one
  // reading later.
  EXPECT_EQ(sh.ProcessCounters[159], 0);
  EXPECT_TRUE(Traced("count: 10, average a1: 90, a1: 100"));
  EXPECT_TRUE(Traced("count: 10, average a2: 36, a2: 40"));
  Analog(120, 30);
  ReadAnalogInputs(ai);
  EXPECT_EQ(sh.ProcessCounters[157], 120);
  EXPECT_EQ(sh.ProcessCounters[158], 30);
  EXPECT_EQ(sh.ProcessCounters[159], 90);
  EXPECT_EQ(sh.ProcessCounters[160], 36);
  EXPECT_EQ(ai.senses.AnalogMax1, 120);
  // Input 2 has fallen to 30, but a maximum only rises, so it keeps the 40.
  EXPECT_EQ(ai.senses.AnalogMax2, 40);
  // The next block: the reading that ended the first, then nine of 120 and 30.
  for (int n = 1; n <= 8; ++n) ReadAnalogInputs(ai);
  EXPECT_EQ(ai.senses.AnalogAverage1, 90);
  ReadAnalogInputs(ai);
  // The sum began with the 100 that ended the first block, then took nine readings of 120: 1180 /
  // 10 = 118. Input 2 gives 310 / 10 = 31. The tenth 120 goes to the block after.
  EXPECT_EQ(ai.senses.AnalogAverage1, (100 + 9 * 120) / 10);
  EXPECT_EQ(ai.senses.AnalogAverage2, (40 + 9 * 30) / 10);
}

TEST_F(BoardInputs, ReadingsBelowTwoAreKeptAsFive) {
  for (std::int32_t low : {0, 1}) {
    // Input 2 stands on the limit itself: 2 is not below it and is kept as read.
    Analog(low, 2);
    ReadAnalogInputs(ai);
    EXPECT_EQ(ai.senses.AnalogIn1, 5) << low;
    EXPECT_EQ(ai.senses.AnalogBar1, 5) << low;
    EXPECT_EQ(ai.senses.AnalogIn2, 2) << low;
    // The counter is set before the low reading is raised, so it shows what the board gave.
    EXPECT_EQ(sh.ProcessCounters[157], low);
  }
}

TEST_F(BoardInputs, TheSmallDisplayFoldsHighLevelsAndCapsTheStoredBar) {
  sh.SmallDisplay = 1;
  Reopen();
  sh.RQSlider[9] = 1;
  struct Case {
    std::int32_t reading;
    std::int32_t length;
    plat::Rgb colour;
    std::int32_t stored;
  };
  // 200 is halved to 100, still above 92, and again to 50, hence orange; 150 needs one halving to
  // 75, hence yellow; 92 just fits. The stored bar is not folded but cut off at 92.
  const Case cases[] = {
      {200, 50, kOrange, 92}, {150, 75, kYellow, 92}, {92, 92, kGreen, 92}, {60, 60, kGreen, 60},
      // A reading of 0 is drawn 5 long; the bar keeps the fresh reading that
      // the words of moved inputs take after the drawing.
      {0, 5, kGreen, 0},
  };
  for (const Case& c : cases) {
    // A blank image makes the drawing size a fresh canvas, so no pixel of the case before is left
    // to be checked.
    ui.SetImage(win, aiwin::kCanvas, plat::Image{});
    ai.senses.AnalogBar1 = 20;
    ai.senses.AnalogBar2 = 80;
    Analog(c.reading, 30);
    ReadAnalogInputs(ai);
    const plat::Image canvas = Canvas();
    // Input 1 along y 33..37 from x 6: outline, then the fill.
    EXPECT_EQ(canvas.At(6, 35), kBlack) << c.reading;
    EXPECT_EQ(canvas.At(7, 35), c.colour) << c.reading;
    // The last column inside the outline: a length of 50 covers x 6..55, with the outline at 6 and
    // 55 and the fill from 7 to 54.
    EXPECT_EQ(canvas.At(6 + c.length - 2, 35), c.length > 2 ? c.colour : kBlack) << c.reading;
    EXPECT_EQ(canvas.At(6 + c.length - 1, 35), kBlack) << c.reading;
    if (c.length < 20) {
      // The old level of 20 covers x 6..25, so 24 is its last filled column; a shorter new bar
      // leaves it red.
      EXPECT_EQ(canvas.At(6 + 19 - 1, 35), kRed) << c.reading;
    }
    // Input 2 along y 38..42: the old level of 80 shows beyond the new 30.
    EXPECT_EQ(canvas.At(20, 40), kGreen) << c.reading;
    // The old bar ends at x 85 and the new one at 35, so 60 lies in the red part and 90 beyond
    // both.
    EXPECT_EQ(canvas.At(60, 40), kRed) << c.reading;
    EXPECT_EQ(canvas.At(90, 40), 0u) << c.reading;
    EXPECT_EQ(ai.senses.AnalogBar1, c.stored) << c.reading;
    EXPECT_EQ(ai.senses.AnalogBar2, 30);
  }
}

TEST_F(BoardInputs, TheFullDisplayDrawsTheOldLevelRedUnderTheNewGreen) {
  sh.RQSlider[9] = 1;
  ui.SetImage(win, aiwin::kCanvas, plat::Image{});
  ai.senses.AnalogBar1 = 40;
  ai.senses.AnalogBar2 = 100;
  Analog(100, 40);
  ReadAnalogInputs(ai);
  // The bars grow upwards from this line, so a level of 100 fills the rows base - 100 to base - 1.
  const int base = ui.ClientArea(win).height - 90;
  const plat::Image canvas = Canvas();
  // Input 1 at x 7..12 rose from 40 to 100: green all the way up.
  EXPECT_EQ(canvas.At(9, base - 20), kGreen);
  EXPECT_EQ(canvas.At(9, base - 70), kGreen);
  // The top row of the new bar is its outline, as is its left column at x 7 below.
  EXPECT_EQ(canvas.At(9, base - 100), kBlack);
  EXPECT_EQ(canvas.At(7, base - 50), kBlack);
  // Input 2 at x 16..21 fell from 100 to 40: red above the green.
  EXPECT_EQ(canvas.At(18, base - 20), kGreen);
  EXPECT_EQ(canvas.At(18, base - 70), kRed);
  // One row above the top of the old bar of 100, where the canvas is untouched.
  EXPECT_EQ(canvas.At(18, base - 101), 0u);
  EXPECT_EQ(ai.senses.AnalogBar1, 100);
  EXPECT_EQ(ai.senses.AnalogBar2, 40);
}

TEST_F(BoardInputs, WithoutTheAnalogInputsSettingNothingIsDrawn) {
  sh.RQSlider[9] = 0;
  ui.SetImage(win, aiwin::kCanvas, plat::Image{});
  Analog(100, 40);
  board().ClearCalls();
  ReadAnalogInputs(ai);
  EXPECT_EQ(Canvas().width, 0);
  // Drawing the bars goes with a second reading of the board in ReadAnalogInputsCrunch; a single
  // call shows that this whole branch was skipped.
  EXPECT_EQ(board().Calls(), std::vector<std::string>{"ReadAllAnalog()"});
  // The stored bar follows the reading even when nothing is drawn.
  EXPECT_EQ(ai.senses.AnalogBar1, 100);
}

TEST_F(BoardInputs, MovedInputsBecomeWordsForTheInputOrTheReply) {
  struct Case {
    const char* keyword;
    std::int32_t one, two;
    const char* queued;
    const char* reply;
  };
  // The bars are 100 and 30, and a move of 1 is ignored, so 101 and 29 give no word. A word's
  // number is 200 plus a fifth of the level, rounded down: 40 gives 208, 123 gives 224. The last
  // keyword is neither of the two that ask for words.
  const Case cases[] = {
      {"analogueinputtoinput", 101, 29, "", ""},
      {"analogueinputtoinput", 100, 40, "208a2", ""},
      {"analogueinputtoinput", 123, 40, "224a1 208a2", ""},
      {"analogueinputtooutput", 123, 30, "", "224a1"},
      {"a1max", 123, 40, "", ""},
  };
  sh.RQSlider[17] = 3;
  for (const Case& c : cases) {
    ai.senses.AnalogBar1 = 100;
    ai.senses.AnalogBar2 = 30;
    sh.PutInInput.clear();
    ai.engine.ToPrint.clear();
    ai.engine.ReplyQuality = 0;
    ai.kw.CreateAReply = c.keyword;
    Analog(c.one, c.two);
    ReadAnalogInputsCrunch(ai);
    EXPECT_EQ(sh.PutInInput, c.queued) << c.keyword << " " << c.one << " " << c.two;
    EXPECT_EQ(ai.engine.ToPrint, c.reply) << c.keyword << " " << c.one << " " << c.two;
    // The quality is three times RQSlider[17], here 3 * 3 = 9, and is set only along with a reply.
    EXPECT_EQ(ai.engine.ReplyQuality, *c.reply ? 9 : 0) << c.keyword;
    // The reading is taken before the keyword is looked at, so it is stored in the cases without
    // words too.
    EXPECT_EQ(ai.senses.AnalogIn1, c.one);
  }
}

TEST_F(BoardInputs, TheMainPassReadsTheBoardOnlyWhileItIsOn) {
  board().SetDigitalInput(4, true);
  Analog(77, 66);
  sh.USBBoardOn = 0;
  ui.SetTimer(win, aiwin::kMainTimer, 1000);
  ui.AdvanceTime(1000);
  // The pass has run by now, so the empty list shows that USBBoardOn at 0 keeps it from the board
  // altogether.
  EXPECT_EQ(board().Calls(), std::vector<std::string>{});
  sh.USBBoardOn = 1;
  ui.SetTimer(win, aiwin::kMainTimer, 1000);
  ui.AdvanceTime(1000);
  // Input 4 is the middle one of the three digits.
  EXPECT_EQ(Code1176(), "000000010");
  EXPECT_EQ(ai.senses.AnalogIn1, 77);
  EXPECT_EQ(sh.ProcessCounters[158], 66);
}

}  // namespace
