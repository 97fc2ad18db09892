// The second 6P reply: cell numbers are places on a hexagonal grid. The cell
// after the lower cell of the last 6P pair is the centre; the cells after it
// lie in rings of 6, 12, 18, ... cells, and the higher cell's side of its ring
// gives one of six directions. Walking outwards in that direction, one cell a
// ring, the walk takes at most one word of each word type.
#include <array>
#include <string>

#include "braindb/braindb.h"
#include "common/common.h"
#include "generators/generators.h"
#include "log/log.h"
#include "mind/mind.h"

namespace {

constexpr int kMaxRings = 26;
constexpr int kSlot = 14;
constexpr std::int32_t kOutputCell = 1041;
constexpr size_t kOutputLimit = 230;
// Direction texts by direction number; [0] before a direction is set.
constexpr const char* kDirections[] = {"  ", "NW", "SW", "S ", "SE", "NE", "N "};

struct Walk {
  std::string direction = kDirections[0];
  std::string output;        // the reply
  std::string sentenceCode;  // one character per output word
  std::string extra;         // words of types already in the output
};

// The last cell of ring k around centre low + 1.
std::int32_t RingEnd(std::int32_t low, int k) { return low + 1 + 3 * k * (k + 1); }

// The side of ring r that holds `high`, 1 to 6; 0 when it lies on no side
// (the centre, a ring's end, or not above the centre).
int Side(std::int32_t ringEnd, std::int32_t high, int r) {
  const std::int64_t d = static_cast<std::int64_t>(ringEnd) - high;
  for (int m = 1; m <= 6; ++m)
    if (d < static_cast<std::int64_t>(m) * r) return m;
  return 0;
}

void TakeWord(Mind& ai, Walk& walk, std::int32_t cell) {
  const auto [word, type] = WordAndTypeOf(ai, cell);
  if (FilterWordType(ai, type) == 1) return;
  if (word.find_first_of("_-*") != std::string::npos || common::Contains(walk.output, word)) return;
  const std::string code(1, static_cast<char>((type + 35) & 0xFF));
  if (!common::Contains(walk.sentenceCode, code)) {
    walk.output += word + " ";
    walk.sentenceCode += code;
  } else {
    walk.extra += word + " ";
  }
}

// Walks from the centre along the side of ring r that holds `high`.
void WalkOut(Mind& ai, Walk& walk, std::int32_t low, std::int32_t high, int r) {
  const int side = Side(RingEnd(low, r), high, r);
  if (side == 0) return;
  walk.direction = kDirections[side];
  for (int p = 1; p <= r; ++p) {
    TakeWord(ai, walk, RingEnd(low, p) - r * side);
    if (walk.output.size() > kOutputLimit) break;
  }
}

void Report(Mind& ai, const Walk& walk) {
  Engine& en = ai.engine;
  // A walk that met only blank words offers nothing: a blank reply would win.
  if (en.OutPutFiltre[kSlot].empty() && !common::Trim(walk.output).empty()) {
    en.OutPutFiltre[kSlot] = walk.output;
    en.OutPutRQ[kSlot] = ai.shell.RQSlider[33];
  }
  if (!common::TrimRight(walk.output).empty()) {
    Scrole(ai, "6P2: OR: " + walk.direction + " SC: " + walk.sentenceCode + " output: " + walk.output);
    if (!walk.extra.empty()) Scrole(ai, "6P2: EX:    " + walk.extra);
  } else {
    en.NoOutputList += "6P2 ";
  }
  if (walk.output.empty() && walk.extra.empty()) return;
  plat::Hold hold(ai.BDHold);
  ReadCellOrEmpty(ai, kOutputCell);
  ai.bd.NNExpandedFields.Translation7 = walk.output;
  ai.bd.NNExpandedFields.Translation11 = walk.extra;
  if (!WriteCell(ai, kOutputCell)) Scrole(ai, "6P2:        cell 1041 could not be written");
}

}  // namespace

void New6pMethod(Mind& ai) {
  if (ai.shell.RQSlider[33] == 0) return;
  std::int32_t low = 2000, high = 0;
  {
    plat::Hold hold(ai.BDHold);
    ReadCell(ai, 1);
    high = ai.bd.NNExpandedFields.Node01ToCell;
  }
  const auto [g1, g2] = ai.gen.GotBothWords;
  if (g1 < g2 && g1 > 1999) {
    low = g1;
    high = g2;
  } else if (g1 >= g2 && g2 > 1999) {
    low = g2;
    high = g1;
  }
  if (high == 0) high = low + 18;
  if (ai.log.DebugMode == 1) {
    std::string lowWord, highWord;
    {
      plat::Hold hold(ai.BDHold);
      ReadCell(ai, low);
      lowWord = ai.bd.NNExpandedFields.Translation6.Str();
      ReadCell(ai, high);
      highWord = ai.bd.NNExpandedFields.Translation6.Str();
    }
    Trace(ai, "New6pMethod...GotBoth words: " + lowWord + " " + highWord + common::NumText(low) +
                  common::NumText(high));
  }

  Walk walk;
  for (int k = 1; k <= kMaxRings; ++k) {
    if (RingEnd(low, k) > high) {
      WalkOut(ai, walk, low, high, k);
      break;
    }
  }
  Trace(ai, "New6pMethod...direction: " + walk.direction + ", SC: " + walk.sentenceCode + ", output: " + walk.output);
  Report(ai, walk);
}
