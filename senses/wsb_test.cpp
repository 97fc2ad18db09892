// The Zudod Ivavu Dizoze loop on the in-memory platform: scripted board
// readings (or the seeded generator with the board off), the DX screen and
// the recording beeper; a driver window's timer runs at every message pump
// of the loop, where a test looks at the state and closes the loop.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "common/common.h"
#include "mind/mind.h"
#include "senses/senses.h"
#include "senses/wsb.h"
#include "shell/test_periphery.h"

namespace {

const plat::Rgb kCyan = plat::MakeRgb(0, 150, 150);
const plat::Rgb kYellow = plat::MakeRgb(150, 150, 0);

// Record 1 of the tests' brain: cells up to 3000, sorted at 3000, the
// sensor words' zone (4) from 2101 to 2200 and zone 2 ending at 2220.
constexpr std::int32_t kLast = 3000;
constexpr std::int32_t kZone4First = 2101;
constexpr std::int32_t kZone2End = 2220;

// State in `ai` lasts for a whole test, so a test that calls Run more than once resets by hand the
// counters and texts it checks. Run supplies the timing, Settings and Board the input, and the
// small readers below turn the screen, status bar, log and beeper into comparable values.
class WSBLoop : public PeripheryTest {
 protected:
  void SetUp() override {
    PeripheryTest::SetUp();
    sh.RQSlider[5] = 1;     // DX window
    sh.LearnSwitch[3] = 1;  // WSB window
    sh.RQSlider[30] = 1;    // WSB RQ slider
    SetHeader(kLast, kLast, {kZone2End, 2210, 2200, 2100, 2040, 2030, 2020, 2010});
    EditCell(947, [](CellRecord& r) { r.Translation3 = 0; });
    OpenDXWindow(ai);
    // A fatal failure in SetUp keeps the test body from running, so no test draws on a screen that
    // was never opened or is under 240 rows high.
    ASSERT_GT(ai.senses.DXScreen.height, 239);
  }

  // Cell 908: the switch code, f1 mode, f3 letter threshold, f4 words per
  // text, f11 beep length.
  void Settings(const std::string& switches, std::int32_t mode = 0, std::int32_t threshold = 0,
                std::int32_t words = 0, const std::string& beep = "") {
    // All five fields are written on each call, so an argument left out puts its field back to 0
    // or empty instead of keeping the last case's value.
    EditCell(908, [&](CellRecord& r) {
      r.InputCode = switches;
      r.Translation1 = mode;
      r.Translation3 = threshold;
      r.Translation4 = words;
      r.Translation11 = beep;
    });
  }

  // The board on, analogue input 2 reading `value` from now on.
  void Board(std::int32_t value) {
    sh.USBBoardOn = 1;
    t.mem.board.SetAnalogInput(2, value);
  }

  // Runs the loop (WSBSub01, or OpenWSB with `open`); `atPump` sees the
  // state at the loop's message pump n (the pump of sample n while samples
  // follow each other) and returns false to close the loop.
  void Run(const std::function<bool(int)>& atPump, bool open = false) {
    // The timer callback captures this counter and `atPump` by reference, so the driver window
    // must not outlive this call.
    int n = 0;
    plat::WindowDesc d;
    d.caption = "driver";
    const plat::WindowId driver = ui.CreateWindow(d, [&](plat::WindowId, const plat::Event& e) -> std::intptr_t {
      if (e.kind != plat::EventKind::Timer) return 0;
      ++n;
      // `atPump` stands first in the condition, so it still sees the pump at which the cap
      // applies. The cap of 5000 turns a loop that ignores its own end conditions into a failed
      // test instead of a hang.
      if (!atPump(n) || n >= 5000) ai.senses.WSBClose = 1;
      return 0;
    });
    ui.SetTimer(driver, 1, 1);
    // The timer's period is 1, so the clock is moved on by one before the loop starts.
    t.mem.clock.Advance(1);
    if (open) {
      OpenWSB(ai);
    } else {
      // The last Run leaves this flag at 1, which would carry over into a direct call of WSBSub01.
      // On the other path the flag is left to OpenWSB.
      ai.senses.WSBClose = 0;
      WSBSub01(ai);
    }
    ui.DestroyWindow(driver);
    // A fatal assertion in a helper leaves only the helper: the calling test goes on with its own
    // checks after this failure.
    ASSERT_LT(n, 5000) << "the loop did not close";
  }

