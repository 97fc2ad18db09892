// The 6P association: from the word cells of the input it follows node links
// 1 to 6 from one input word towards the next, up to seven cells deep, and
// offers the words of the cells it reached as a reply (output kind 14). The
// six state texts of cell 920 and, for two-word inputs, the word one node 6
// link away are further candidates; the input's noun and verb choose.
//
// The search keeps its set of visited cells as the number texts it appends to
// ToPrint, so "is visited" is a text search: cell 200 counts as visited once
// cell 2005 is. It lets window messages run after every node and attempt; the
// OK button sets NNE6PDone, which ends it.
#include <algorithm>
#include <array>
#include <string>

#include "braindb/braindb.h"
#include "common/common.h"
#include "generators/generators.h"
#include "keywords/keywords.h"
#include "log/log.h"
#include "mind/mind.h"

namespace {

constexpr std::int32_t kStateCell = 920;
constexpr int kSlot = 14;
constexpr int kOutputSlots = 98;
constexpr int kPathLength = 99;
constexpr size_t kVisitedTextLimit = 200;
constexpr int kLastAttempt = 21;
// Digits 7 to 9 of an input code: the group that counts for node weight k.
constexpr const char* kWeightGroups[] = {"", "100", "010", "110", "001", "101", "011"};
// Word types never used as output words.
constexpr std::int32_t kExcludedTypes[] = {32,  40,  42,  43,  50,  51,  60,  61,  71,  72,  73,  96,  118, 119,
                                           120, 124, 125, 126, 127, 131, 132, 133, 134, 135, 136, 137, 138};

// Node links 1 to 6 of a cell, [0] unused.
using Links = std::array<std::int32_t, 7>;

// The links of cell n as the record buffer holds them after reading it (a
// cell past the end leaves the buffer, and so its links, as they were).
Links LinksOf(Mind& ai, std::int32_t n) {
  plat::Hold hold(ai.BDHold);
  ReadCell(ai, n);
  Links links{};
  for (int k = 1; k <= 6; ++k) links[k] = ai.bd.NNExpandedFields.NodeToCell(k);
  return links;
}

// Field 6 of cell n as the record buffer holds it after reading it.
std::string WordOf(Mind& ai, std::int32_t n) {
  plat::Hold hold(ai.BDHold);
  ReadCell(ai, n);
  return ai.bd.NNExpandedFields.Translation6.Str();
}

void AddOutput(Generators& g, const std::string& text) {
  if (++g.NNE6POutputsCount > kOutputSlots) g.NNE6POutputsCount = 1;
  g.NNE6POutputs[g.NNE6POutputsCount] = text;
}

// A state text of cell 920 for the cell in ProcessCellNumber, and the count of
// its node-weight group.
void NNE6PInt7Direct(Mind& ai) {
  Engine& en = ai.engine;
  Generators& g = ai.gen;
  std::array<std::string, 7> state;
  std::string code;
  {
    plat::Hold hold(ai.BDHold);
    ReadCell(ai, kStateCell);
    for (int k = 1; k <= 6; ++k) state[k] = ai.bd.NNExpandedFields.TextField(6 + k).Str();
    ReadCell(ai, ai.cells.ProcessCellNumber);
    code = ai.bd.NNExpandedFields.InputCode.Str();
  }
  // The lowest position holding "0" chooses the state.
  for (int k = 6; k >= 1; --k)
    if (static_cast<size_t>(k) <= code.size() && code[k - 1] == '0') en.ToPrint = state[k];
  const std::string group = common::Mid(code, 7, 3);
  for (int k = 1; k <= 6; ++k)
    if (group == kWeightGroups[k]) ++g.int7[k];
  Trace(ai, "int7direct:" + group);
  if (en.ToPrint.empty()) return;
  AddOutput(g, en.ToPrint);
  en.ToPrint.clear();
  en.ReplyQuality = ai.shell.RQSlider[33] / 3;
}

// Appends the cell to the visited text and the path, unless the text is full
// or already holds its number text.
void Record(Mind& ai, std::int32_t cell) {
  std::string& visited = ai.engine.ToPrint;
  const std::string number = common::NumText(cell);
  if (visited.size() >= kVisitedTextLimit || common::Contains(visited, number)) return;
  visited += number + " ";
  Generators& g = ai.gen;
  if (g.NNE6PPathCount >= kPathLength) return;
  g.NNE6PPath[++g.NNE6PPathCount] = cell;
}

void AppendIfRoom(Mind& ai, const std::string& text) {
  if (ai.engine.ToPrint.size() < kVisitedTextLimit) ai.engine.ToPrint += text;
}

// The last level: only node 1 of the cell is compared with the target.
void LastLevel(Mind& ai) {
  Generators& g = ai.gen;
  const std::int32_t target = g.NNE6PWord2;
  if (LinksOf(ai, g.PCNLevel[7])[1] == target) {
    AppendIfRoom(ai, common::NumText(target) + ", END ");
    g.NNE6PDone = 1;
    Trace(ai, "NNE6PGlug6 Word match");
    return;
  }
  ++g.NNE6PMaxedCount;
  if (!common::Contains(ai.engine.ToPrint, "V_END:")) AppendIfRoom(ai, " V_END: ");
}

// Levels 1 to 6, on PCNLevel[level].
void Level(Mind& ai, int level) {
  Generators& g = ai.gen;
  const std::int32_t target = g.NNE6PWord2;
  const std::int32_t own = g.PCNLevel[level];
  const Links links = LinksOf(ai, own);
  for (int p = 1; p <= 6; ++p) {
    if (links[p] == target || own == target) {
      AppendIfRoom(ai, common::NumText(target) + (level == 1 ? ", END: " : ", END "));
      g.NNE6PDone = 1;
      Trace(ai, "NNE6PGlug" + std::to_string(level < 6 ? level : 5) + " Word match");
      return;
    }
    if (links[p] != 0 && g.NNE6PDone != 1) {
      g.PCNLevel[level + 1] = links[p];
      Record(ai, links[p]);
      if (level < 6) {
        Level(ai, level + 1);
      } else {
        LastLevel(ai);
      }
    }
    if (g.NNE6PDone == 1) return;
    ai.os.ui.PumpMessages();
    if (g.NNE6PDone == 1) return;
  }
}

// The reply of a pair: the words of the first eight cells of the path, each
// once, each followed by a blank.
void PathReply(Mind& ai) {
  Generators& g = ai.gen;
  std::string& reply = ai.engine.ToPrint;
  reply.clear();
  for (int j = 1; j <= 8; ++j) {
    if (g.NNE6PPath[j] <= 1) continue;
    const std::string word = WordOf(ai, g.NNE6PPath[j]);
    if (!word.empty() && !common::Contains(reply, word)) reply += word + " ";
  }
  if (reply.empty()) return;
  AddOutput(g, reply);
  Trace(ai, "NNE6PGotBoth ToPrint: " + reply);
}

// Searches from the cell in ProcessCellNumber to NNE6PWord2, the weighted
// node (MiscNumber) first, in at most 21 attempts.
void NNE6PGotBoth(Mind& ai) {
  Generators& g = ai.gen;
  Engine& en = ai.engine;
  const std::int32_t start = ai.cells.ProcessCellNumber;
  en.ToPrint = common::NumText(start);
  g.NNE6PDone = 0;
  g.NNE6PResetCount = 0;
  g.NNE6PMaxedCount = 0;
  g.NNE6PPath.fill(0);
  g.NNE6PPathCount = 1;
  g.NNE6PPath[1] = start;
  const int weighted = en.MiscNumber;
  for (int attempt = 1;; ++attempt) {
    PassCount(ai);
    const Links links = LinksOf(ai, start);
    const std::int32_t weightedLink = weighted >= 1 && weighted <= 6 ? links[weighted] : 0;
    for (int p = 1; p <= 6 && g.NNE6PDone == 0; ++p) {
      if (links[p] == 0) continue;
      g.PCNLevel[1] = weightedLink != 0 ? weightedLink : links[p];
      Record(ai, g.PCNLevel[1]);
      if (g.NNE6PDone != 1) Level(ai, 1);
      if (g.NNE6PDone == 1) break;
      if (!common::Contains(en.ToPrint, "END:")) {
        en.ToPrint.clear();
        ++g.NNE6PResetCount;
      }
    }
    if (attempt >= kLastAttempt) g.NNE6PDone = 1;
    ai.os.ui.PumpMessages();
    if (g.NNE6PDone == 1) break;
  }
  Trace(ai, "NNE6PGotBoth output:" + en.ToPrint);
  Trace(ai, "Glug to 6 levels maxed out count:" + common::NumText(g.NNE6PMaxedCount));
  Trace(ai, "NNE6PGlug, ToPrint reset no way to word count:" + common::NumText(g.NNE6PResetCount));
  PathReply(ai);
}

// The word one node 6 link from the first word of a two-word input.
std::string OneLevelWord(Mind& ai) {
  const std::int32_t first = ai.gen.InputWordCells[1];
  if (ai.engine.InputWordCount != 2 || first == 0) return "";
  const std::int32_t linked = LinksOf(ai, first)[6];
  return linked > 0 ? WordOf(ai, linked) : "";
}

// Trace of the weights and of the node links between input word cells.
void TraceWeightsAndLinks(Mind& ai, int words) {
  if (ai.log.DebugMode != 1) return;
  Generators& g = ai.gen;
  for (int k = 1; k <= 6; ++k) Trace(ai, "int7:" + common::NumText(g.int7[k]));
  for (int i = 1; i <= words; ++i) {
    const std::int32_t a = g.InputWordCells[i];
    if (a == 0) continue;
    for (int j = 1; j <= words; ++j) {
      const std::int32_t b = g.InputWordCells[j];
      if (b == 0) continue;
      const Links links = LinksOf(ai, b);
      for (int k = 1; k <= 6; ++k)
        if (links[k] == a) Trace(ai, "NNE6PFMisc:node " + std::to_string(k) + " =" + common::NumText(a));
    }
  }
}

// The first cell of a search from input word cell c: its link on the weighted
// node, else its highest-numbered linked node; 0 when it has none.
std::int32_t FirstCellOfPair(Mind& ai, std::int32_t c, std::int32_t& highest, int& weighted) {
  const Links links = LinksOf(ai, c);
  for (int k = 1; k <= 6; ++k) {
    if (ai.gen.int7[k] > highest) {
      highest = ai.gen.int7[k];
      weighted = k;
      ai.engine.MiscNumber = k;
    }
  }
  if (weighted == 0) weighted = 1;
  if (links[weighted] != 0) return links[weighted];
  for (int k = 6; k >= 1; --k)
    if (links[k] != 0) return links[k];
  return 0;
}

void NNE6PFunctions(Mind& ai) {
  Generators& g = ai.gen;
  Engine& en = ai.engine;
  g.NNE6PWord2 = 0;
  for (int i = 1; i <= 100; ++i) g.NNE6POutputs[i].clear();
  en.ToPrint.clear();
  const int words = std::min(en.InputWordCount, 49);
  for (int i = 1; i <= words; ++i) {
    if (g.InputWordCells[i] == 0) continue;
    ai.cells.ProcessCellNumber = g.InputWordCells[i];
    StatusText(ai, "Processing input...NNE6PFunctions...");
    NNE6PInt7Direct(ai);
    en.ToPrint.clear();
  }
  TraceWeightsAndLinks(ai, words);
  const std::string oneLevel = OneLevelWord(ai);

  std::int32_t highest = 0;
  int weighted = 0;
  g.NNE6PWord1 = 0;
  en.MiscNumber = 1;
  // The position after the last word holds 0 and is passed over.
  for (int q = 1; q <= words; ++q) {
    const std::int32_t c = g.InputWordCells[q];
    if (c == 0) continue;
    if (g.NNE6PWord1 == 0) {
      g.NNE6PWord1 = FirstCellOfPair(ai, c, highest, weighted);
      continue;
    }
    g.NNE6PWord2 = c;
    ai.cells.ProcessCellNumber = g.NNE6PWord1;
    g.GotBothWords = {g.NNE6PWord1, c};
    StatusText(ai, "Processing input...NNE6PGotBoth...");
    NNE6PGotBoth(ai);
    g.NNE6PWord1 = c;
  }
  if (en.ToPrint.empty() && !oneLevel.empty()) {
    en.ToPrint = oneLevel;
    AddOutput(g, oneLevel);
  }
  StatusText(ai, "Processing input...NNE6PEnd...");
}

// Step 4 of the reply: the last slot holding the noun, else the first holding
// the verb, else what the association left, else the first non-empty slot.
void ChooseCandidate(Mind& ai) {
  Engine& en = ai.engine;
  Generators& g = ai.gen;
  const std::int32_t slider = ai.shell.RQSlider[33];
  const std::string& noun = en.NounWords[0];
  const std::string& verb = en.VerbWords[0];
  bool chosen = false;
  for (int i = 1; i <= kOutputSlots; ++i) {
    std::string& text = g.NNE6POutputs[i];
    if (text.empty()) continue;
    Trace(ai, "NNE6P outputs: " + text);
    if (common::Contains(text, noun)) {
      en.ToPrint = text;
      chosen = true;
      en.ReplyQuality = slider;
    }
    if (common::Contains(text, verb) && !chosen) {
      en.ToPrint = text;
      chosen = true;
      en.ReplyQuality = slider;
    }
    if (!chosen && en.ToPrint.empty()) {
      en.ToPrint = text;
      en.ReplyQuality = slider / 2;
    }
    text.clear();
  }
}

// Step 7: a candidate of one word must be a word cell.
std::string Offer(Mind& ai) {
  Engine& en = ai.engine;
  en.OutPutFiltre[kSlot].clear();
  en.OutPutRQ[kSlot] = 0;
  const bool accepted = !common::Trim(en.ToPrint).empty() &&
                        (common::Contains(en.ToPrint, " ") || LookInTFFor(ai, en.ToPrint, "6p") == 1);
  if (!accepted) {
    en.ToPrint.clear();
    en.ReplyQuality = 0;
    return "6P:         output rejected ";
  }
  if (en.ReplyQuality == 0) en.ReplyQuality = ai.shell.RQSlider[33] / 2;
  en.OutPutFiltre[kSlot] = en.ToPrint;
  en.OutPutRQ[kSlot] = en.ReplyQuality;
  return "6P:  RQ:" + common::NumText(en.OutPutRQ[kSlot]) + "  " + common::TrimLeft(en.ToPrint);
}

}  // namespace

