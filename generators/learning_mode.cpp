// The learning mode: questions about input words and their answers, and the
// engrams. An input word whose cell has no word type is asked about (cell
// 922's text); the answer becomes its type (a number 1 to 253) or its
// description. For the word the conversation is about an engram cell
// "LM_" + word is kept: node 1 links the word's cell, nodes 2 to 4 are asked
// for (cell 923's texts), and once they are filled the engram is activated
// and its linked words become the "LM2" candidate.
//
// Every step reads the cell it changes right before changing it and writes
// it right after; a write that fails is logged in place of the change.
#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "common/common.h"
#include "generators/generators.h"
#include "log/log.h"
#include "mind/mind.h"

namespace {

using common::NumText;

constexpr int kSlotLM = 16;
constexpr int kSlotLM2 = 19;
constexpr std::int32_t kAskCell = 922;
constexpr std::int32_t kQuestionsCell = 923;
constexpr std::int32_t kFirstWordCell = 2000;
// The answer steps look at this many entries of NNETFCells, FillNodes at
// entries kFillFrom down to 1 for at most kFillMost candidates.
constexpr int kAnswerEntries = 20;
constexpr int kFillFrom = 90;
constexpr int kFillMost = 20;
constexpr const char* kEngramPrefix = "LM_";
constexpr std::int32_t kEngramType = 132;
constexpr const char* kNotFoundReply = "word not found in data base abouting process";

CellRecord& Buffer(Mind& ai) { return ai.bd.NNExpandedFields; }

// The log line for a cell whose change could not be stored.
void LogUnwritten(Mind& ai, std::int32_t cell) {
  Scrole(ai, "LM:         cell" + NumText(cell) + " could not be written");
}

// Writes the buffer as cell n; a failure is logged.
bool WriteBack(Mind& ai, std::int32_t n) {
  if (WriteCell(ai, n)) return true;
  LogUnwritten(ai, n);
  return false;
}

// True when a cell holds the word: after PutInTF, whether the new cell was
// stored.
bool Stored(Mind& ai, const std::string& word) {
  const CellStore& file = ai.bd.BrainDatabaseFile;
  return file.IsOpen() && file.FindWord(common::Cut(word, common::kCellTextMax), 1, file.RecordCount()) != 0;
}

// Stages a new word cell: fields 1 to 3 zero, field 4 the type, field 6 the
// word, field 12 the description, the other texts empty (the staged tag
// program is left as it is).
void StageWord(Mind& ai, const std::string& word, std::int32_t type, const std::string& description) {
  PutInTFFieldsRecord& staged = ai.bd.PutInTFFields;
  for (int k = 1; k <= 3; ++k) staged.Entry[k] = 0;
  staged.Entry[4] = type;
  for (int k = 1; k <= 8; ++k) staged.Text[k].clear();
  staged.Text[2] = word;
  staged.Text[8] = description;
}

// The word (field 6) of cell n; empty for a cell the file does not hold.
std::string WordOf(Mind& ai, std::int32_t n) {
  ReadCellOrEmpty(ai, n);
  return Buffer(ai).Translation6.Str();
}

void ClearQuestion(Mind& ai) {
  ai.gen.LearningQuestion.clear();
  ai.gen.LearningQuestionCell = 0;
}

// A number answer: the asked word's type.
void LearningF4Number(Mind& ai) {
  Generators& g = ai.gen;
  plat::Hold hold(ai.BDHold);
  ai.bd.PutInTFFields.Text[2] = g.LearningQuestion;
  if (LookInTFFor(ai, g.LearningQuestion, "LearningF4Number") != 1) return;
  const std::int32_t cell = ai.bd.TFFoundCell;
  ReadCell(ai, cell);
  Buffer(ai).Translation4 = common::RoundToInt32(common::TextToNumber(ai.engine.RawInput));
  if (WriteBack(ai, cell)) Scrole(ai, "LM:         TF f4 updated with word type number for the word: " + g.LearningQuestion);
  g.LearningQuestion.clear();
}

// The answer to "LMAdd_n2q": one known word becomes node 2 of the engram.
void LMChangeNNENode(Mind& ai) {
  Generators& g = ai.gen;
  if (g.LearningQuestion != "LMAdd_n2q") return;
  const std::string answer = common::Trim(ai.engine.RawInput);
  if (answer.find(' ') != std::string::npos) {
    Scrole(ai, "LM:  ADD:   space in input LM aborting...");
    ClearQuestion(ai);
    return;
  }
  plat::Hold hold(ai.BDHold);
  ai.bd.PutInTFFields.Text[2] = answer;
  if (LookInTFFor(ai, answer, "LMChangeNNENode") != 1) {
    ai.log.ScroleLine = "LM:  ADD:   word not found in TF LM aborting...";
    ai.engine.MiscVar = kNotFoundReply;
    LMSetOutput(ai);
    g.LearningQuestion = answer;
    g.LearningQuestionCell = 0;
    return;
  }
  const std::int32_t found = ai.bd.TFFoundCell;
  const std::int32_t engram = g.LearningQuestionCell;
  if (ReadCell(ai, engram)) {
    Buffer(ai).Node02ToCell = found;
    if (WriteBack(ai, engram))
      Scrole(ai, "LM:  ADD:   Entry:" + NumText(engram) + ", node 2 changed to:" + NumText(found));
  }
  ClearQuestion(ai);
}

// The chain of the answer's words: each of the first 20 input word cells is
// read and handed to `link` with the cell after it; a cell `link` changed is
// written back and marked "+" in the log line.
void LinkAnswerWords(Mind& ai, std::string& line, const std::function<bool(CellRecord&, std::int32_t)>& link) {
  const auto& cells = ai.gen.NNETFCells;
  const int n = std::min<int>(cells.Count, kAnswerEntries);
  for (int e = 1; e <= n; ++e) {
    const std::int32_t cell = cells.Entry[e];
    if (cell == 0) continue;
    const bool written = ReadCell(ai, cell) && link(Buffer(ai), cells.Entry[e + 1]) && WriteBack(ai, cell);
    line += NumText(cell) + (written ? "+" : "");
  }
}

// Node k of the pending engram and the chain of the answer's words through
// node k; node j is never doubled.
void AnswerThroughNode(Mind& ai, int k, int j, const std::string& head) {
  Generators& g = ai.gen;
  if (g.LearningQuestionCell < 1) return;
  std::string line = head;
  {
    plat::Hold hold(ai.BDHold);
    const std::int32_t engram = g.LearningQuestionCell;
    const std::int32_t first = g.NNETFCells.Entry[1];
    if (ReadCell(ai, engram) && first != 0 && Buffer(ai).NodeToCell(k) == 0) {
      Buffer(ai).NodeToCell(k) = first;
      if (WriteBack(ai, engram)) line += NumText(first) + "+";
    }
    LinkAnswerWords(ai, line, [k, j](CellRecord& c, std::int32_t next) {
      if (c.NodeToCell(k) != 0 || next == 0) return false;
      c.NodeToCell(k) = next == c.NodeToCell(j) ? 0 : next;
      return true;
    });
  }
  Scrole(ai, line);
  ClearQuestion(ai);
}

// Fills slot 16 and, when it is not empty, 19 from ToPrint.
void TakeCandidate(Mind& ai, int slot) {
  Engine& en = ai.engine;
  en.OutPutFiltre[slot] = en.ToPrint;
  if (!en.OutPutFiltre[slot].empty()) en.OutPutRQ[slot] = ai.shell.RQSlider[12];
}

// Activates the engram named by the staged word and fills slots 16 and 19.
// False when the engram is not in the TF zone (nothing logged then).
bool LMInTF(Mind& ai) {
  Engine& en = ai.engine;
  Trace(ai, "LearningEngram...LMInTF...");
  std::int32_t engram = 0;
  {
    plat::Hold hold(ai.BDHold);
    const std::string staged = ai.bd.PutInTFFields.Text[2];
    if (LookInTFFor(ai, staged, "LMInTF") != 1) return false;
    engram = ai.bd.TFFoundCell;
  }
  ai.cells.ProcessCellNumber = engram;
  Scrole(ai, "LM:         LM found in TF activating NNE cell:" + NumText(engram));
  NNActivateCell(ai, engram, "LMInTF");
  TakeCandidate(ai, kSlotLM);
  en.ToPrint.clear();
  // The engram itself, not the last cell its tags passed activation on to.
  LMWords(ai, engram);
  TakeCandidate(ai, kSlotLM2);
  return true;
}

// Asks for the first empty node 2, 3 or 4 of the engram in MiscInt, about
// the word in MiscVar.
void LMAskQuestion(Mind& ai) {
  Generators& g = ai.gen;
  Engine& en = ai.engine;
  if (!g.LearningQuestion.empty()) {
    Trace(ai, "LM: LearningData:" + g.LearningQuestion);
    return;
  }
  plat::Hold hold(ai.BDHold);
  const std::int32_t engram = en.MiscInt;
  if (!ReadCell(ai, engram) || Buffer(ai).Node01ToCell == 0) return;
  const CellRecord cell = Buffer(ai);
  int node = 0;
  for (int k = 2; k <= 4 && node == 0; ++k)
    if (cell.NodeToCell(k) == 0) node = k;
  if (node == 0) return;
  // The second word of the node-4 question: the word given for node 2.
  const std::string other = node == 4 && cell.Node02ToCell != 0 ? WordOf(ai, cell.Node02ToCell) : "";
  ReadCellOrEmpty(ai, kQuestionsCell);
  const CellRecord& questions = Buffer(ai);
  std::string& out = en.OutPutFiltre[kSlotLM];
  if (node == 2) {
    out = questions.Translation8 + " " + en.MiscVar;
    g.LearningQuestion = "LMAdd_n2q";
  } else if (node == 3) {
    out = questions.Translation9 + " " + en.MiscVar;
    g.LearningQuestion = "LMAdd_n3q";
  } else {
    out = questions.Translation10 + " " + other + " and " + en.MiscVar;
    g.LearningQuestion = "LMAdd_n4q";
  }
  en.OutPutRQ[kSlotLM] = ai.shell.RQSlider[12];
  g.LearningQuestionCell = engram;
}

enum class Meeting { kNone, kAdd, kMatch };

// One engram cell i of the word W (cell C) met by the scan.
Meeting MeetEngram(Mind& ai, std::int32_t i, const std::string& key, const std::string& word, std::int32_t wordCell) {
  Engine& en = ai.engine;
  en.MiscInt = i;
  NNECleanNodes(ai);
  std::int32_t node1 = 0;
  {
    plat::Hold hold(ai.BDHold);
    if (!ReadCell(ai, i)) return Meeting::kNone;
    node1 = Buffer(ai).Node01ToCell;
    if (node1 == 0) {
      if (Buffer(ai).Node02ToCell != wordCell) Buffer(ai).Node01ToCell = wordCell;
      if (!WriteBack(ai, i)) return Meeting::kAdd;
    }
  }
  if (node1 == 0) {
    Scrole(ai, "LM:  ADD:   Entry:" + NumText(i) + " " + key + ", node 1 changed to:" + NumText(wordCell));
    return Meeting::kAdd;
  }
  if (node1 != wordCell) return Meeting::kNone;
  en.MiscInt = i;
  en.MiscVar = word;
  LMAskQuestion(ai);
  bool logged = false;
  const std::string& question = ai.gen.LearningQuestion;
  if (question == "LMAdd_n7q" || question.empty()) {
    ai.bd.PutInTFFields.Text[2] = key;
    if (en.OutPutFiltre[kSlotLM].empty()) logged = LMInTF(ai);
  }
  if (!logged) Scrole(ai, "LM:  MATCH: ");
  return Meeting::kMatch;
}

// Logs the candidate of a slot that has one.
void LogCandidate(Mind& ai, int slot) {
  const Engine& en = ai.engine;
  if (en.OutPutRQ[slot] > 0)
    Scrole(ai, "LM:  RQ:" + NumText(en.OutPutRQ[slot]) + "  " + common::TrimLeft(en.OutPutFiltre[slot]));
}

}  // namespace

