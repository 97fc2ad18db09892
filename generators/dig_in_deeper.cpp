// Dig In Deeper (output kind 21): walks the node links from a start cell,
// level by level, towards the cell of each input word; a chain that reaches
// it gives the words of its cells, and the longest such text is the reply.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "common/common.h"
#include "engine/engine.h"
#include "generators/generators.h"
#include "log/log.h"
#include "mind/mind.h"

namespace {

using common::Contains;
using common::NumText;

constexpr int kDidSlot = 21;
constexpr int kLevels = 299;
constexpr int kClimbLimit = 295;
constexpr int kWalkDepth = 49;
constexpr int kPassLimit = 150;
constexpr size_t kWordsMax = 84;
constexpr size_t kWordMax = 30;
constexpr size_t kLinesMax = 56;

struct Level {
  std::int32_t cell = 0;
  std::int32_t node = 0;
  std::array<std::int32_t, 10> links{};
};

struct Walk {
  std::int32_t last = 0;
  std::int32_t start = 0;
  std::int32_t end = 0;
  int depth = 1;
  std::vector<Level> levels = std::vector<Level>(kLevels + 1);
  std::string words;
  bool go = true;
  int passes = 0;
  int error = 0;

  // Cells up to and including the last cell are read.
  bool Readable(std::int32_t n) const { return n >= 1 && n <= last; }
};

CellRecord& Buf(Mind& ai) { return ai.bd.NNExpandedFields; }

// The word of the cell in the record buffer, when it passes the test.
void WordTest(Mind& ai, Walk& w, bool lengthLimit) {
  const CellRecord& c = Buf(ai);
  const std::string word = c.Translation6.Str();
  if (word.empty() || Contains(w.words, word) || FilterWordType(ai, c.Translation4) != 0) return;
  if (w.words.size() >= kWordsMax || (lengthLimit && word.size() >= kWordMax)) return;
  w.words = common::Cut(w.words + word + " ", common::kTextMax);
  Trace(ai, "NNExpandedFields.Translation6: " + word);
}

// The words of the chain's levels and of the end cell; variant B skips
// numbers on the levels and takes a long end word.
void Collect(Mind& ai, Walk& w, bool variantB) {
  for (int d = 1; d <= w.depth; ++d) {
    if (w.levels[d].cell <= w.last) continue;
    w.levels[d].cell = 0;
    w.error = 3;
  }
  for (int d = 1; d <= w.depth; ++d) {
    const Level& level = w.levels[d];
    Trace(ai, std::string(variantB ? "part 2 cell:" : "part 1 cell:") + NumText(level.cell) +
                  ", cell node number:" + NumText(level.node));
    if (!w.Readable(level.cell)) {
      w.error = 3;
      continue;
    }
    ReadCell(ai, level.cell);
    if (variantB && common::TextToNumber(Buf(ai).Translation6.View()) != 0) continue;
    WordTest(ai, w, true);
  }
  if (variantB) Trace(ai, "DIDWords_1: " + w.words);
  if (w.Readable(w.end)) {
    ReadCell(ai, w.end);
    WordTest(ai, w, !variantB);
  }
  if (variantB) {
    Trace(ai, "DIDErrorCode:" + NumText(w.error) + ", DIDWords_2: " + w.words);
  } else {
    Trace(ai, "DIDWords: " + w.words);
  }
}

// Takes the next link of the level to descend into, or marks it used up.
void Advance(Mind& ai, Walk& w) {
  Level& level = w.levels[w.depth];
  while (level.node < 9) {
    if (level.node >= 1 && level.node <= 8) {
      const std::int32_t link = level.links[++level.node];
      if (link > w.last) Trace(ai, "SUNC ELSE DIDStartCell overload" + NumText(link));
      if (link == 0 || !w.Readable(link)) continue;
      w.start = link;
      if (w.depth < kLevels) ++w.depth;
      w.levels[w.depth].cell = link;
      w.passes = 0;
      Trace(ai, "DID depth increase now:" + NumText(w.depth));
      return;
    }
    break;
  }
  if (level.node >= 1 && level.node <= 8) return;
  level.node = 9;
  level.cell = 2;
  if (w.start > w.last) w.error = 1;
  if (level.links[9] > w.last) w.error = 4;
}

void Pass(Mind& ai, Walk& w) {
  Level& level = w.levels[w.depth];
  if (w.Readable(w.start)) {
    ReadCell(ai, w.start);
  } else {
    w.error = 1;
  }
  for (int k = 1; k <= 9; ++k) level.links[k] = Buf(ai).NodeToCell(k);
  for (int k = 1; k <= 9; ++k)
    if (level.links[k] > w.last) w.error = 4;
  for (int k = 1; k <= 9; ++k) {
    if (level.links[k] != w.end || level.cell == 0) continue;
    Collect(ai, w, false);
    w.go = false;
    break;
  }
  bool collected = false;
  for (int n = 1; n <= 9 && !collected; ++n) {
    const std::int32_t link = level.links[n];
    if (link == 0) continue;
    if (w.Readable(link)) {
      ReadCell(ai, link);
    } else {
      w.error = 4;
    }
    for (int k = 1; k <= 9; ++k) {
      if (Buf(ai).NodeToCell(k) != w.end) continue;
      Collect(ai, w, true);
      collected = true;
      break;
    }
  }
  if (collected) {
    w.go = false;
  } else {
    Advance(ai, w);
  }
  if (w.depth > kWalkDepth) w.go = false;
  if (++w.passes > kPassLimit) {
    w.go = false;
    Trace(ai, "DIDLoopStick timeout");
  }
  ai.os.ui.PumpMessages();
  if (w.start > w.last) {
    w.error = 1;
    Trace(ai, "DIDStartCell overload reset to 0" + NumText(w.start));
    w.start = 0;
    w.words.clear();
    w.go = false;
  }
}

// The links of the current level become new levels; the start cell ends as
// the last of them.
void Climb(Mind& ai, Walk& w) {
  const std::array<std::int32_t, 10> links = w.levels[w.depth].links;
  for (int n = 1; n <= 9; ++n) {
    if (links[n] == 0) continue;
    if (w.depth < kClimbLimit) ++w.depth;
    w.levels[w.depth].node = n;
    w.levels[w.depth].cell = links[n];
    w.start = links[n];
    Trace(ai, "DID move up a level DIDStartCell:" + NumText(w.start));
  }
  Trace(ai, "out of DID loop DIDDepthPos:" + NumText(w.depth));
}

const char* ErrorText(int code) {
  switch (code) {
    case 1: return ", DIDStartCell higher than last entry";
    case 3: return ", DIDPosition higher than last entry";
    default: return ", DIDDepth higher than last entry";
  }
}

}  // namespace