  std::set<plat::Rgb> ScreenColours() const {
    const plat::Image& s = ai.senses.DXScreen;
    return std::set<plat::Rgb>(s.pixels.begin(), s.pixels.end());
  }
  std::string Status() { return ui.Text(win, aiwin::kStatusBar); }
  // Counts whole-line matches, so the trailing space in the opening and closing lines is part of
  // what is compared.
  int Lines(const std::string& text) const {
    int count = 0;
    for (const std::string& line : ai.log.ScrollLines)
      if (line == text) ++count;
    return count;
  }
  int OpeningLines() const { return Lines("WSB:        opening Zudod Ivavu Dizoze window "); }
  // The beeper's calls since the test's last look.
  std::vector<std::string> NewBeeps() {
    // Calls() gives the whole history, so `beepsSeen_` keeps how much of it was already handed
    // out. After a first look at three calls it is 3, and the next look begins at the fourth.
    const std::vector<std::string> all = t.mem.sound.Calls();
    std::vector<std::string> fresh(all.begin() + static_cast<long>(beepsSeen_), all.end());
    beepsSeen_ = all.size();
    return fresh;
  }
  WSBLoopState& loop() { return ai.senses.WSBLoop; }
  Senses& se = ai.senses;

 private:
  size_t beepsSeen_ = 0;
};

// Eight switches, though all on, leave just the level line in white and green on black and no
// beep. A ninth adds cyan, yellow and one beep a sample, so three pumps give three beeps. The
// reading of 100 sounds at 1000, ten times its value.
TEST_F(WSBLoop, ASwitchCodeNotNineLongDrawsOnlyTheLevelLine) {
  struct Case {
    const char* switches;
    bool everything;
  };
  for (const Case c : {Case{"11111111", false}, Case{"111111111", true}}) {
    Settings(c.switches, 0, 0, 0, "25");
    Board(100);
    // The screen is kept between cases, so it is painted black first and the colours counted come
    // from this run.
    ai.senses.DXScreen.FillRect(0, 0, 1000, 1000, 0);
    Run([](int n) { return n < 3; });
    const std::set<plat::Rgb> colours = ScreenColours();
    EXPECT_TRUE(colours.count(kGreen)) << c.switches;
    EXPECT_TRUE(colours.count(kWhite)) << c.switches;
    EXPECT_EQ(colours.count(kCyan) + colours.count(kYellow), c.everything ? 2u : 0u) << c.switches;
    if (!c.everything) {
      EXPECT_EQ(colours.size(), 3u) << c.switches;  // black, white, green
    }
    EXPECT_EQ(NewBeeps(), c.everything ? std::vector<std::string>(3, "Beep(1000, 25)") : std::vector<std::string>{})
        << c.switches;
  }
}

TEST_F(WSBLoop, TheBeepFollowsTheSampleForItsLengthOrNineMilliseconds) {
  // The length is rounded, 24.6 giving 25, and accepted up to 1000. The values 1001 and 0 and a
  // text that is no number all fall back to 9. The pitch is ten times the reading of 47.
  const std::pair<const char*, const char*> cases[] = {
      {"25", "Beep(470, 25)"},   {"1000", "Beep(470, 1000)"}, {"24.6", "Beep(470, 25)"},
      {"1001", "Beep(470, 9)"},  {"0", "Beep(470, 9)"},       {"loud", "Beep(470, 9)"}};
  for (const auto& [length, call] : cases) {
    Settings("000000001", 0, 0, 0, length);
    Board(47);
    // Closing at the first pump leaves exactly one sample, and so one beep to compare.
    Run([](int) { return false; });
    EXPECT_EQ(NewBeeps(), std::vector<std::string>{call}) << length;
  }
}

TEST_F(WSBLoop, FiftyFourSamplesMakeTheAverageAndOnePass) {
  Settings("000000000");
  Board(100);
  Run([&](int n) {
    // Checked one sample early: without this, an average made too soon would still pass the checks
    // after the loop.
    if (n == 53) {
      EXPECT_EQ(se.WSBAverage, 0);
      EXPECT_EQ(ai.log.Pass, 0);
    }
    return n < 54;
  });
  EXPECT_EQ(se.WSBAverage, 100);
  EXPECT_EQ(se.WSBAverageOut, 100);
  EXPECT_EQ(se.WSBAverageCount, 0);
  EXPECT_EQ(ai.log.Pass, 1);
}

TEST_F(WSBLoop, SamplesBelowThreeCountAsNothing) {
  // Six samples make one sum. Readings of 3 give 6 * 3 = 18, while six readings of 2 give 0 and
  // not 12.
  for (const auto& [value, sum] : {std::pair{0, 0}, {1, 0}, {2, 0}, {3, 18}}) {
    Settings("000000000");
    Board(value);
    // The sum outlasts a run, so the case before could otherwise supply the expected value.
    se.WSBPrevSum = 0;
    Run([](int n) { return n < 6; });
    EXPECT_EQ(se.WSBPrevSum, sum) << value;
    EXPECT_EQ(loop().v, value < 3 ? 0 : value);
  }
}

// The five values, six readings each, make the sums 540, 600, 660, 600 and 540. The first row
// shows a rise of 540 because the sum before it was 0. At the turn the kept rise of 60 and the new
// fall of 60 stand beside a move of 120.
TEST_F(WSBLoop, SixSampleSumsGiveRisesFallsAndSoftenedTurns) {
  Settings("000000000", 2);
  sh.USBBoardOn = 1;
  std::vector<std::pair<std::int32_t, std::int32_t>> readings;
  for (std::int32_t value : {90, 100, 110, 100, 90})
    for (int i = 0; i < 6; ++i) readings.emplace_back(0, value);
  t.mem.board.ScriptAnalogReadings(readings);
  struct Seen {
    std::int32_t rise, fall, trend, move, moves;
  };
  std::vector<Seen> seen;
  Run([&](int n) {
    // The state is looked at on pumps 6, 12, 18, 24 and 30, when a group of six is complete.
    if (n % 6 == 0) seen.push_back({loop().rise, loop().fall, loop().trend, se.WSBPrevMove, loop().moves});
    return n < 30;
  });
  // Stops the test before the loop below indexes past the end of a short list.
  ASSERT_EQ(seen.size(), 5u);
  // 540 then 600 rise; 660 rises 60 more, 600 falls 60 (a softened turn),
  // 540 falls on; the rise amount is kept once the fall comes.
  const Seen expected[] = {{540, 0, 2, 540, 1}, {60, 0, 2, 60, 1}, {60, 0, 2, 60, 1},
                           {60, 60, -1, 120, 2}, {60, 60, -2, 120, 2}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(seen[i].rise, expected[i].rise) << i;
    EXPECT_EQ(seen[i].fall, expected[i].fall) << i;
    EXPECT_EQ(seen[i].trend, expected[i].trend) << i;
    EXPECT_EQ(seen[i].move, expected[i].move) << i;
    EXPECT_EQ(seen[i].moves, expected[i].moves) << i;
  }
}

// When a letter comes out, the level becomes that letter's ASCII code: 160 gives "j" and 106, 20
// gives "t" and 116. A level of 100 is already the code of "d" and stays. Levels such as 90 and
// 123, just outside the codes 97 to 122, give no letter and are left unchanged.
TEST_F(WSBLoop, TheLevelFoldsIntoLetters) {
  struct Case {
    std::int32_t level;
    const char* letters;
    std::int32_t after;
  };
  const Case cases[] = {{160, "j", 106}, {90, "", 90},    {20, "t", 116},  {100, "d", 100},
                        {123, "", 123},  {150, "", 150},  {177, "", 177},  {55, "a", 97}};
  // The sweep-code mode keeps the letters; a reading of 0 keeps the level.
  Settings("000000000", 2);
  Board(0);
  for (const Case& c : cases) {
    Run([&](int n) {
      // The level is planted from inside the loop, so nothing done before the first pump can
      // overwrite it. The run goes on to pump 2 to give the loop time to act on it.
      if (n == 1) {
        se.WSBLetters.clear();
        loop().level = c.level;
      }
      return n < 2;
    });
    EXPECT_EQ(se.WSBLetters, c.letters) << c.level;
    EXPECT_EQ(loop().level, c.after) << c.level;
  }
  // A letter joins once.
  Run([&](int n) {
    if (n == 1) {
      // The level of 160 would give "j", which the letters already hold, so they must come out
      // unchanged.
      se.WSBLetters = "xjy";
      loop().level = 160;
    }
    return n < 2;
  });
  EXPECT_EQ(se.WSBLetters, "xjy");
}

TEST_F(WSBLoop, TheSweepLooksUpItsRisesAndFallsJoinedWithoutASeparator) {
  PutWord(2150, "wsb_v_125", 121);
  EditCell(2150, [](CellRecord& r) { r.Translation7 = "bright"; });
  Settings("000000000", 2);
  // Rises 12 with falls 5, and rises 1 with falls 25, both join to "125", so two different sweeps
  // reach the same word cell.
  for (const auto& [rises, falls] : {std::pair{12, 5}, {1, 25}}) {
    se.WSBText.clear();
    Run([&, rises = rises, falls = falls](int n) {
      if (n == 1) {
        // The sweep is put at its last position, so its end, with the lookup and the return of x
        // and both counts to 0, comes within one more pump.
        loop().x = 319;
        loop().sweepRises = rises;
        loop().sweepFalls = falls;
      }
      return n < 2;
    });
    EXPECT_EQ(se.WSBText, "bright") << rises;
    EXPECT_TRUE(Status().rfind("RND: FPS:", 0) == 0) << Status();
    EXPECT_TRUE(Status().ends_with(" bright")) << Status();
    EXPECT_EQ(loop().x, 0);
    EXPECT_EQ(loop().sweepRises + loop().sweepFalls, 0);
  }
}

TEST_F(WSBLoop, AnUnknownAverageCodeWithoutLearningOnlyReachesTheStatusLine) {
  Settings("000000000", 1);
  Board(100);
  se.WSBText = "before";
  Run([](int n) { return n < 54; });
  EXPECT_EQ(se.WSBText, "before");
  EXPECT_TRUE(Status().ends_with(" wsb_r_100")) << Status();
  EXPECT_TRUE(Status().rfind("USB: a2 FPS:", 0) == 0) << Status();
  // Cell 1 holds the number of the last cell, so an unchanged value proves that no word cell was
  // added.
  EXPECT_EQ(Cell(1).Node01ToCell, kLast);
  EXPECT_EQ(loop().sweepRises, 100);
}

TEST_F(WSBLoop, AnUnknownAverageCodeWithLearningBecomesAWordCellOfType119) {
  // This is the ordinary word that the new cell takes as its text. It lies past the end of zone 2,
  // where the search for such words begins.
  PutWord(kZone2End + 5, "lamp", 3, "<f:n>");
  Settings("000000000", 1);
  sh.LearnSwitch[8] = 1;
  Board(100);
  Run([](int n) { return n < 54; });
  const CellRecord& made = Cell(kLast + 1);
  EXPECT_EQ(made.Translation6, "wsb_r_100");
  EXPECT_EQ(made.Translation7, "lamp");
  EXPECT_EQ(made.Translation4, 119);
  // Learned once, found from then on.
  se.WSBAverage = 0;
  se.WSBLastAverage = 0;
  Run([](int n) { return n < 54; });
  EXPECT_EQ(Cell(1).Node01ToCell, kLast + 1);
  EXPECT_EQ(se.WSBText, "lamp");
}

TEST_F(WSBLoop, LettersFoundAsAWordAreCollectedWhileTheSliderIsOn) {
  PutWord(kZone4First, "abc", 120);
  EditCell(kZone4First, [](CellRecord& r) { r.Translation7 = "hello"; });
  struct Case {
    std::uint8_t slider;
    std::int32_t threshold, rise;
    const char* words;
    const char* letters;
  };
  // With a threshold of 2 the three letters are looked up and used up, but the word is collected
  // only with the slider at 1. In the last case, with a threshold of 3 and a rise of 3, the
  // letters stay for later.
  const Case cases[] = {{1, 2, 0, "hello ", ""}, {0, 2, 0, "", ""}, {1, 3, 3, "", "abc"}};
  Board(0);
  for (const Case& c : cases) {
    // Three words per text keep a single found word in WSBWords, where the test can see it.
    Settings("000000000", 0, c.threshold, 3);
    sh.RQSlider[30] = c.slider;
    se.WSBWords.clear();
    Run([&](int n) {
      if (n == 1) {
        se.WSBLetters = "abc";
        loop().level = 123;  // no letter of its own
        loop().rise = c.rise;
      }
      return n < 2;
    });
    EXPECT_EQ(se.WSBWords, c.words) << int(c.slider) << c.threshold;
    EXPECT_EQ(se.WSBLetters, c.letters) << int(c.slider) << c.threshold;
  }
}

TEST_F(WSBLoop, TheWordsMakeTheTextByCountByLengthOrPast160) {
  const std::string longWord(50, 'q');
  struct Case {
    std::int32_t perText, average;
    std::string word;
    int words;
  };
  // The first case ends by count. The second has no count and ends on its length at the fourth
  // word, with 24 characters. In the third, the count of 100 is far off: a word and its space take
  // 51, so three make 153 and the fourth passes 160 with 204.
  const Case cases[] = {{3, 0, "hello", 3}, {0, 60, "hello", 4}, {100, 0, longWord, 4}};
  Board(0);
  for (const Case& c : cases) {
    PutWord(kZone4First, "abc", 120);
    EditCell(kZone4First, [&](CellRecord& r) { r.Translation7 = c.word; });
    Settings("000000000", 0, 2, c.perText);
    se.WSBText.clear();
    se.WSBWords.clear();
    se.WSBAverage = se.WSBLastAverage = c.average;
    // Starting from 0, the eight samples of a run stay well short of the 54 that would replace the
    // average set above.
    se.WSBAverageCount = 0;
    int completed = 0;
    Run([&](int n) {
      // The letters planted at one pump show their effect at the next, so a text first seen at
      // pump n was made of n - 1 words.
      if (!se.WSBText.empty() && completed == 0) completed = n - 1;
      // A word that is found uses up its letters, so they are planted again at each pump. A second
      // text within the eight pumps repeats the same words, and the final comparison holds for it
      // too.
      se.WSBLetters = "abc";
      loop().level = 123;
      return n < 8;
    });
    EXPECT_EQ(completed, c.words) << c.perText;
    std::string text;
    for (int i = 0; i < c.words; ++i) text += c.word + " ";
    EXPECT_EQ(se.WSBText, text) << c.perText;
  }
}

// The stored start is the cell after the last one taken: "first" in 2300 leaves 2301, then
// "second" in 2400 leaves 2401. The third search finds nothing up to cell 3002, the last by then,
// and leaves 3004. The word cells just made have types above 30 and are passed over themselves.
TEST_F(WSBLoop, NewWordsTakeTheNextOrdinaryWordFromTheStoredStart) {
  PutWord(2100, "below", 3, "<f:n>");   // before the end of zone 2
  PutWord(2250, "typed", 40, "<f:n>");  // type 30 and above
  PutWord(2260, "plain", 3);            // no "<f:"
  PutWord(2300, "first", 3, "<f:n>");
  PutWord(2400, "second", 3, "<f:v>");
  struct Case {
    std::int32_t mode;
    const char* word;
    const char* text;
    std::int32_t type;
    const char* start;
  };
  // The stored start lies beyond the last cell at first: zone 2's end.
  EditCell(908, [](CellRecord& r) { r.Translation7 = "5000"; });
  const Case cases[] = {{1, "wsb_r_77", "first", 119, " 2301"},
                        {3, "qz", "second", 120, " 2401"},
                        {4, "wsb_v_31", "", 0, " 3004"}};
  std::int32_t last = kLast;
  for (const Case& c : cases) {
    se.WSBCodeMode = c.mode;
    ai.bd.PutInTFFields.Text[2] = c.word;
    // A value other than 0 is planted so that the check below shows NewWSBWord clearing it, also
    // when no word was found.
    ai.bd.IsItInTF = 10;
    NewWSBWord(ai);
    EXPECT_EQ(Cell(908).Translation7, c.start) << c.word;
    EXPECT_EQ(ai.bd.IsItInTF, 0) << c.word;
    if (c.type == 0) {
      EXPECT_EQ(Cell(1).Node01ToCell, last) << "nothing to take the word from";
      continue;
    }
    // The expected last cell advances only for a case that makes a cell, so the case without a
    // word leaves it at 3002.
    const CellRecord& made = Cell(++last);
    EXPECT_EQ(made.Translation6, c.word);
    EXPECT_EQ(made.Translation7, c.text);
    EXPECT_EQ(made.Translation4, c.type);
    EXPECT_EQ(made.Translation1 + made.Translation2 + made.Translation3, 0);
  }
  // Past the last cell the scan starts again at zone 2's end.
  se.WSBCodeMode = 4;
  ai.bd.PutInTFFields.Text[2] = "wsb_v_44";
  ai.bd.IsItInTF = 10;
  NewWSBWord(ai);
  EXPECT_EQ(Cell(last + 1).Translation7, "first");
  EXPECT_EQ(Cell(last + 1).Translation4, 121);
}

TEST_F(WSBLoop, OpenWSBNeedsBothSettingsAndRunsUntilClosed) {
  Settings("000000000");
  // A marker value: if it is still 4 after the call, OpenWSB turned back before touching the
  // state. Each of the two settings is switched off in turn with the other on.
  se.WSBOpen = 4;
  for (const auto& [dx, window] : {std::pair{0, 1}, {1, 0}}) {
    sh.RQSlider[5] = static_cast<std::uint8_t>(dx);
    sh.LearnSwitch[3] = static_cast<std::uint8_t>(window);
    OpenWSB(ai);
    EXPECT_EQ(se.WSBOpen, 4);
    EXPECT_EQ(OpeningLines(), 0);
  }
  sh.RQSlider[5] = 1;
  sh.LearnSwitch[3] = 1;
  Run(
      [&](int n) {
        EXPECT_EQ(se.WSBOpen, 1);
        // Applying the settings meanwhile opens no second loop.
        if (n == 2) OpenWSB(ai);
        return n < 4;
      },
      true);
  EXPECT_EQ(OpeningLines(), 1);
  EXPECT_EQ(se.WSBOpen, 0);
  EXPECT_EQ(se.WSBRunning, 0);
  EXPECT_EQ(Lines("WSB:        closing Zudod Ivavu Dizoze window "), 1);
  // Once closed, it opens again.
  Run([](int n) { return n < 2; }, true);
  EXPECT_EQ(OpeningLines(), 2);
}

TEST_F(WSBLoop, TheLoopEndsWhenTheRunEndsOrTheDXWindowGoes) {
  Settings("000000000");
  Run([&](int n) {
    if (n == 2) sh.Run = 0;  // an exit word
    // The driver would close only at pump 50, so a count of 2 shows that the loop ended by itself
    // before a third sample.
    return n < 50;
  });
  EXPECT_EQ(se.WSBAverageCount, 2);
  sh.Run = 1;
  se.WSBAverageCount = 0;
  Run([&](int n) {
    if (n == 2) sh.RQSlider[5] = 0;  // the DX window closed
    return n < 50;
  });
  // Run cleared this flag at its start and the driver never reached its own limit, so the loop set
  // it when the DX window's slider went to 0.
  EXPECT_EQ(se.WSBClose, 1);
  EXPECT_EQ(se.WSBAverageCount, 2);
}

TEST_F(WSBLoop, APauseWaitsForAnInputUnlessSwitchEightRestarts) {
  // The samples taken by pumps 1 to 6; a housekeeping pass at pump 1 asks
  // for the pause, an input at pump `input` (0: none) ends it.
  const auto samples = [&](const char* switches, int input) {
    Settings(switches);
    se.WSBAverageCount = 0;
    se.WSBState = 0;
    std::vector<std::int32_t> taken;
    Run([&](int n) {
      // The count is noted before the state is changed, so the entry for a pump shows what was
      // sampled up to then. An input at pump 3 can therefore show only from the fourth entry on.
      taken.push_back(se.WSBAverageCount);
      if (n == 1) se.WSBState = 2;
      // Pumps are counted from 1, so an `input` of 0 never matches and the pause gets no input.
      if (n == input) se.WSBState = 0;
      return n < 6;
    });
    return taken;
  };
  EXPECT_EQ(samples("000000000", 0), std::vector<std::int32_t>(6, 1));
  const std::vector<std::int32_t> restarted = samples("000000010", 0);
  // A lower bound and not an exact count, because around a pause pumps and samples no longer go
  // one to one.
  EXPECT_GE(restarted[5], 3) << "switch 8 samples on";
  const std::vector<std::int32_t> resumed = samples("000000000", 3);
  EXPECT_EQ(resumed[2], 1);
  EXPECT_GE(resumed[5], 3) << "the input starts the sampling again";
}

}  // namespace