void NNETF(Mind& ai, std::int32_t wordPosition, std::int32_t wordCell) {
  if (wordPosition >= 1 && wordPosition <= 49) ai.gen.InputWordCells[wordPosition] = wordCell;
  NNETFAddUnique(ai, wordCell);
  ai.bd.TFFoundCellOrZero = 0;
}

void NNETFAddUnique(Mind& ai, std::int32_t cell) {
  if (cell < 1) return;
  CountedCells<96>& list = ai.gen.NNETFCells;
  for (int i = 1; i <= list.Count; ++i)
    if (list.Entry[i] == cell) return;
  if (++list.Count > 95) list.Count = 1;
  list.Entry[list.Count] = cell;
}

CellWord WordAndTypeOf(Mind& ai, std::int32_t n) {
  plat::Hold hold(ai.BDHold);
  ReadCell(ai, n);
  return {ai.bd.NNExpandedFields.Translation6.Str(), ai.bd.NNExpandedFields.Translation4};
}

std::int32_t FilterWordType(Mind& ai, std::int32_t wordType) {
  for (const std::int32_t t : kExcludedTypes)
    if (t == wordType) return 1;
  return common::Contains(ai.gen.FilterTypeList, common::NumText(wordType) + " ") ? 1 : 0;
}

void NNE6Process(Mind& ai) {
  Engine& en = ai.engine;
  if (ai.shell.RQSlider[33] != 0) {
    en.ReplyQuality = 0;
    en.ToPrint.clear();
    ai.gen.NNE6POutputsCount = 0;
    NNE6PFunctions(ai);
    std::string line = "6P:         no output";
    ChooseCandidate(ai);
    if (common::Contains(en.ToPrint, "X/")) en.ToPrint = "word added from TF to NNE";
    ai.gen.NNE6POutputsCount = 0;
    if (!en.ToPrint.empty()) line = Offer(ai);
    if (line == "6P:         no output" || line == "6P:         output rejected ") {
      ai.log.ScroleLine = line;
      en.NoOutputList += "6P ";
    } else {
      Scrole(ai, line);
    }
  }
  en.ToPrint = CheckWordsBigVar(ai, en.ToPrint);
}

void NNE6pWriteMatrixFile(Mind& ai) {
  const CountedCells<96>& list = ai.gen.NNETFCells;
  std::string lines;
  for (int i = 1; i <= list.Count; ++i) lines += common::BareNum(list.Entry[i]) + "\r\n";
  const std::string path = common::StartPath(ai.StartFolder, "weights\\6PMatrix.txt");
  // Remade on every input from the input alone: written over in place, not
  // flushed (a new file renamed over it would cost a wait on the disk at
  // each input).
  common::TextFile out;
  if (!out.Open(path, "rewrite") || !out.Write(lines) || !out.Close()) {
    Trace(ai, "NNE6pWriteMatrixFile...FAIL");
    return;
  }
  for (int i = 1; i <= list.Count; ++i) Trace(ai, "NNE6pWriteMatrixFile...OK");
}
