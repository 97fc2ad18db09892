// DT learning: the user corrected the last DT reply in the output box. The
// cells that produced that reply are re-pointed at the words of the corrected
// text, each gets the pair (the code it received, the output code wanted) in
// its training file "weights\<cell>.nnt", and is retrained.
//
// Cell numbers are compared as whole numbers: a list held as text would take
// cell 12 as listed once cell 123 is, and a link of 0 as one of the reply's
// cells whenever one of their numbers holds a 0.
#include <algorithm>
#include <array>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "common/common.h"
#include "engine/engine.h"
#include "generators/generators.h"
#include "log/log.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"

namespace {

constexpr std::int32_t kFallBackCell = 1508;
constexpr size_t kPairLength = 19;
constexpr const char* kNoPair = "000000000:000000000";
constexpr const char* kListFile = "TempDT.txt";
constexpr const char* kCopyFile = "TempDTTraining.nnt";

std::string Num(long long n) { return common::NumText(n); }

std::string StartFile(const Mind& ai, const std::string& name) { return common::StartPath(ai.StartFolder, name); }

// The code the last DT reply gave its cells: nine "0" and "1" digits. Before
// any DT reply (the first input, or the DT slider at 0) there is none, and a
// pair made without it would not be a training pair.
bool HasReplyCode(const std::string& code) {
  return code.size() == 9 && code.find_first_not_of("01") == std::string::npos;
}

bool Readable(const std::string& path) {
  common::TextFile file;
  return common::FolderExists(path) ? false : file.Open(path, "r");
}

std::string TrainingPath(const Mind& ai, std::int32_t cell) {
  return StartFile(ai, "weights\\" + common::BareNum(cell) + ".nnt");
}

// The corrected reply's word cells: new cell q, 0 past the list.
struct NewCells {
  CountedCells<300>& list;
  std::int32_t At(int q) const { return q >= 1 && q < static_cast<int>(list.Entry.size()) ? list.Entry[q] : 0; }
  void Set(int q, std::int32_t cell) {
    if (q >= 1 && q < static_cast<int>(list.Entry.size())) list.Entry[q] = cell;
  }
  // The position stops one past the end of the list.
  static void Next(int& q) { q = std::min(q + 1, 300 + 1); }
};

// One run's working values.
struct Run {
  std::set<std::int32_t> outputCells;  // the non-zero DTNodeCells entries
  std::set<std::int32_t> listed;       // cells already in "TempDT.txt"
  std::string wanted = "000000000";    // W: its "1" digits accumulate
  int q = 1;
};

void TraceRunStart(Mind& ai, const CountedCells<300>& previous) {
  const Generators& g = ai.gen;
  std::string used, output, before, now;
  for (int p = 1; p <= g.DTCount; ++p)
    if (g.DTLearningEntries[static_cast<size_t>(p)] != 0) used += Num(g.DTLearningEntries[static_cast<size_t>(p)]);
  for (size_t j = 1; j < g.DTNodeCells.size(); ++j)
    if (g.DTNodeCells[j] != 0) output += Num(g.DTNodeCells[j]);
  for (int i = 1; i <= previous.Count; ++i) before += Num(previous.Entry[i]);
  const CountedCells<300>& list = ai.engine.InputCellList;
  for (int i = 1; i <= list.Count; ++i) now += "*" + Num(list.Entry[i]) + "*";
  Trace(ai, "DT Learning...original INPUT cell numbers: " + before);
  Trace(ai, "DT Learning...original OUTPUT cell numbers: " + output);
  Trace(ai, "DT Learning...cells used for output: " + used);
  Trace(ai, "DT Learning...new input word numbers " + now);
}

// The used cell at position p, an empty entry taking the fall-back word
// (once) or else cell 1508.
std::int32_t UsedCell(Mind& ai, int p) {
  Generators& g = ai.gen;
  std::int32_t& entry = g.DTLearningEntries[static_cast<size_t>(p)];
  std::int32_t& fallBack = ai.engine.LastInputWordCell;
  if (entry != 0) {
    Trace(ai, "DTLearningEntries[DTLInt01] =" + Num(entry) + ", DTLInt01 =" + Num(p));
  } else if (fallBack != 0) {
    entry = fallBack;
    Trace(ai, "DTLearningEntries[DTLInt01] = FallBackNNEWord =" + Num(entry) + ", DTLInt01 =" + Num(p));
  } else {
    entry = kFallBackCell;
    Trace(ai, "DTLearningEntries[DTLInt01] = 0 changed to: 1508, DTLInt01 =" + Num(p));
  }
  fallBack = 0;
  return entry;
}

void ListCell(Mind& ai, Run& run, std::int32_t cell) {
  if (run.listed.count(cell) != 0) return;
  run.listed.insert(cell);
  if (!common::WriteLines(StartFile(ai, kListFile), {common::BareNum(cell)}, "a"))
    Trace(ai, "DT Learning...can't write to: " + StartFile(ai, kListFile));
}

// Re-links the nodes whose cell was one of the reply's, then gives free nodes
// the remaining new words.
void Relink(Mind& ai, Run& run, std::array<std::int32_t, 10>& links) {
  NewCells fresh{ai.engine.InputCellList};
  const std::int32_t newCount = ai.engine.InputCellList.Count;
  const std::set<std::int32_t> before(links.begin() + 1, links.end());
  for (int k = 1; k <= 9; ++k) {
    if (links[k] == 0 || run.outputCells.count(links[k]) == 0) {
      Trace(ai, "DT Learning...word not in original output ");
      continue;
    }
    if (fresh.At(run.q) == 0) fresh.Set(run.q, links[k]);
    if (fresh.At(run.q) != 0) links[k] = fresh.At(run.q);
    if (links[k] != 0) run.wanted[static_cast<size_t>(k - 1)] = '1';
    NewCells::Next(run.q);
  }
  if (run.q >= newCount) return;
  for (int k = 1; k <= 9; ++k) {
    if (links[k] != 0) {
      Trace(ai, "DT Learning at 0...word rejected cos repeat ");
      continue;
    }
    const std::int32_t word = fresh.At(run.q);
    if (word == 0) {
      Trace(ai, "DT Learning at 0...word rejected cos new word = 0 ");
    } else if (before.count(word) == 0) {
      links[k] = word;
      Trace(ai, std::string("DT Learning ") + "cell at 0, changing to: " + Num(word));
      run.wanted[static_cast<size_t>(k - 1)] = '1';
      NewCells::Next(run.q);
    } else {
      Trace(ai, "DT Learning at 0...word rejected word already in NNE ");
    }
  }
}

// The training file with the new pair in place of any pair of the same input
// code, malformed lines dropped. It is made from a copy and replaced whole:
// when the copy can't be made or read, or the new file can't be written, the
// file stays as it was.
void RewriteTrainingFile(Mind& ai, std::int32_t cell, const std::string& pair) {
  const std::string path = TrainingPath(ai, cell);
  if (!Readable(path)) {
    Scrole(ai, "DT:         creating new file: " + path);
    common::MakeFolder(StartFile(ai, "weights"));
    WriteOutcome(ai, WriteKind::TrainingFile, WriteTrainingFile(ai, path, std::string(kNoPair) + "\r\n"),
                 "Can't create new file file: " + path, "Stop");
  }
  const std::string copy = StartFile(ai, kCopyFile);
  std::error_code ec;
  std::filesystem::remove(copy, ec);
  std::string bytes;
  std::vector<std::string> lines;
  if (!common::ReadFileBytes(path, bytes) || !common::WriteFileBytes(copy, bytes) ||
      !common::ReadLines(copy, lines)) {
    ShowMessage(ai, "Can't read file: " + path, "Stop");
    return;
  }
  const std::string& code = ai.gen.DTInputCode;
  Trace(ai, "DT Learning...new file...DTLStr10: " + common::BareNum(cell));
  Trace(ai, "DT Learning...DTInputCode: " + code);
  if (lines.empty()) lines.emplace_back();
  std::string text;
  for (const std::string& line : lines) {
    if (common::Contains(line, code + ":")) continue;
    if (line.size() == kPairLength) {
      text += line + "\r\n";
    } else {
      Trace(ai, "DT Learning...data error removed: " + line);
    }
  }
  text += pair + "\r\n";
  WriteOutcome(ai, WriteKind::TrainingFile, WriteTrainingFile(ai, path, text),
               "Can't write to file: " + StartFile(ai, "weights\\" + common::BareNum(cell)), "Stop");
}

void FocusInput(Mind& ai) {
  const plat::WindowId w = ai.shell.AiWin;
  if (w != 0 && ai.os.ui.ControlExists(w, aiwin::kInputBox)) ai.os.ui.Focus(w, aiwin::kInputBox);
}

// Steps for the used cell at position p.
void LearnCell(Mind& ai, Run& run, int p) {
  const std::int32_t cell = UsedCell(ai, p);
  ListCell(ai, run, cell);
  CellRecord record;
  std::array<std::int32_t, 10> links{};
  {
    plat::Hold hold(ai.BDHold);
    ReadCell(ai, cell);
    record = ai.bd.NNExpandedFields;
  }
  for (int k = 1; k <= 9; ++k) links[k] = record.NodeToCell(k);
  Relink(ai, run, links);
  for (int k = 1; k <= 9; ++k) record.NodeToCell(k) = links[k];

  const std::string pair = ai.gen.DTInputCode + ":" + run.wanted;
  Trace(ai, "DT Learning...new NNE training data: " + pair);
  Trace(ai, "DT Learning...DTLStr08: " + TrainingPath(ai, cell));
  RewriteTrainingFile(ai, cell, pair);

  record.WeightsFile = common::BareNum(cell) + ".nnt";
  if (common::Contains(record.WeightsMiscVar04.View(), "<dtlno>")) return;
  plat::Hold hold(ai.BDHold);
  ai.bd.NNExpandedFields = record;
  WriteCell(ai, cell);
}

}  // namespace

