// The board's inputs: digital inputs 3, 4 and 5 as the input code of cell
// 1176, and the two analogue inputs with their maxima, ten-reading averages,
// process counters, level bars on the main window and the words of a moved
// input.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "common/common.h"
#include "log/log.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "platform/board.h"
#include "senses/senses.h"

namespace {

constexpr std::int32_t kDigitalInCell = 1176;
constexpr int kBlockSize = 10;
// A reading below kLowReading is kept as kLowStored.
constexpr std::int32_t kLowReading = 2;
constexpr std::int32_t kLowStored = 5;

// The full display's bars stand on a base line this far above the bottom
// of the client area, at these left edges, this wide.
constexpr int kFullBarBase = 90;
constexpr int kFullBarLeft1 = 7;
constexpr int kFullBarLeft2 = 16;
constexpr int kFullBarWidth = 6;
// The small display's bars lie along these rows, this high, from this left
// edge; a level above kSmallBarMax is halved (once or twice) to fit.
constexpr int kSmallBarLeft = 6;
constexpr int kSmallBarTop1 = 33;
constexpr int kSmallBarTop2 = 38;
constexpr int kSmallBarHeight = 5;
constexpr std::int32_t kSmallBarMax = 92;

const plat::Rgb kBlack = plat::MakeRgb(0, 0, 0);
const plat::Rgb kOldBar = plat::MakeRgb(255, 0, 0);
const plat::Rgb kGreen = plat::MakeRgb(0, 255, 0);
const plat::Rgb kYellow = plat::MakeRgb(250, 255, 0);
const plat::Rgb kOrange = plat::MakeRgb(250, 155, 0);

// A rectangle with a one-pixel outline around its fill; a negative width or
// height extends it left or upwards from (x, y).
void Box(plat::Image& canvas, int x, int y, int w, int h, plat::Rgb fill) {
  if (w < 0) {
    x += w;
    w = -w;
  }
  if (h < 0) {
    y += h;
    h = -h;
  }
  if (w == 0 || h == 0) return;
  canvas.FillRect(x, y, w, h, kBlack);
  canvas.FillRect(x + 1, y + 1, w - 2, h - 2, fill);
}

// A level folded into the small display's bar: halved while it is above
// kSmallBarMax, at most twice; the colour tells how often.
struct Folded {
  std::int32_t length;
  plat::Rgb colour;
};

Folded Fold(std::int32_t level) {
  if (level <= kSmallBarMax) return {level, kGreen};
  level /= 2;
  if (level <= kSmallBarMax) return {level, kYellow};
  return {level / 2, kOrange};
}

// The main window's drawing surface, sized to its control when it is blank.
bool TakeCanvas(Mind& ai, plat::Image& canvas) {
  const plat::WindowId w = ai.shell.AiWin;
  if (!ControlReady(ai, w, aiwin::kCanvas)) return false;
  canvas = ai.os.ui.GetImage(w, aiwin::kCanvas);
  if (canvas.width == 0) {
    const plat::WindowPlace place = ai.os.ui.ControlPlace(w, aiwin::kCanvas);
    canvas.Resize(place.width, place.height);
  }
  return true;
}

// Full display: the old level in red, then the new one in green, both
// upwards from the base line.
void DrawFullBars(Mind& ai, int clientHeight) {
  plat::Image canvas;
  if (!TakeCanvas(ai, canvas)) return;
  const Senses& se = ai.senses;
  const int base = clientHeight - kFullBarBase;
  Box(canvas, kFullBarLeft1, base, kFullBarWidth, -se.AnalogBar1, kOldBar);
  Box(canvas, kFullBarLeft1, base, kFullBarWidth, -se.AnalogIn1, kGreen);
  Box(canvas, kFullBarLeft2, base, kFullBarWidth, -se.AnalogBar2, kOldBar);
  Box(canvas, kFullBarLeft2, base, kFullBarWidth, -se.AnalogIn2, kGreen);
  ai.os.ui.SetImage(ai.shell.AiWin, aiwin::kCanvas, canvas);
}

// Small display: the old level in red, then the new one folded, along the row.
void DrawSmallBars(Mind& ai) {
  plat::Image canvas;
  if (!TakeCanvas(ai, canvas)) return;
  const Senses& se = ai.senses;
  const Folded one = Fold(se.AnalogIn1);
  const Folded two = Fold(se.AnalogIn2);
  Box(canvas, kSmallBarLeft, kSmallBarTop1, se.AnalogBar1, kSmallBarHeight, kOldBar);
  Box(canvas, kSmallBarLeft, kSmallBarTop1, one.length, kSmallBarHeight, one.colour);
  Box(canvas, kSmallBarLeft, kSmallBarTop2, se.AnalogBar2, kSmallBarHeight, kOldBar);
  Box(canvas, kSmallBarLeft, kSmallBarTop2, two.length, kSmallBarHeight, two.colour);
  ai.os.ui.SetImage(ai.shell.AiWin, aiwin::kCanvas, canvas);
}

void TraceAverages(Mind& ai) {
  const Senses& se = ai.senses;
  const std::string count = "count:" + common::NumText(se.AnalogSampleCount);
  Trace(ai, count + ", average a1:" + common::NumText(se.AnalogAverage1) + ", a1:" + common::NumText(se.AnalogIn1));
  Trace(ai, count + ", average a2:" + common::NumText(se.AnalogAverage2) + ", a2:" + common::NumText(se.AnalogIn2));
}

// The block of ten readings: the reading that ends a block starts the next.
void AddToBlock(Mind& ai) {
  Senses& se = ai.senses;
  ++se.AnalogSampleCount;
  if (se.AnalogSampleCount >= kBlockSize) {
    se.AnalogAverage1 = se.AnalogSum1 / se.AnalogSampleCount;
    se.AnalogAverage2 = se.AnalogSum2 / se.AnalogSampleCount;
    TraceAverages(ai);
    se.AnalogSum1 = se.AnalogIn1;
    se.AnalogSum2 = se.AnalogIn2;
    se.AnalogSampleCount = 0;
    return;
  }
  TraceAverages(ai);
  se.AnalogSum1 += se.AnalogIn1;
  se.AnalogSum2 += se.AnalogIn2;
}

// The word of an input that moved by more than 1 since its bar: "224a1".
void AddMoved(std::string& words, std::int32_t level, std::int32_t bar, const char* input) {
  if (std::abs(level - bar) <= 1) return;
  if (!words.empty()) words += ' ';
  words += common::BareNum(200 + level / 5) + input;
}

}  // namespace

