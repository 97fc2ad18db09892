// The Zudod Ivavu Dizoze loop: one analogue input of the board (random
// values with the board off) sampled once per frame of the DX window, a
// beep that follows it, a scrolling chart of its statistics in the DX
// screen, and words made of it: the 54-sample average, the rises and falls
// of one sweep of the chart, or letters folded from a trend level, looked up
// as sensor word cells whose field 7 becomes WSBText.
//
// The loop runs on the main thread inside the event that opened it and lets
// the window messages run once per sample, so the rest of the program (the
// main timer, input, keywords) runs between samples.
#include "senses/wsb.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "braindb/braindb.h"
#include "common/common.h"
#include "log/log.h"
#include "mind/mind.h"
#include "platform/board.h"
#include "platform/hold.h"
#include "platform/sound.h"
#include "senses/senses.h"

namespace {

constexpr std::int32_t kSettingsCell = 908;
constexpr std::int32_t kFirstWordCell = 2000;
// The switch code used when cell 908's is not 9 characters long: only the
// level line.
const char* const kDefaultSwitches = "010000000";
// A beep length outside 1..1000 ms becomes this.
constexpr int kShortBeepMs = 9;
constexpr int kAverageBlock = 54;
constexpr int kTrendBlock = 6;
// The chart: sweep columns 0..319 with the base line at y 260; the history
// of the average below it, down to y 520 (what lies off the screen is not
// shown).
constexpr int kLastColumn = 319;
constexpr int kBase = 260;
constexpr int kHistoryBottom = 520;
constexpr int kLetterMax = 50;
constexpr size_t kWordsMax = 160;
// How long one wait of a pause may last before the loop looks at its flags.
constexpr int kPauseWaitMs = 100;

const plat::Rgb kWhite = plat::MakeRgb(255, 255, 255);
const plat::Rgb kRed = plat::MakeRgb(255, 0, 0);
const plat::Rgb kGreen = plat::MakeRgb(0, 255, 0);
const plat::Rgb kBlue = plat::MakeRgb(0, 0, 150);
const plat::Rgb kPurple = plat::MakeRgb(150, 0, 150);
const plat::Rgb kCyan = plat::MakeRgb(0, 150, 150);
const plat::Rgb kYellow = plat::MakeRgb(150, 150, 0);

bool DXOn(const Mind& ai) { return ai.shell.RQSlider[5] == 1; }

// The loop ends when asked to, and when the run has ended meanwhile (an
// exit word drops the run flag alone: the program could not end while the
// loop holds the main thread).
bool Closing(const Mind& ai) { return ai.senses.WSBClose == 1 || ai.shell.Run == 0; }

using Loop = WSBLoopState;

// Switch code position 1..9 is on.
bool On(const Loop& l, int position) { return l.switches[static_cast<size_t>(position - 1)] == '1'; }

void WSBStatus(Mind& ai, const Loop& l, const std::string& text) {
  StatusText(ai, l.label + " FPS:" + common::NumText(l.frameRate) + " " + text);
}

// Looks the code word up among the sensor words: true with the found cell's
// field 7 in `found`. An unknown word becomes a new sensor word cell when
// WSB learning is on.
bool LookUp(Mind& ai, const std::string& word, const char* caller, std::string& found) {
  plat::Hold hold(ai.BDHold);
  BrainDb& bd = ai.bd;
  bd.PutInTFFields.Text[2] = word;
  bd.LookInTFForMode = 3;
  bd.IsItInTF = LookInTFFor(ai, word, caller);
  if (bd.IsItInTF == 1) {
    found = bd.TFFoundFields.Translation7;
    return true;
  }
  if (ai.shell.LearnSwitch[8] == 1) {
    bd.IsItInTF = 10;
    NewWSBWord(ai);
  }
  return false;
}

// A code word's look-up in the average-code and sweep-code modes: its text
// becomes WSBText; the status line shows the text, or the unknown word.
void CodeWord(Mind& ai, const Loop& l, const std::string& word, const char* caller) {
  std::string found;
  if (LookUp(ai, word, caller, found)) {
    ai.senses.WSBText = common::Cut(found, common::kTextMax);
    WSBStatus(ai, l, ai.senses.WSBText);
  } else {
    WSBStatus(ai, l, word);
  }
}

// A vertical chart line between two heights of column x; what lies off the
// screen is not drawn.
void Column(Mind& ai, int x, int y0, int y1, plat::Rgb colour) {
  ai.senses.DXScreen.FillRect(x, std::min(y0, y1), 1, std::abs(y1 - y0) + 1, colour);
}

// The outer cycle's settings from cell 908.
void ReadSettings(Mind& ai, Loop& l) {
  {
    plat::Hold hold(ai.BDHold);
    ReadCellOrEmpty(ai, kSettingsCell);
    const CellRecord& c = ai.bd.NNExpandedFields;
    l.switches = c.InputCode.Length() == 9 ? c.InputCode.Str() : kDefaultSwitches;
    const std::int32_t ms = common::RoundToInt32(common::TextToNumber(c.Translation11.View()));
    l.beepMs = ms > 1000 || ms < 1 ? kShortBeepMs : ms;
    l.letterThreshold = c.Translation3;
    l.wordsPerText = c.Translation4;
  }
  WSBMode(ai);
  l.suffix = ai.senses.WSBUseInput1 == 1 ? " a1" : " a2";
}

// The sample, its beep and the floor.
void Sample(Mind& ai, Loop& l) {
  if (ai.shell.USBBoardOn == 1) {
    std::int32_t in1 = 0, in2 = 0;
    ai.os.board.ReadAllAnalog(in1, in2);
    l.v = ai.senses.WSBUseInput1 == 1 ? in1 : in2;
    l.label = "USB:" + l.suffix;
  } else {
    l.v = static_cast<std::int32_t>(common::RoundHalfEven(ai.os.random.Next() * 255.0));
    l.label = "RND:";
  }
  if (On(l, 9)) WithLocksLetGo(ai, [&] { ai.os.sound.Beep(l.v * 10, l.beepMs); });
  if (l.v < 3) l.v = 0;
}

// The 54-sample average, the six-sample trend and the level.
void Statistics(Mind& ai, Loop& l) {
  Senses& se = ai.senses;
  l.blockSum += l.v;
  if (++se.WSBAverageCount > kAverageBlock - 1) {
    PassCount(ai);
    se.WSBAverage = l.blockSum / kAverageBlock;
    se.WSBAverageOut = se.WSBAverage;
    l.blockSum = 0;
    se.WSBAverageCount = 0;
  }
  l.sixSum += l.v;
  if (++l.sixCount > kTrendBlock - 1) {
    if (l.sixSum > se.WSBPrevSum) l.rise = l.sixSum - se.WSBPrevSum;
    if (l.sixSum < se.WSBPrevSum) l.fall = se.WSBPrevSum - l.sixSum;
    if (l.rise + l.fall - 1 > se.WSBPrevMove) ++l.moves;
    se.WSBPrevMove = l.rise + l.fall;
    l.trend = l.sixSum > se.WSBPrevSum ? 2 : l.sixSum < se.WSBPrevSum ? -2 : 0;
    se.WSBPrevSum = l.sixSum;
    // A turn is softened: the first step after it is a half step.
    if (se.WSBPrevTrend == -2 && l.trend == 2) l.trend = 1;
    if (se.WSBPrevTrend == 2 && l.trend == -2) l.trend = -1;
    se.WSBPrevTrend = l.trend;
    l.sixSum = 0;
    l.sixCount = 0;
  }
  l.level += l.trend;
  if (l.level < 0) l.level = 0;
  if (l.level > 230) l.level = 200;
}

// The sweep column and, at the end of a sweep, its code word;
// the saved level.
void Sweep(Mind& ai, Loop& l) {
  if (++l.x > kLastColumn) {
    l.x = 0;
    l.moves = 0;
    if (ai.senses.WSBCodeMode == 4)
      CodeWord(ai, l, "wsb_v_" + common::BareNum(l.sweepRises) + common::BareNum(l.sweepFalls), "WSBSub01");
    l.sweepRises = 0;
    l.sweepFalls = 0;
  }
  if (++l.savedCount > 100) {
    l.savedLevel = l.level;
    l.savedCount = 0;
  }
}

// The chart; with the DX window off nothing is drawn and every
// switch is off until the next outer cycle.
void Chart(Mind& ai, Loop& l) {
  Senses& se = ai.senses;
  if (!DXOn(ai)) {
    l.switches = "000000000";
    return;
  }
  Column(ai, l.x, kBase, 0, kWhite);
  if (On(l, 2)) Column(ai, l.x, kBase, kBase - l.level, kGreen);
  if (On(l, 3)) Column(ai, l.x, kBase, kBase - 4 * (l.rise + l.fall), kBlue);
  if (++l.phase == 2) {
    const int y = 240 - se.WSBAverage > 239 ? 238 : 240 - se.WSBAverage;
    if (On(l, 5)) Column(ai, l.x, kBase, y, kCyan);
    l.phase = 0;
    return;
  }
  if (se.WSBAverage != se.WSBAverageShown) {
    se.WSBAverageShown = se.WSBAverage;
    if (++l.history > kLastColumn) l.history = 2;
  }
  if (On(l, 6)) {
    const int y = 239 - se.WSBAverageShown > 239 ? 238 : 239 - se.WSBAverageShown;
    Column(ai, l.history, kHistoryBottom, y, kYellow);
    Column(ai, l.history + 1, kBase + 1, kHistoryBottom, kWhite);
  }
  if (On(l, 1)) Column(ai, l.x, kBase, kBase - 10 * l.rise, kRed);
  if (On(l, 4)) Column(ai, l.x, kBase, kBase - 10 * l.fall, kPurple);
}

// The numbers text of the status line (switch 7).
void Numbers(Mind& ai, Loop& l) {
  using common::NumText;
  if (!On(l, 7)) {
    l.numbers.clear();
    return;
  }
  l.numbers = NumText(l.v) + " | " + NumText(ai.senses.WSBAverage) + NumText(l.level) + " | " +
              NumText(l.savedLevel) + " | " + NumText(l.rise) + NumText(l.fall) + " | " +
              NumText(l.rise - l.fall) + NumText(l.moves) + " | " + NumText(l.sweepRises) + " | " +
              NumText(l.sweepFalls);
}

// The level folded into a..z (the level keeps the folded value);
// a new letter joins WSBLetters.
void Letter(Mind& ai, Loop& l) {
  std::int32_t& level = l.level;
  if (level >= 151 && level <= 176) level -= 54;
  if (level >= 124 && level <= 149) level -= 27;
  if (level >= 1 && level <= 26) level += 96;
  if (level >= 28 && level <= 53) level += 69;
  if (level >= 55 && level <= 80) level += 42;
  if (level < 'a' || level > 'z') return;
  std::string& letters = ai.senses.WSBLetters;
  const char letter = static_cast<char>(level);
  if (letters.find(letter) == std::string::npos && letters.size() < kLetterMax) letters += letter;
}

// A change of the average counts into the sweep and, in the
// average-code mode, is looked up.
void AverageChange(Mind& ai, Loop& l) {
  Senses& se = ai.senses;
  if (se.WSBAverage == se.WSBLastAverage) return;
  if (se.WSBAverage > se.WSBLastAverage) l.sweepRises += se.WSBAverage - se.WSBLastAverage;
  if (se.WSBAverage < se.WSBLastAverage) l.sweepFalls += se.WSBLastAverage - se.WSBAverage;
  if (se.WSBCodeMode == 1) {
    CodeWord(ai, l, "wsb_r_" + common::BareNum(se.WSBAverage), "WSBSub01_2");
    se.WSBWords.clear();
  }
  se.WSBLastAverage = se.WSBAverage;
}

// In the letters-and-words mode the letters, once enough, are
// looked up; what they stand for is collected into the next WSBText.
void LettersAndWords(Mind& ai, Loop& l) {
  Senses& se = ai.senses;
  if (se.WSBCodeMode != 3) return;
  // No letters, nothing to look up (only a negative threshold would ask).
  const auto letters = static_cast<std::int32_t>(se.WSBLetters.size());
  if (letters == 0 || (letters <= l.rise && letters <= l.letterThreshold)) return;
  std::string found;
  if (LookUp(ai, se.WSBLetters, "WSBSub01_3", found)) {
    se.WSBLetters = found;
  } else {
    if (l.unknownLetters.size() > kLetterMax) l.unknownLetters.clear();
    l.unknownLetters = common::Cut(l.unknownLetters + se.WSBLetters + " ", common::kTextMax);
    WSBStatus(ai, l, l.numbers.empty() ? l.unknownLetters : l.numbers);
    se.WSBLetters.clear();
  }
  if (ai.shell.RQSlider[30] > 0 && !se.WSBLetters.empty()) {
    se.WSBWords = common::Cut(se.WSBWords + se.WSBLetters + " ", common::kTextMax);
    ++l.wordCount;
    WSBStatus(ai, l, l.numbers.empty() ? se.WSBWords : l.numbers);
  }
  const bool complete =
      (l.wordsPerText == 0 && static_cast<std::int32_t>(se.WSBWords.size()) > se.WSBAverage / 3) ||
      (l.wordsPerText != 0 && l.wordCount >= l.wordsPerText) || se.WSBWords.size() > kWordsMax;
  if (complete) {
    l.wordCount = 0;
    se.WSBText = se.WSBWords;
    se.WSBWords.clear();
  }
  se.WSBLetters.clear();
}

// The present, and the wait for the next frame: the screen shows a
// frame at most every kWSBFrameMs, and the loop samples once per frame.
void Present(Mind& ai, Loop& l) {
  l.frameRate = PresentDXScreen(ai);
  const std::int64_t since = ai.os.clock.Ticks() - l.lastFrame;
  if (since >= 0 && since < kWSBFrameMs) ai.os.clock.Sleep(static_cast<int>(kWSBFrameMs - since));
  l.lastFrame = ai.os.clock.Ticks();
}

}  // namespace

