// The pixel colour classifier: each function's test and paint, their order,
// the grey step, the change test against the grey history and a bad tolerance.
#include <initializer_list>
#include <string>
#include <vector>

#include "mind/mind.h"
#include "senses/image_scan.h"
#include "testing/test_mind.h"
#include "testing/traces.h"

namespace {

// Packs without clamping, as the classifier does, so an expected value may hold a channel above
// 255.
constexpr std::int32_t Rgb(std::int64_t r, std::int64_t g, std::int64_t b) {
  return static_cast<std::int32_t>(r + 256 * g + 65536 * b);
}

// The members ai and cell refer into t, so t must stay declared before them. The cell member is
// the shared record from which CPPixelColour takes its fields, so setting it configures the
// classifier without a database read.
class Classifier : public ::testing::Test {
 protected:
  void SetUp() override { ResetPixelColourState(ai); }
  // Replaces the whole set: functions switched on by an earlier call go off.
  void On(std::initializer_list<int> functions) {
    ai.senses.ISFFlag.fill(0);
    for (int f : functions) ai.senses.ISFFlag[static_cast<size_t>(f)] = 1;
  }
  // Slot 0 is only a filler, because the classifier reads the reference from slots 1 to 3.
  void Reference(int r, int g, int b) { ai.senses.ParsedRGB = {0, r, g, b}; }
  TestMind t;
  Mind& ai = t.ai;
  CellRecord& cell = ai.bd.NNExpandedFields;
};

// Runs one pixel per row through the classifier and checks colour, code and band flag. Rows with
// two functions show that order decides: in the 2 and 12 row the colour comes from 12, while code
// 2 stays because 12 reports none.
TEST_F(Classifier, EachFunctionTestsTheInputChannelsAndALaterOneWins) {
  // The rows fill these members by position, so a new member belongs at the end, with a default.
  // The f members stand for the cell's numbered fields; an empty text in f7, f8 or f10 keeps the
  // default channel rotation, and one in f11 leads to pivot 127.
  struct Case {
    std::vector<int> on;
    int tolerance;
    std::int32_t in, out;
    std::int32_t code;
    int f2 = 0;
    std::string f7 = "", f8 = "", f10 = "", f11 = "";
    std::vector<int> reference = {0, 0, 0};
  };
  const std::vector<Case> cases = {
      {{}, 0, Rgb(10, 20, 30), Rgb(10, 20, 30), 0},
      {{}, 0, -1, 0, 0},  // a negative value reads as black
      {{0}, 0, Rgb(10, 20, 30), Rgb(30, 10, 20), 0},
      {{0}, 0, Rgb(10, 20, 30), Rgb(20, 10, 0), 0, 0, "green", "nothing", "clear"},
      {{1}, 0, Rgb(10, 20, 33), Rgb(21, 21, 21), 0},
      {{2}, 0, Rgb(100, 100, 50), Rgb(100, 100, 50), 0},  // R = G: not red
      {{2}, 0, Rgb(200, 100, 50), Rgb(127, 0, 0), 2},
      {{3}, 0, Rgb(10, 200, 10), Rgb(0, 127, 0), 3},
      {{3}, 0, Rgb(200, 10, 10), Rgb(200, 10, 10), 0},
      {{3}, 0, Rgb(200, 10, 10), Rgb(127, 127, 127), 35, 1},
      {{4}, 0, Rgb(0, 0, 9), Rgb(0, 0, 127), 4},
      {{5}, 0, Rgb(200, 100, 100), Rgb(255, 0, 0), 5},  // grey 133
      {{5}, 70, Rgb(200, 100, 100), Rgb(200, 100, 100), 0},
      {{6}, 10, Rgb(100, 120, 100), Rgb(0, 255, 0), 6},
      {{7}, 10, Rgb(100, 100, 120), Rgb(0, 0, 255), 7},
      {{8}, 5, Rgb(10, 100, 100), Rgb(0, 100, 100), 8},
      {{8}, 5, Rgb(200, 10, 10), Rgb(255, 10, 10), 85},
      {{9}, 5, Rgb(100, 10, 100), Rgb(100, 0, 100), 9},
      {{9}, 5, Rgb(10, 200, 10), Rgb(10, 255, 10), 95},
      {{10}, 5, Rgb(100, 100, 10), Rgb(100, 100, 0), 10},
      {{10}, 5, Rgb(10, 10, 200), Rgb(10, 10, 255), 105},
      {{11}, 20, Rgb(250, 100, 100), Rgb(255, 120, 120), 0},  // grey 150 above 127
      {{11}, 20, Rgb(10, 50, 50), Rgb(0, 30, 30), 0},
      {{11}, 20, Rgb(200, 200, 200), Rgb(180, 180, 180), 0, 0, "", "", "", "220"},
      {{12}, 0, Rgb(200, 100, 50), Rgb(200, 100, 50), 0},
      {{12}, 64, Rgb(200, 100, 50), Rgb(192, 64, 0), 0},
      {{18}, 0, Rgb(1, 1, 1), Rgb(1, 1, 1), 0},  // R + G + B <= 3
      {{18}, 0, Rgb(9, 9, 9), Rgb(255, 9, 0), 18},
      {{18}, 0, Rgb(243, 243, 243), Rgb(21, 243, 234), 18},
      {{18}, 0, Rgb(244, 244, 244), Rgb(244, 244, 244), 0},
      {{20}, 10, Rgb(105, 102, 101), Rgb(255, 255, 127), 20, 0, "", "", "", "", {100, 100, 100}},
      {{20}, 10, Rgb(99, 105, 105), Rgb(99, 105, 105), 0, 0, "", "", "", "", {100, 100, 100}},
      {{20}, 10, Rgb(111, 105, 105), Rgb(111, 105, 105), 0, 0, "", "", "", "", {100, 100, 100}},
      {{21}, 5, Rgb(50, 52, 54), Rgb(255, 52, 255), 21, 0, "", "", "", "", {200, 50, 60}},
      {{22}, 20, Rgb(150, 50, 240), Rgb(170, 50, 255), 0, 0, "", "", "", "", {100, 100, 100}},
      {{23}, 20, Rgb(150, 50, 10), Rgb(150, 30, 0), 0, 0, "", "", "", "", {100, 100, 100}},
      {{24}, 10, Rgb(210, 110, 60), Rgb(127, 0, 127), 24, 0, "", "", "", "", {200, 100, 50}},
      {{24}, 10, Rgb(100, 200, 50), Rgb(0, 127, 0), 245, 0, "", "", "", "", {100, 200, 50}},
      {{24}, 10, Rgb(100, 200, 250), Rgb(0, 0, 127), 245, 0, "", "", "", "", {100, 200, 250}},
      {{24}, 10, Rgb(100, 100, 100), Rgb(100, 100, 100), 0, 0, "", "", "", "", {200, 100, 50}},
      // A later function's colour and code replace an earlier one's ...
      {{2, 5}, 0, Rgb(200, 100, 100), Rgb(255, 0, 0), 5},
      {{2, 12}, 64, Rgb(200, 100, 100), Rgb(192, 64, 64), 2},
      // ... and a lift after the reference colour's paint carries into the
      // next channel when packed.
      {{20, 22}, 20, Rgb(200, 100, 50), Rgb(275, 275, 147), 20, 0, "", "", "", "", {190, 90, 40}},
  };
  for (const Case& c : cases) {
    On({});
    // On takes only a braced list, so the row's vector is applied by hand after the set is
    // cleared.
    for (int f : c.on) ai.senses.ISFFlag[static_cast<size_t>(f)] = 1;
    // With all bands selected, the function 18 rows depend on the grey level alone.
    ai.senses.GreyBandSelect.fill(1);
    // Every field is written for each row, so nothing carries over from the row before.
    cell.Translation2 = c.f2;
    cell.Translation3 = c.tolerance;
    cell.Translation7 = c.f7;
    cell.Translation8 = c.f8;
    cell.Translation10 = c.f10;
    cell.Translation11 = c.f11;
    Reference(c.reference[0], c.reference[1], c.reference[2]);
    const std::string name = ::testing::PrintToString(c.on) + " T" + std::to_string(c.tolerance) + " in " +
                             std::to_string(c.in);
    // The 1 puts the pixel in the band area, which is why the flag below must follow the code
    // exactly.
    EXPECT_EQ(CPPixelColour(ai, c.in, 1), c.out) << name;
    EXPECT_EQ(ai.senses.PixelCode, c.code) << name;
    EXPECT_EQ(ai.senses.BandHitFlag, c.code > 0 ? 1 : 0) << name;
  }
}

// Covers what happens outside the paint rules: the grey value, the counters and the condition on
// inRange. The counts run on through the first four calls, as nothing resets them in between.
TEST_F(Classifier, TheGreyStepRunsWhateverIsOnAndTheBandFlagNeedsTheBandArea) {
  On({2});
  // With inRange 0 the function still paints, and only the band flag stays 0; the call with 4
  // below raises it.
  EXPECT_EQ(CPPixelColour(ai, Rgb(200, 100, 100), 0), Rgb(127, 0, 0));
  EXPECT_EQ(ai.senses.PixelGrey, 133);
  EXPECT_EQ(ai.senses.BandHitFlag, 0);
  CPPixelColour(ai, Rgb(200, 100, 100), 4);
  EXPECT_EQ(ai.senses.BandHitFlag, 1);
  On({});
  EXPECT_EQ(CPPixelColour(ai, 0, 1), 0);
  EXPECT_EQ(ai.senses.PixelGrey, 1);  // the sum counts as at least 3
  CPPixelColour(ai, Rgb(128, 128, 128), 0);
  EXPECT_EQ(ai.senses.PixelCounter, 4);
  // Greys 133, 133 and 128 are bright, as each is above 127; the black pixel with grey 1 is the
  // dark one.
  EXPECT_EQ(ai.senses.BrightCount, 3);
  EXPECT_EQ(ai.senses.DarkCount, 1);
  // Band 1 of function 18 off: grey 9 is not marked.
  On({18});
  ai.senses.GreyBandSelect.fill(1);
  // Grey 9 falls in band (9 - 1) / 9 + 1 = 1, so switching off this one entry is enough to stop
  // the mark.
  ai.senses.GreyBandSelect[1] = 0;
  CPPixelColour(ai, Rgb(9, 9, 9), 1);
  EXPECT_EQ(ai.senses.PixelCode, 0);
}

// Follows the history over several scans. Each part relies on the greys stored by the part before
// it, so the order of the blocks matters.
TEST_F(Classifier, ChangedPixelsArePaintedYellowUntilTheChangeCountPassesField2) {
  On({14});
  cell.Translation2 = 2;
  // With T 0 any difference from the stored grey counts as a change.
  cell.Translation3 = 0;
  const std::int32_t grey100 = Rgb(100, 100, 100);
  std::vector<std::int32_t> out;
  std::vector<std::int32_t> codes;
  // The three pixels take positions 1 to 3 and raise the change count to 1, 2 and 3. Only 3 is
  // above the limit of 2, so the third is orange with code 13, while the yellow ones report no
  // code.
  for (int i = 0; i < 3; ++i) {
    out.push_back(CPPixelColour(ai, grey100, 0));
    codes.push_back(ai.senses.PixelCode);
  }
  EXPECT_EQ(out, (std::vector<std::int32_t>{Rgb(255, 255, 0), Rgb(255, 255, 0), Rgb(255, 100, 0)}));
  EXPECT_EQ(codes, (std::vector<std::int32_t>{0, 0, 13}));
  EXPECT_EQ(ai.senses.ChangeCounter, 3);
  // The next scan compares with this one: nothing changed, nothing painted,
  // and the count goes back down.
  ResetPixelColourState(ai);
  // The reset has just cleared the count, so it is set by hand to show the step down from 2 to 1.
  // Position 1 holds 100 from the loop above.
  ai.senses.ChangeCounter = 2;
  EXPECT_EQ(CPPixelColour(ai, grey100, 0), grey100);
  EXPECT_EQ(ai.senses.ChangeCounter, 1);
  // Function 13 alone leaves changes under the count unpainted.
  On({13});
  ResetPixelColourState(ai);
  // Position 1 still holds 100, so 50 is a change. A count of 1 is within the limit, and without
  // function 14 such a pixel keeps its colour.
  EXPECT_EQ(CPPixelColour(ai, Rgb(50, 50, 50), 0), Rgb(50, 50, 50));
  EXPECT_EQ(ai.senses.ChangeCounter, 1);
  // Greys near the ends are not tested: 4 - T must stay above 3.
  ResetPixelColourState(ai);
  EXPECT_EQ(CPPixelColour(ai, Rgb(3, 3, 3), 0), Rgb(3, 3, 3));
  EXPECT_EQ(ai.senses.ChangeCounter, 0);
}

TEST_F(Classifier, AHistoryPositionPastItsEndIsNeitherReadNorWritten) {
  On({14});
  cell.Translation3 = 0;
  // The call counts up first, so it works at position size(), the first one outside the history.
  ai.senses.PixelCounter = static_cast<std::int32_t>(ai.senses.GreyHistory.size()) - 1;
  // A copy, not a reference, or the comparison at the end would hold whatever was written.
  const std::vector<std::uint8_t> before = ai.senses.GreyHistory;
  EXPECT_EQ(CPPixelColour(ai, Rgb(100, 100, 100), 0), Rgb(100, 100, 100));
  EXPECT_EQ(ai.senses.ChangeCounter, 0);
  EXPECT_EQ(ai.senses.GreyHistory, before);
}

// Checks both sides of the early return: the pixel comes back untouched with no code, and the
// message depends on the flag that ResetPixelColourState clears.
TEST_F(Classifier, ANegativeToleranceIsToldOnceAScanAndTheProgramRunsOn) {
  ai.shell.MessageBoxOn = 1;
  const auto boxes = [&] {
    int n = 0;
    // ShowMessage takes the text before the title, so "Error" is the text here and "Stop" the
    // title.
    for (const auto& box : t.mem.ui.messageBoxes) n += box.title == "Stop" && box.text == "Error" ? 1 : 0;
    return n;
  };
  // Both functions would paint (200, 0, 0) with a valid tolerance, so an unchanged colour proves
  // that neither ran.
  On({2, 5});
  cell.Translation3 = -1;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(CPPixelColour(ai, Rgb(200, 0, 0), 1), Rgb(200, 0, 0));
  EXPECT_EQ(ai.senses.PixelCode, 0);
  EXPECT_EQ(boxes(), 1);
  EXPECT_EQ(ai.shell.Run, 1);
  ResetPixelColourState(ai);
  CPPixelColour(ai, Rgb(200, 0, 0), 1);
  // One message from the three calls before the reset and one from the call after it.
  EXPECT_EQ(boxes(), 2);
}

}  // namespace