void LMSetOutput(Mind& ai) {
  Engine& en = ai.engine;
  en.OutPutFiltre[kSlotLM] = en.MiscVar;
  en.OutPutRQ[kSlotLM] = ai.shell.RQSlider[12];
  Trace(ai, ai.log.ScroleLine);
  Scrole(ai);
}

void NNECleanNodes(Mind& ai) {
  const std::int32_t n = ai.engine.MiscInt;
  Trace(ai, "NNECleanNodes...cell:" + NumText(n));
  if (n <= 0) return;
  plat::Hold hold(ai.BDHold);
  if (!ReadCell(ai, n)) return;
  CellRecord cell = Buffer(ai);
  std::array<std::int32_t, 10> links{};
  for (int k = 1; k <= 9; ++k) links[k] = cell.NodeToCell(k);
  for (int k = 9; k >= 1; --k) {
    for (int m = k - 1; m >= 1; --m) {
      if (links[k] != 0 && links[k] == links[m]) {
        links[k] = 0;
        Trace(ai, "NNECleanNodes...repeat found setting to 0...");
        Scrole(ai, "LM:         repeat found setting to 0 node:" + NumText(k));
      }
    }
  }
  for (int k = 1; k <= 9; ++k) cell.NodeToCell(k) = links[k];
  Buffer(ai) = cell;
  WriteBack(ai, n);
}