void WSBMode(Mind& ai) {
  Senses& se = ai.senses;
  se.WSBCodeMode = 3;
  se.WSBUseInput1 = 0;
  plat::Hold hold(ai.BDHold);
  ReadCellOrEmpty(ai, kSettingsCell);
  const CellRecord& c = ai.bd.NNExpandedFields;
  if (c.Translation1 == 1) se.WSBCodeMode = 1;
  if (c.Translation1 == 2) se.WSBCodeMode = 4;
  if (c.Translation2 == 1) se.WSBUseInput1 = 1;
}

void NewWSBWord(Mind& ai) {
  plat::Hold hold(ai.BDHold);
  BrainDb& bd = ai.bd;
  CellRecord& c = bd.NNExpandedFields;
  ReadCellOrEmpty(ai, 1);
  const std::int32_t last = c.Node01ToCell;
  const std::int32_t zoneEnd = c.Node02ToCell;
  ReadCellOrEmpty(ai, kSettingsCell);
  std::int32_t start = common::RoundToInt32(common::TextToNumber(c.Translation7.View()));
  if (start > last - 2) start = zoneEnd;
  if (start < zoneEnd) start = zoneEnd;
  // A brain never sorted has no zone ends: the scan starts at the words.
  start = std::max(start, kFirstWordCell);

  const std::string word = bd.PutInTFFields.Text[2];
  std::int32_t cell = start;
  bool stored = false;
  for (; cell <= last; ++cell) {
    if (!ReadCell(ai, cell)) continue;
    if (!common::Contains(c.WeightsMiscVar02.View(), "<f:") || c.Translation4 >= 30) continue;
    PutInTFFieldsRecord& put = bd.PutInTFFields;
    put = PutInTFFieldsRecord{};
    put.Text[2] = word;
    put.Text[3] = c.Translation6.Str();
    const std::int32_t mode = ai.senses.WSBCodeMode;
    put.Entry[4] = mode == 1 ? 119 : mode == 4 ? 121 : 120;
    PutInTF(ai);
    stored = true;
    break;
  }
  // Without a cell to take the word from nothing is added: the next
  // PutInTF must make its own look-up again.
  if (!stored) bd.IsItInTF = 0;
  ReadCellOrEmpty(ai, kSettingsCell);
  c.Translation7 = common::NumText(cell + 1);
  WriteCell(ai, kSettingsCell);
}

