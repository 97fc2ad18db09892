// Change events of the cells and the tones that make them audible.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cells/cells.h"
#include "cells/test_cells.h"
#include "common/common.h"
#include "mind/mind.h"
#include "testing/traces.h"
#include "toolbelt/toolbelt.h"

namespace {

// Drives the five-pass change history of the counter cells, the once-per-input change check and
// the tones, and checks what they leave behind: text files, traces, cell codes and sounds. Cells
// are set so that their current code equals or differs from the previous one, then a pass is run.
// The slot index and history live in ai.cells, so successive passes in a test build on each other
// and results appear only after every fifth one.
class ChangeEvents : public CellsTest {
 protected:
  void SetUp() override {
    CellsTest::SetUp();
    ai.log.DebugMode = 1;
    // With any other value NNEEventActivate returns before it touches the history.
    ai.cells.NNEEventsOn = 1;
  }

  // Cell n's input code as it stands after a change (or without one).
  void Codes(std::int32_t n, bool changed, const std::string& tags = "") {
    // The previous code is pinned to zeros, so "changed" lasts exactly as long as the input code
    // differs from it.
    EditCell(n, [&](CellRecord& c) {
      c.InputCode = changed ? "000000001" : "000000000";
      c.PreviousInputCode = "000000000";
      c.WeightsMiscVar04 = tags;
    });
  }
  // One housekeeping pass with the listed counter cells changed.
  void Pass(const std::vector<std::int32_t>& changed) {
    // All ten cells are rewritten each time because NNEEventActivate only compares codes and never
    // brings the previous one up to date; a cell changed on one pass would otherwise count on the
    // next as well.
    for (std::int32_t n = 1001; n <= 1010; ++n)
      Codes(n, std::find(changed.begin(), changed.end(), n) != changed.end(), n == 1009 ? "eventno" : "");
    NNEEventActivate(ai);
  }
  std::vector<std::string> Lines(const std::string& name) { return FileLines(t.Path(name)); }
  bool Exists(const std::string& name) { return common::FileExists(t.Path(name)); }
  // The blank after the caller keeps "NNECCNew" from also matching the activations made as
  // "NNECCNew...eventactivate".
  std::vector<std::string> Activated(const std::string& caller) {
    return t.TracesOf(caller + " NNActivateCell...ProcessCellNumber:");
  }
};

TEST_F(ChangeEvents, OnlyCellsWhoseFivePassesDifferAreListed) {
  // 1005 changes on every pass, 1007 on the third only, 1009 is "eventno".
  Pass({1005});
  Pass({1005});
  Pass({1005, 1007, 1009});
  Pass({1005});
  EXPECT_FALSE(Exists("NNECCNewFile.txt"));
  Pass({1005});
  // 1005 is missing because its five entries are all 5: a cell that changes on every pass counts
  // as steady.
  EXPECT_EQ(Lines("NNECCNewFile.txt"), std::vector<std::string>{"1007"});
  // 1007 has the entries 0, 0, 7, 0, 0. Each slot is compared with slots 1 to 4: the four zero
  // slots differ once each, the third slot three times, which makes 7.
  EXPECT_EQ(ai.cells.EventCount, 7);
  EXPECT_EQ(Get(1601).InputCode.Str(), "000000111");
  EXPECT_EQ(Activated("NNECCNew"), std::vector<std::string>{" 1601"});
}

TEST_F(ChangeEvents, QuietPassesWriteOneEmptyFileUntilSomethingChanges) {
  for (int pass = 0; pass < 5; ++pass) Pass({});
  EXPECT_TRUE(Exists("NNECCNewFile.txt"));
  EXPECT_TRUE(Lines("NNECCNewFile.txt").empty());
  // EmptyChangeFileWritten is still 1, so another quiet round returns early and does not bring the
  // file back.
  std::filesystem::remove(t.Path("NNECCNewFile.txt"));
  for (int pass = 0; pass < 5; ++pass) Pass({});
  EXPECT_FALSE(Exists("NNECCNewFile.txt"));
  for (int pass = 0; pass < 5; ++pass) Pass(pass == 0 ? std::vector<std::int32_t>{1002} : std::vector<std::int32_t>{});
  EXPECT_EQ(Lines("NNECCNewFile.txt"), std::vector<std::string>{"1002"});
  // Only the round with 1002 reaches cell 1601; a count of 0 returns before the activation.
  EXPECT_TRUE(Activated("NNECCNew").size() == 1);
}

TEST_F(ChangeEvents, ACountPast510GivesAllOnes) {
  // Each cell changed on the last pass of five counts 7: 100 of them count
  // 700. (One changed on the first pass only counts 4.)
  for (int pass = 0; pass < 5; ++pass) {
    for (std::int32_t n = 1101; n <= 1200; ++n)
      EditCell(n, [pass](CellRecord& c) { c.InputCode = pass == 4 ? "000000001" : ""; });
    NNEEventActivate(ai);
  }
  EXPECT_EQ(ai.cells.EventCount, 700);
  EXPECT_EQ(Get(1601).InputCode.Str(), "111111111");
  EXPECT_EQ(Lines("NNECCNewFile.txt").size(), 100u);
}

TEST_F(ChangeEvents, RegisteredCellsActOnTheFifthPassAndAMissingListSaysNothing) {
  ai.shell.MessageBoxOn = 1;
  for (int pass = 0; pass < 5; ++pass) Pass({});
  EXPECT_TRUE(t.mem.ui.messageBoxes.empty());
  Put(2050, [](CellRecord& c) { c.WeightsMiscVar04 = "<eventactivate>"; });
  Put(2051, [](CellRecord& c) { c.WeightsMiscVar04 = ""; });
  // 2051 lacks the tag and 0 is no cell, so both lines are skipped.
  ASSERT_TRUE(common::WriteLines(t.Path("NNEEventActivateMatrix.txt"), {"2050", "2051", "0"}));
  for (int pass = 0; pass < 4; ++pass) Pass({});
  EXPECT_TRUE(Activated("NNECCNew...eventactivate").empty());
  // The list is read on the fifth pass even when the change count is 0.
  Pass({});
  EXPECT_EQ(Activated("NNECCNew...eventactivate"), std::vector<std::string>{" 2050"});
}

TEST_F(ChangeEvents, EventsOffKeepTheHistoryAsItIs) {
  ai.cells.NNEEventsOn = 0;
  Pass({1002});
  EXPECT_EQ(ai.cells.ChangeSlot, 0);
  EXPECT_EQ(ai.cells.ChangeHistory[0][2], 0);
}

// Both cells carry the atmfiic tag, but only a changed input is appended to that file, so 2002
// with its changed output stays out.
TEST_F(ChangeEvents, CheckChangeListsChangedCellsOnceAndAtmfiicInputsApart) {
  Put(2001, [](CellRecord& c) {
    c.Translation6 = "lamp";
    c.InputCode = "000000011";
    c.WeightsMiscVar04 = "<atmfiic>";
  });
  Put(2002, [](CellRecord& c) {
    c.Translation6 = "door";
    c.OutputCode = "100000000";
    c.WeightsMiscVar04 = "<atmfiic>";
  });
  NNECheckChange(ai);
  EXPECT_EQ(Lines("NNECCFile.txt"), (std::vector<std::string>{"changed input: 2001 lamp", "changed output: 2002 door"}));
  EXPECT_EQ(Lines("weights/atmfiic.txt"), std::vector<std::string>{"2001"});
  EXPECT_EQ(Get(2001).PreviousInputCode.Str(), "000000011");
  EXPECT_EQ(Get(2002).PreviousOutputCode.Str(), "100000000");
  EXPECT_EQ(ai.shell.ProcessCounters[169], 1);
  EXPECT_EQ(ai.shell.ProcessCounters[170], 1);
  EXPECT_TRUE(testkit::HasLine(t.TracesOf("Scrole..."), "NNE: CFC:   changed inputs: 1, changed outputs: 1, events: 0"));

  // The first check copied the current codes into the previous ones, so nothing is left to list;
  // atmfiic.txt is deleted at the start of each check and stays away without a new entry.
  NNECheckChange(ai);
  EXPECT_TRUE(Lines("NNECCFile.txt").empty());
  EXPECT_FALSE(Exists("weights/atmfiic.txt"));
}

class Tones : public ChangeEvents {
 protected:
  std::vector<std::string> Played() { return t.mem.sound.Calls(); }
  void Values(std::int32_t from, const std::vector<int>& values) {
    for (size_t i = 0; i < values.size(); ++i)
      Put(from + static_cast<std::int32_t>(i), [&](CellRecord& c) { c.InputCode = ConvertToBinary09(values[i]); });
  }
};

TEST_F(Tones, AToneRepeatingEitherOfTheLastTwoIsNotPlayed) {
  ai.cells.NNEEventsOn = 0;
  ai.kw.SendToCreateAReply02 = "440";
  ai.kw.KeywordF10 = "20";
  // The values 2, 2, 3, 2 sound at 30 Hz per unit: 60, then 90. The second 2 repeats the last tone
  // and the final 2 the one before it.
  Values(1000, {2, 2, 3, 2});
  BeepAudio(ai);
  EXPECT_EQ(Played(), (std::vector<std::string>{"Beep(440, 20)", "Beep(60, 98)", "Beep(90, 98)", "Beep(111, 196)"}));
}

TEST_F(Tones, TheEighthNewToneIsWhereTheNextScanStarts) {
  ai.cells.NNEEventsOn = 0;
  Values(1000, {2, 3, 4, 5, 6, 7, 8, 9});
  // No keyword has run: its tone of 0 Hz is not played.
  BeepAudio(ai);
  EXPECT_EQ(Played().size(), 8u);
  // The next scan begins on the cell that gave the eighth tone, not after it, so its 9 sounds
  // again as 270 Hz.
  EXPECT_EQ(ai.cells.BeepStart, 1007);
  BeepAudio(ai);
  EXPECT_EQ(Played()[8], "Beep(270, 98)");
}

// The first tone takes the fields of whatever keyword ran last: it is held
// to what a beep can play, so a reminder's 23 days neither fill the memory
// nor hold the input for ever.
TEST_F(Tones, TheLastKeywordsFieldsAreHeldToAToneThatCanPlay) {
  ai.cells.NNEEventsOn = 0;
  struct Case {
    const char* hz;
    const char* ms;
    std::vector<std::string> played;
  };
  // Too long a duration is cut to 10000 ms, while a pitch or duration of zero or less, or a pitch
  // far too high, drops the tone; the closing 111 Hz tone still follows.
  const Case cases[] = {
      {"440", "2000000000", {"Beep(440, 10000)", "Beep(111, 196)"}},
      {"0", "8000", {"Beep(111, 196)"}},
      {"-440", "200", {"Beep(111, 196)"}},
      {"2147483647", "200", {"Beep(111, 196)"}},
      {"440", "-1", {"Beep(111, 196)"}},
      {"440", "0", {"Beep(111, 196)"}},
  };
  for (const Case& c : cases) {
    // The recorded calls pile up over the cases, so only those after this mark are compared.
    const size_t before = Played().size();
    ai.kw.SendToCreateAReply02 = c.hz;
    ai.kw.KeywordF10 = c.ms;
    BeepAudio(ai);
    const std::vector<std::string> all = Played();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), c.played)
        << c.hz << " Hz, " << c.ms << " ms";
  }
}

TEST_F(Tones, ChangeFileLinesPlayThreeTimesTheirRest) {
  ASSERT_TRUE(common::WriteLines(t.Path("NNECCNewFile.txt"), {"1234", "1005", "1010", "3"}));
  ASSERT_TRUE(common::WriteLines(t.Path("weights/6PMatrix.txt"), {"2002"}));
  BeepCCNewFile(ai);
  // 1234 gives 3 x 234 = 702; 1005 and 1010 give 15 and 30 raised by 3000, and the line "3" gives
  // no tone.
  EXPECT_EQ(Played(), (std::vector<std::string>{"Beep(702, 98)", "Beep(3015, 98)", "Beep(3030, 98)"}));
  ai.cells.NNEEventsOn = 0;
  BeepCCNewFile(ai);
  // With events off the tone comes from 6PMatrix.txt instead: 2002 gives 3 x 2 raised by 3000.
  EXPECT_EQ(Played().back(), "Beep(3006, 98)");
}

}  // namespace
