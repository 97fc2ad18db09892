// The changes made audible: a beep from the last keyword's arguments, up to
// seven tones from the input codes of cells 1000 to 2000 (30 Hz for each unit
// of the code), and one tone per cell number of the change file.
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "cells/internal.h"
#include "common/common.h"
#include "log/log.h"
#include "mind/mind.h"
#include "platform/sound.h"
#include "toolbelt/toolbelt.h"

using namespace cells;

namespace {

constexpr std::int32_t kFirstToneCell = 1000;
constexpr std::int32_t kLastToneCell = 2000;
constexpr std::int32_t kLastStart = 1993;
constexpr int kToneMs = 98;
constexpr int kNewTones = 7;

// The first tone takes its numbers from the last keyword's fields: held to
// what a beep can play; the thread waits with the locks let go.
void Tone(Mind& ai, std::int32_t hz, std::int32_t ms) {
  int length = ms;
  if (plat::BoundTone(hz, length)) WithLocksLetGo(ai, [&] { ai.os.sound.Beep(hz, length); });
}

}  // namespace

void BeepAudio(Mind& ai) {
  Cells& c = ai.cells;
  Tone(ai, common::RoundToInt32(common::TextToNumber(ai.kw.SendToCreateAReply02)),
       common::RoundToInt32(common::TextToNumber(ai.kw.KeywordF10)));
  if (c.BeepStart < kFirstToneCell || c.BeepStart > kLastStart) c.BeepStart = kFirstToneCell;
  {
    plat::Hold hold(ai.BDHold);
    int played = 0;
    std::int32_t a = 0, b = 0;
    for (std::int32_t j = c.BeepStart; j <= kLastToneCell; ++j) {
      if (!ReadCell(ai, j)) continue;
      const std::int32_t v = Convert9bitBase2ToB10(Buffer(ai).InputCode.Str().c_str());
      if (v <= 1) continue;
      const std::int32_t f = v * 30;
      if (f != a && f != b) {
        c.BeepStart = j;
        if (played == kNewTones) break;
        Tone(ai, f, kToneMs);
        ++played;
      }
      a = b;
      b = f;
    }
    // The last cell read keeps no input code in the buffer; nothing is written.
    Buffer(ai).InputCode = "";
  }
  Tone(ai, 111, 196);
  BeepCCNewFile(ai);
}

void BeepCCNewFile(Mind& ai) {
  const std::string name = ai.cells.NNEEventsOn == 1 ? "NNECCNewFile.txt" : "weights\\6PMatrix.txt";
  const std::string path = common::StartPath(ai.StartFolder, name);
  std::vector<std::string> lines;
  if (!CanReadFile(path) || !common::ReadLines(path, lines)) return;
  for (const std::string& line : lines) {
    std::int32_t v = WholeNumber(line);
    for (int k = 0; k < 6 && v > 1010; ++k) v -= 1000;
    if (3 * v > 30) Tone(ai, 3 * v, kToneMs);
  }
}