void DID(Mind& ai, std::int32_t firstCell) {
  Engine& en = ai.engine;
  const std::int32_t rq = ai.shell.RQSlider[36];
  if (rq == 0) return;
  plat::Hold hold(ai.BDHold);
  Walk w;
  ReadCell(ai, 1);
  w.last = Buf(ai).Node01ToCell;
  const int count = std::min<int>(en.InputWordCount, 49);
  w.start = firstCell;
  for (int i = 1; i <= count && w.start < 2; ++i)
    if (en.WordCellNumber[i] > 1) w.start = en.WordCellNumber[i];
  if (w.start < 2) return;
  w.levels[1].cell = w.start;
  w.levels[1].node = 1;
  std::vector<std::string> lines;
  bool full = false;
  for (int c = 1; c <= count && !full; ++c) {
    for (int i = 1; i <= count; ++i) {
      const std::int32_t cell = en.WordCellNumber[i];
      if (cell > 2 && cell <= w.last) w.end = cell;
      Trace(ai, "DIDStartCell:" + NumText(w.start) + ", DIDEndCell:" + NumText(w.end));
      // Without an end cell every empty link would count as reaching it.
      if (w.end != 0) {
        do Pass(ai, w);
        while (w.go);
      }
      Climb(ai, w);
      if (w.words.size() > kWordsMax) {
        full = true;
        break;
      }
    }
    if (en.WordCellNumber[c] > 1) w.start = en.WordCellNumber[c];
    if (!w.words.empty()) {
      if (lines.size() < kLinesMax) {
        lines.push_back(w.words);
        Trace(ai, "DIDWords_3:" + w.words);
      } else {
        lines.back() = w.words;
        Trace(ai, "DIDOutputsCount MAXED out at 56...DIDWords:" + w.words);
      }
    }
    w.words.clear();
  }
  Trace(ai, "EXIT DID loop DIDInt08 ");
  std::string reply;
  for (const std::string& line : lines) {
    Trace(ai, "DIDWords_4:" + line);
    if (line.size() > reply.size()) reply = line;
  }
  if (!common::Trim(reply).empty()) {
    en.OutPutFiltre[kDidSlot] = reply;
    en.OutPutRQ[kDidSlot] = rq;
    Scrole(ai, "DID: RQ:" + NumText(rq) + "  " + reply);
  } else {
    en.NoOutputList += "DID ";
  }
  if (w.error != 0) Scrole(ai, "DID:        error:" + NumText(w.error) + ErrorText(w.error));
}