void ReadDigitalInputs(Mind& ai) {
  Senses& se = ai.senses;
  se.DigitalInText.clear();
  for (std::int32_t input = 3; input <= 5; ++input)
    se.DigitalInText += common::BareNum(ai.os.board.ReadDigitalChannel(input));
  {
    plat::Hold hold(ai.BDHold);
    // A cell that can't be read is not written: the buffer holds another.
    if (ReadCell(ai, kDigitalInCell)) {
      ai.bd.NNExpandedFields.InputCode = "000000" + se.DigitalInText;
      WriteCell(ai, kDigitalInCell);
    }
  }
  Trace(ai, "USB K8055 D in: din:" + se.DigitalInText);
  if (se.DigitalInHold == 1) {
    Trace(ai, "USB K8055 D inputs delayed... ");
    return;
  }
  if (se.DigitalInActivate == 1 && se.DigitalInText != "000") {
    ai.cells.ProcessCellNumber = kDigitalInCell;
    NNActivateCell(ai, kDigitalInCell, "RecvIt...DigitalIn");
  }
}

void ReadAnalogInputs(Mind& ai) {
  Senses& se = ai.senses;
  Shell& sh = ai.shell;
  ai.os.board.ReadAllAnalog(se.AnalogIn1, se.AnalogIn2);
  sh.ProcessCounters[157] = se.AnalogIn1;
  sh.ProcessCounters[158] = se.AnalogIn2;
  se.AnalogMax1 = std::max(se.AnalogMax1, se.AnalogIn1);
  se.AnalogMax2 = std::max(se.AnalogMax2, se.AnalogIn2);
  sh.ProcessCounters[159] = se.AnalogAverage1;
  sh.ProcessCounters[160] = se.AnalogAverage2;
  AddToBlock(ai);
  if (se.AnalogIn1 < kLowReading) se.AnalogIn1 = kLowStored;
  if (se.AnalogIn2 < kLowReading) se.AnalogIn2 = kLowStored;
  const bool small = sh.SmallDisplay == 1;
  if (sh.RQSlider[9] == 1) {
    if (small) {
      DrawSmallBars(ai);
      ReadAnalogInputsCrunch(ai);
    } else {
      const int height = ControlReady(ai, sh.AiWin, aiwin::kCanvas) ? ai.os.ui.ClientArea(sh.AiWin).height : 0;
      ReadAnalogInputsCrunch(ai);
      DrawFullBars(ai, height);
    }
  }
  se.AnalogBar1 = small ? std::min(se.AnalogIn1, kSmallBarMax) : se.AnalogIn1;
  se.AnalogBar2 = small ? std::min(se.AnalogIn2, kSmallBarMax) : se.AnalogIn2;
}

void ReadAnalogInputsCrunch(Mind& ai) {
  Senses& se = ai.senses;
  ai.os.board.ReadAllAnalog(se.AnalogIn1, se.AnalogIn2);
  const std::string& word = ai.kw.CreateAReply;
  const bool toInput = word == "analogueinputtoinput";
  if (!toInput && word != "analogueinputtooutput") return;
  std::string words;
  AddMoved(words, se.AnalogIn1, se.AnalogBar1, "a1");
  AddMoved(words, se.AnalogIn2, se.AnalogBar2, "a2");
  if (words.empty()) return;
  if (toInput) {
    QueueInput(ai, words);
    return;
  }
  ai.engine.ToPrint = words;
  ai.engine.ReplyQuality = 3 * ai.shell.RQSlider[17];
}