void FillNodes(Mind& ai, std::int32_t cell) {
  const auto& cells = ai.gen.NNETFCells;
  plat::Hold hold(ai.BDHold);
  if (!ReadCell(ai, cell)) return;
  CellRecord& c = Buffer(ai);
  std::array<std::int32_t, 25> candidates{};
  int next = 1;
  for (int e = kFillFrom; e >= 1 && next <= kFillMost; --e) {
    const std::int32_t entry = cells.Entry[e];
    if (entry <= 0) continue;
    bool linked = false;
    for (int k = 1; k <= 9; ++k) linked = linked || c.NodeToCell(k) == entry;
    if (!linked) candidates[next++] = entry;
  }
  int s = 1;
  for (int k = 1; k <= 9; ++k)
    if (c.NodeToCell(k) == 0) c.NodeToCell(k) = candidates[s++];
  if (!WriteBack(ai, cell)) return;
  std::string line = "LM:  FN:    Fill Nodes";
  for (int i = 1; i <= s; ++i) line += NumText(candidates[i]);
  Scrole(ai, line);
}

void LMWords(Mind& ai, std::int32_t cell) {
  FillNodes(ai, cell);
  Trace(ai, "LearningEngram...LMWords...");
  std::string words;
  {
    plat::Hold hold(ai.BDHold);
    // The cell as FillNodes left it.
    std::array<std::int32_t, 10> links{};
    if (ReadCell(ai, cell))
      for (int k = 1; k <= 9; ++k) links[k] = Buffer(ai).NodeToCell(k);
    for (int k = 9; k >= 1; --k) {
      if (links[k] == 0) continue;
      const std::string word = WordOf(ai, links[k]);
      // An empty word occurs in any text.
      if (!word.empty() && !common::Contains(words, word)) words += " " + word;
    }
  }
  ai.engine.ToPrint = words;
}