void DTLearning(Mind& ai) {
  Engine& en = ai.engine;
  Shell& sh = ai.shell;
  Generators& g = ai.gen;
  if (!HasReplyCode(g.DTInputCode)) {
    sh.OutputEdited = 0;
    Scrole(ai, "DT:         no DT reply to learn from, nothing was learned");
    FocusInput(ai);
    return;
  }
  const CountedCells<300> previous = en.InputCellList;
  en.InputCellList = CountedCells<300>{};

  en.AiInput = sh.AiWin != 0 && ai.os.ui.ControlExists(sh.AiWin, aiwin::kOutputBox)
                   ? ai.os.ui.Text(sh.AiWin, aiwin::kOutputBox)
                   : std::string();
  InputFiltre(ai);
  DisectInput(ai);
  sh.OutputEdited = 0;
  TraceRunStart(ai, previous);

  std::error_code ec;
  std::filesystem::remove(StartFile(ai, kListFile), ec);
  Run run;
  for (size_t j = 1; j < g.DTNodeCells.size(); ++j)
    if (g.DTNodeCells[j] != 0) run.outputCells.insert(g.DTNodeCells[j]);
  const int newCount = std::min<int>(en.InputCellList.Count, static_cast<int>(g.DTLearningEntries.size()) - 1);
  for (int p = 1; p <= newCount; ++p) LearnCell(ai, run, p);

  DTTrain(ai);
  FocusInput(ai);
}

void DTTrain(Mind& ai) {
  Cells& c = ai.cells;
  StatusText(ai, "Training Neural Network...");
  std::vector<std::string> lines;
  if (common::ReadLines(StartFile(ai, kListFile), lines)) {
    for (const std::string& line : lines) {
      const std::int32_t cell = common::RoundToInt32(common::TextToNumber(line));
      if (cell == 0) continue;
      std::string name;
      {
        plat::Hold hold(ai.BDHold);
        if (!ReadCell(ai, cell)) continue;
        name = ai.bd.NNExpandedFields.WeightsFile.Str();
      }
      c.NNTrainFile = common::Left(name, name.size() >= 3 ? name.size() - 3 : 0) + "nnt";
      ai.bd.BrainEditorCell = cell;
      NNTrain(ai);
      plat::Hold hold(ai.BDHold);
      // The training may have read other cells: the weights go into this one.
      ReadCell(ai, cell);
      ai.kw.SendToCreateAReply02 = name;
      NNWeightsToCell(ai);
      WriteCell(ai, cell);
    }
  }
  if (c.NNWin != 0 && ai.os.ui.WindowExists(c.NNWin)) ai.os.ui.Show(c.NNWin, plat::ShowMode::Hide);
}