void WSBSub01(Mind& ai) {
  Senses& se = ai.senses;
  Loop& l = se.WSBLoop;
  l = Loop{};
  l.lastFrame = ai.os.clock.Ticks();
  while (true) {
    ReadSettings(ai, l);
    do {
      Sample(ai, l);
      Statistics(ai, l);
      Sweep(ai, l);
      Chart(ai, l);
      Numbers(ai, l);
      Letter(ai, l);
      AverageChange(ai, l);
      LettersAndWords(ai, l);
      ai.os.ui.PumpMessages();
      if (Closing(ai)) return;
      if (!DXOn(ai)) se.WSBState = 2;
      Present(ai, l);
      if (ai.shell.LearnSwitch[3] == 0) se.WSBState = 2;
    } while (se.WSBState != 2);
    // The pause, until an input (or the switch) starts the sampling again.
    if (On(l, 8)) se.WSBState = 0;
    if (!DXOn(ai)) se.WSBClose = 1;
    do {
      ai.os.ui.WaitEvents(kPauseWaitMs);
    } while (se.WSBState != 0 && !Closing(ai));
    if (Closing(ai)) return;
  }
}

void OpenWSB(Mind& ai) {
  Senses& se = ai.senses;
  if (!DXOn(ai) || ai.shell.LearnSwitch[3] != 1) return;
  // Applying the settings while the loop runs would open a second loop
  // inside the first.
  if (se.WSBRunning == 1) {
    Trace(ai, "OpenWSB...already open");
    return;
  }
  se.WSBRunning = 1;
  se.WSBOpen = 1;
  se.WSBClose = 0;
  Scrole(ai, "WSB:        opening Zudod Ivavu Dizoze window ");
  WSBSub01(ai);
  do {
    ai.os.ui.WaitEvents(kPauseWaitMs);
  } while (!Closing(ai));
  Scrole(ai, "WSB:        closing Zudod Ivavu Dizoze window ");
  se.WSBOpen = 0;
  se.WSBRunning = 0;
}
