// The RQ sliders all at once: from a cell, the defaults, random values and
// the "rq:" text kept in a new cell.
#include <filesystem>

#include "mind/mind.h"
#include "shell/shell.h"
#include "shell/test_settings.h"

namespace {

using RQSlidersTest = SettingsBrainTest;

// One digit for each of the 28 sliders, counting up and starting over after 9: slider s gets (s -
// 1) % 10, so slider 10 gets 9, slider 11 gets 0 and slider 28 gets 7.
std::string Digits0To9() {
  std::string digits;
  for (int s = 0; s < 28; ++s) digits += static_cast<char>('0' + s % 10);
  return digits;
}

TEST_F(RQSlidersTest, RQFromCellTakesOneCharacterPerSliderAfterThePrefix) {
  struct Case {
    std::string field11;
    std::vector<int> first;  // sliders 1.. afterwards
    int last;                // slider 28 afterwards
  };
  // The last row is exactly as long as RQFromCell asks for: 3 prefix characters, then "a", a blank
  // and "-", then 25 fives, 31 in all. Each slider's character is converted by itself, so the "-"
  // gives 0 and does not turn the 5 after it negative.
  const Case cases[] = {
      {"rq:" + Digits0To9(), {0, 1, 2, 9, 0, 1}, 7},
      {"xx:" + Digits0To9() + "999", {0, 1, 2, 9, 0, 1}, 7},  // the prefix is not looked at; extra characters count not
      {"rq:a -" + std::string(25, '5'), {0, 0, 0, 5, 5, 5}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field11);
    PutField11(2100, c.field11);
    ai.kw.KeywordCell = 2100;
    RQFromCell(ai);
    EXPECT_EQ(Slider(1), c.first[0]);
    EXPECT_EQ(Slider(2), c.first[1]);
    EXPECT_EQ(Slider(3), c.first[2]);
    EXPECT_EQ(Slider(10), c.first[3]);
    EXPECT_EQ(Slider(11), c.first[4]);
    EXPECT_EQ(Slider(12), c.first[5]);
    EXPECT_EQ(Slider(28), c.last);
    for (int s = 1; s <= 28; ++s) EXPECT_EQ(Record(100 + s).value, Slider(s)) << s;
    EXPECT_EQ(ai.bd.NNExpandedFields.Translation11, c.field11) << "the cell stays in the buffer";
  }
  // (The same line again is not repeated in the scroll.)
  EXPECT_EQ(Scrolled("RQW:        Reply Quality weights set... "), 1);
}

TEST_F(RQSlidersTest, AShortRQTextChangesNothing) {
  // 3 + 27 = 30 characters, one fewer than RQFromCell needs.
  PutField11(822, "rq:" + Digits0To9().substr(0, 27));
  // The text would give slider 1 a 0, so a 6 left standing shows that no digit was taken.
  Slider(1) = 6;
  RQDefaults(ai);
  EXPECT_EQ(Scrolled("RQW:        RQ number in F11 should have x numbers aborting! Cell: 822"), 1);
  EXPECT_EQ(Slider(1), 6);
  EXPECT_FALSE(common::FileExists(SettingsPath())) << "the settings file is not even opened";
  EXPECT_EQ(ai.kw.KeywordCell, 822);
}

TEST_F(RQSlidersTest, WithoutTheSettingsFileRQFromCellSaysSoAndChangesNothing) {
  PutField11(2100, "rq:" + Digits0To9());
  // The folder goes only after the cell is written: the text must still pass the length check for
  // RQFromCell to reach the opening of the settings file, which then fails before any slider is
  // set.
  std::filesystem::remove_all(t.Path("data"));
  Slider(2) = 6;
  ai.kw.KeywordCell = 2100;
  RQFromCell(ai);
  EXPECT_EQ(Slider(2), 6);
  EXPECT_EQ(Scrolled("RQW:        Reply Quality weights set... "), 0);
  EXPECT_EQ(Scrolled("RQW:        Reply Quality weights NOT set, can't open the settings file... "), 1);
}

// The default text of cell 822 holds one digit for each of the 28 sliders.
TEST_F(RQSlidersTest, RQDefaultsLoadsCell822AndShowsItOnTheOpenWindow) {
  Open();
  ASSERT_TRUE(Click(setwin::kRQDefaults));
  const std::string defaults = "4321423241000322420003332220";
  for (int s = 1; s <= 28; ++s) {
    EXPECT_EQ(Slider(s), defaults[s - 1] - '0') << s;
    EXPECT_EQ(Record(100 + s).value, Slider(s)) << s;
    EXPECT_EQ(Value(100 + s), 9 - Slider(s)) << s;
  }
  // Each number comes with a leading blank and two more blanks separate the numbers, so three
  // sliders fill 12 characters.
  EXPECT_EQ(Text(setwin::kRQValues).substr(0, 12), " 4   3   2  ");
  EXPECT_EQ(Text(setwin::kRQValues), RQValuesLine(ai));
}

TEST_F(RQSlidersTest, RandomRQRoundsEvenDrawsToWholeValuesAndStoresThem) {
  Open();
  t.mem.random.Seed(7);
  // 0 and just under 9 at the ends; 4.5 and 1.5 round to the even neighbour.
  t.mem.random.forced = {0.0, 0.9999, 4.5 / 9, 1.5 / 9};
  ASSERT_TRUE(Click(setwin::kRandomRQ));
  EXPECT_EQ(Slider(1), 0);
  EXPECT_EQ(Slider(2), 9);
  EXPECT_EQ(Slider(3), 4);
  EXPECT_EQ(Slider(4), 2);
  // Only the first four draws are forced; for the others the test knows just the upper bound, and
  // that record, thumb and slider must agree.
  for (int s = 1; s <= 28; ++s) {
    EXPECT_LE(Slider(s), 9);
    EXPECT_EQ(Record(100 + s).value, Slider(s)) << s;
    EXPECT_EQ(Value(100 + s), 9 - Slider(s)) << s;
  }
  EXPECT_EQ(Text(setwin::kRQValues), RQValuesLine(ai));
}

TEST_F(RQSlidersTest, TheKeywordsGetTheRQTextBack) {
  for (int s = 1; s <= 28; ++s) Slider(s) = 5;
  // Both keyword callers get the text back before SaveRQToTF looks for a cell or makes one, so the
  // last entry must not move.
  const int32_t last = ai.bd.BDLastEntry;
  EXPECT_EQ(SaveRQToTF(ai, "keywords"), "rq:" + std::string(28, '5'));
  EXPECT_EQ(SaveRQToTF(ai, "keywords...functionrq"), "rq:" + std::string(28, '5'));
  EXPECT_EQ(ai.bd.BDLastEntry, last);
}

TEST_F(RQSlidersTest, SaveToBrainMakesAnRQCellOnceWithNothingLeftFromEarlierStaging) {
  Open();
  for (int s = 1; s <= 28; ++s) Slider(s) = static_cast<uint8_t>(s % 10);
  // Dropping the leading 0 leaves 27 digits, 1 up to 7, and the added 8 is slider 28's value, 28 %
  // 10.
  const std::string rq = "rq:" + Digits0To9().substr(1) + "8";
  // These leftovers would end up in the new cell if SaveRQToTF did not reset the staging before
  // filling it.
  ai.bd.PutInTFFields.Entry[4] = 7;
  ai.bd.PutInTFFields.Text[3] = "left over";
  ai.bd.PutInTFFields.Text[9] = "<left over>";
  ASSERT_TRUE(Click(setwin::kSaveToBrain));
  const int32_t cell = ai.bd.BDLastEntry;
  const CellRecord made = Cell(cell);
  EXPECT_EQ(made.Translation5, "setrqweights");
  EXPECT_EQ(made.Translation6, rq);
  // Field 11 is the one RQFromCell reads, so the text must be there as well for the cell to be
  // loadable.
  EXPECT_EQ(made.Translation11, rq);
  EXPECT_EQ(made.Translation7, "");
  EXPECT_EQ(made.Translation4, 0);
  EXPECT_NE(made.WeightsMiscVar04, "<left over>");

  // Activating it would load the same values back.
  ai.kw.KeywordCell = cell;
  RQFromCell(ai);
  EXPECT_EQ(Slider(28), 8);

  // With the sliders unchanged the text is the same, so the search finds the cell just made and
  // SaveRQToTF only reports its number.
  ASSERT_TRUE(Click(setwin::kSaveToBrain));
  EXPECT_EQ(ai.bd.BDLastEntry, cell);
  EXPECT_EQ(Scrolled("MSG:        Message...SaveRQToTF, " + rq + " is already in the BD cell: " + std::to_string(cell)),
            1);
}

}  // namespace