void LearningPutInTF(Mind& ai) {
  Generators& g = ai.gen;
  const std::string& answer = ai.engine.RawInput;
  PassCount(ai);
  if (common::Contains(g.LearningQuestion, "LMAdd")) {
    LMChangeNNENode(ai);
    const std::string& q = g.LearningQuestion;
    if (q == "LMAdd_n3q" || q == "LMAdd_n4q" || q == "LMAdd_n7q") return;
  }
  if (g.LearningQuestion.empty()) return;
  const double n = common::TextToNumber(answer);
  if (n > 0 && n < 254) {
    LearningF4Number(ai);
    return;
  }
  {
    plat::Hold hold(ai.BDHold);
    ai.bd.PutInTFFields.Text[2] = g.LearningQuestion;
    ai.bd.LookInTFForMode = 0;
    if (LookInTFFor(ai, g.LearningQuestion, "LearningPutInTF") == 1) {
      const std::int32_t cell = ai.bd.TFFoundCell;
      ReadCell(ai, cell);
      if (Buffer(ai).Translation12.Empty()) Buffer(ai).Translation12 = answer;
      WriteBack(ai, cell);
    } else {
      StageWord(ai, g.LearningQuestion, 0, answer);
      PutInTF(ai);
      if (Stored(ai, g.LearningQuestion)) {
        Scrole(ai, "LM:         TF f12 updated with description for the word: " + g.LearningQuestion);
      } else {
        Scrole(ai, "LM:         the word could not be added: " + g.LearningQuestion);
      }
    }
  }
  g.LearningQuestion.clear();
}

void LMAnswerN3q(Mind& ai) { AnswerThroughNode(ai, 3, 4, "LM:  n3q:   "); }

void LMAnswerN4q(Mind& ai) { AnswerThroughNode(ai, 4, 3, "LM:  n4q:   "); }

void LMAnswerN7q(Mind& ai) {
  Generators& g = ai.gen;
  if (g.LearningQuestionCell < 1) return;
  ai.os.ui.PumpMessages();
  std::string line = "LM:  n7q:   ";
  {
    plat::Hold hold(ai.BDHold);
    const std::int32_t engram = g.LearningQuestionCell;
    const std::int32_t first = g.NNETFCells.Entry[1];
    if (first != 0 && ReadCell(ai, engram)) {
      Buffer(ai).Node07ToCell = first;
      if (WriteBack(ai, engram)) line += NumText(first) + "+";
    }
    LinkAnswerWords(ai, line, [](CellRecord& c, std::int32_t next) {
      if (next == 0) return false;
      c.Node07ToCell = next;
      if (c.Node01ToCell == 0) {
        c.Node01ToCell = next;
      } else if (c.Node02ToCell == 0) {
        c.Node02ToCell = next;
      }
      return true;
    });
  }
  Scrole(ai, line);
  ClearQuestion(ai);
}

void LearningAskF12(Mind& ai) {
  Generators& g = ai.gen;
  Engine& en = ai.engine;
  if (!g.LearningQuestion.empty()) return;
  const size_t p = common::InStr(en.SentenceCode, "#");
  if (p == 0 || p >= en.InputWords.size()) return;
  const std::string word = en.InputWords[p];
  {
    plat::Hold hold(ai.BDHold);
    ReadCellOrEmpty(ai, kAskCell);
    en.ToPrint = word + " " + Buffer(ai).Translation8;
  }
  en.ReplyQuality = ai.shell.RQSlider[12];
  g.LearningQuestion = word;
  Scrole(ai, "LM:         TF f12 updated with description for the word: " + word);
}

void LearningEngram(Mind& ai) {
  Generators& g = ai.gen;
  Trace(ai, "LearningEngram...");
  if (ai.shell.LearnSwitch[11] != 1) return;
  std::string word = common::Trim(g.ParameterStates[1]);
  if (word.empty()) {
    word = common::Trim(g.FocusWord);
    if (!g.FocusWord.empty()) Scrole(ai, "LM:         Varable used, FocusWord value: " + g.FocusWord);
  } else {
    Scrole(ai, "LM:         Varable used, ParameterStates[1] value: " + g.ParameterStates[1]);
  }
  const std::string head = "LM:         ";
  std::int32_t wordCell = 0;
  std::string key;
  if (!word.empty()) {
    plat::Hold hold(ai.BDHold);
    ai.bd.PutInTFFields.Text[2] = word;
    key = common::Cut(kEngramPrefix + word, common::kCellTextMax);
    if (LookInTFFor(ai, word, "LearningEngram_2") == 1) wordCell = ai.bd.TFFoundCell;
  }
  if (wordCell == 0) {
    if (!word.empty()) Scrole(ai, head + "Par01: NO " + word + ", ");
  } else {
    Scrole(ai, head + "Par:" + NumText(wordCell));
    // The cells from 2000 to the last whose word is the key, in order: the
    // word index of the database finds them without reading the others.
    Meeting met = Meeting::kNone;
    std::int32_t last = 0;
    {
      plat::Hold hold(ai.BDHold);
      ReadCell(ai, 1);
      last = Buffer(ai).Node01ToCell;
    }
    for (std::int32_t from = kFirstWordCell; met == Meeting::kNone && from <= last;) {
      std::int32_t i = 0;
      {
        plat::Hold hold(ai.BDHold);
        const CellStore& file = ai.bd.BrainDatabaseFile;
        if (file.IsOpen()) i = file.FindWord(key, from, std::min(last, file.RecordCount()));
      }
      if (i == 0) break;
      met = MeetEngram(ai, i, key, word, wordCell);
      from = i + 1;
    }
    if (met == Meeting::kNone) {
      plat::Hold hold(ai.BDHold);
      if (LookInTFFor(ai, key, "LearningEngram") != 1) {
        StageWord(ai, key, kEngramType, "");
        PutInTF(ai);
        if (!Stored(ai, key)) Scrole(ai, head + "the engram could not be added: " + key);
      }
    }
  }
  LogCandidate(ai, kSlotLM);
  LogCandidate(ai, kSlotLM2);
}
