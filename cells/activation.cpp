// NNActivateCell: the one way any part of the Ai makes a cell act.
//
// A call runs one pass per cell of a chain: the cell's codes shift, its input
// code goes through its network (or is copied), the output digits go along
// its node links, its cell actions and tags run, and a tag may name the next
// cell. There is one record buffer for the whole program and the tags and
// helpers called here read other cells into it, so every step reads the
// activated cell again before it uses its fields (unless it has only just
// stored it from the buffer).
#include <algorithm>
#include <array>
#include <mutex>
#include <thread>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "cells/internal.h"
#include "common/common.h"
#include "engine/engine.h"
#include "log/log.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "senses/senses.h"
#include "toolbelt/toolbelt.h"

using namespace cells;
using common::Contains;

namespace {

// A chain of cells naming each other (or a cell naming itself) would run for
// ever; it is stopped after this many passes.
constexpr int kChainLimit = 10000;
// Activations that set off each other (a tag or a reply hook activating a
// cell while another activation runs) are refused past this depth.
constexpr int kNestLimit = 40;

// Activation passes and keyword runs one chain may use in all: the depth
// limit bounds how deep activations nest, not how many run side by side (a
// cell whose tags run its keyword twice doubles the work at every level).
constexpr std::int32_t kChainBudget = 20000;

// Chains that one timer may start within one window: a timer that re-arms
// itself from the cell it activates makes a loop of short chains, each
// within its budget, and so does a ring of cells each arming the timer for
// the next. A timer that starts chains ten times a second or more is taken
// for such a loop; the main timer's pass comes at most twice a second.
constexpr std::int32_t kTimerStartBudget = 100;
constexpr std::int64_t kTimerWindowMs = 10000;
// The activation passes and keyword runs of all chains that timers start,
// within one window: a cell that branches wide on every pass of the main
// timer is ended before it spends a whole chain's budget on each.
constexpr std::int32_t kTimerRunBudget = 5000;
// Timers remembered at most; windows that are over are dropped first.
constexpr size_t kTimerCellsKept = 256;

// Stops the timer that the caller names, with what it was to do.
void StopLoopTimer(Mind& ai, const std::string& caller) {
  Shell& sh = ai.shell;
  auto stop = [&](int id, std::string& text) {
    if (sh.AiWin != 0) ai.os.ui.KillTimer(sh.AiWin, id);
    text.clear();
  };
  if (caller == "timer 5") stop(aiwin::kTimerFive, sh.TimerFiveText);
  if (caller == "timer 11") stop(aiwin::kTimerEleven, sh.TimerElevenCell);
  // The main timer's pass stands in for a missed timer 10 under its name.
  if (caller == "timer 10" || caller == "StuffOnTimer...NNEOnTimer") {
    stop(aiwin::kTimerTen, sh.TimerTenCell);
    sh.TimerTenCountdown = 0;
  }
  // The main timer's pass goes on without the cell it activated.
  if (caller == "StuffOnTimer...NNEOnTimer") ai.kw.NNEOnTimer = 0;
  if (caller == "StuffOnTimer...NNEOnTimerLoop") ai.kw.NNEOnTimerLoop = 0;
}

// Counts the activation as nested for its scope; the outermost one starts
// with no "Loop stick" or "Stop tag" box shown.
class Nesting {
 public:
  explicit Nesting(Cells& c) : c_(c) {
    if (c_.ActivationDepth++ == 0) c_.StopBoxShown = 0;
  }
  ~Nesting() { --c_.ActivationDepth; }
  Nesting(const Nesting&) = delete;
  Nesting& operator=(const Nesting&) = delete;

 private:
  Cells& c_;
};


bool ActionHas(Mind& ai, std::string_view phrase) {
  return Contains(Buffer(ai).WeightsMiscVar01.View(), phrase);
}

bool TagsHave(Mind& ai, std::string_view tag) { return Contains(Buffer(ai).WeightsMiscVar04.View(), tag); }

// The pass of a cell past the last cell ends the call (step 7).
void RefuseCellPastEnd(Mind& ai, std::int32_t cell, const std::string& caller) {
  std::string& misc = ai.engine.MiscVar;
  misc = "Error..cell number higher than BD last entry...cell:" + Num(cell) + " call from: " + caller;
  ai.log.LogEventText = misc;
  StatusText(ai, misc);
  LogToFile(ai);
  ai.log.LogEventText.clear();
  misc.clear();
  ai.cells.ActivationBusy = 0;
}

// Stores the activated cell and has the buffer hold it as stored: when the
// store worked the buffer already does, else it is read back.
void StoreAndKeep(Mind& ai, std::int32_t cell) {
  if (!StoreCell(ai, cell)) ReadCellOrBlank(ai, cell);
}

// The activated cell's codes shift: what it had becomes its previous codes.
// The buffer is left holding the cell.
void ShiftCodes(Mind& ai, std::int32_t cell) {
  ReadCellOrBlank(ai, cell);
  CellRecord& r = Buffer(ai);
  ai.cells.PrevInputCode = r.PreviousInputCode.Str();
  r.PreviousInputCode = r.InputCode.View();
  r.PreviousOutputCode = r.OutputCode.View();
  StoreAndKeep(ai, cell);
}

void LoadOwnWeights(Mind& ai) {
  ai.kw.SendToCreateAReply02 = Buffer(ai).WeightsFile.Str();
  if (!Buffer(ai).WeightsFile.Empty()) NNWeightsFromCell(ai);
}

void UseHandedCode(Mind& ai, std::int32_t cell) {
  Cells& c = ai.cells;
  if (c.NNUseThisCode.empty()) return;
  Buffer(ai).InputCode = c.NNUseThisCode;
  if (Tracing(ai)) Trace(ai, "NNUseThisCode from Ai input: " + c.NNUseThisCode);
  StoreAndKeep(ai, cell);
  if (ai.bd.BrainEditorCell == cell) EditorText(ai, kEditorInputCode, Buffer(ai).InputCode.Str());
  c.NNUseThisCode.clear();
}

// Cells whose tags hold "<stow>", and cell 934, sample a block of a picture
// into their weights before their pass; cell 934 also takes the block's value
// as its input code the first time.
bool Samples(Mind& ai, std::int32_t cell) { return cell == 934 || TagsHave(ai, "<stow>"); }

void SampleStep(Mind& ai, std::int32_t cell, bool takeCode) {
  if (cell == 934) {
    CellRecord& r = Buffer(ai);
    VisionBlockSample(ai, r.Translation1, r.Translation2, "lc");
    if (takeCode) {
      Buffer(ai).InputCode = ConvertToBinary09(Buffer(ai).Translation3);
      if (TagsHave(ai, "<i=cell:")) NNETagsChangeInCode(ai);
    }
  } else {
    VisionBlockSample(ai, 152, 106, "win");
  }
  NNWeightsFromCell(ai);
}

// Input node i and NNInputBits[i] take the value of character i of the input code.
void FeedInputCode(Mind& ai) {
  Cells& c = ai.cells;
  const std::string_view code = Buffer(ai).InputCode.View();
  for (int i = 1; i <= 9; ++i) {
    const int d = DigitAt(code, i);
    c.NNWorkNet.layer[1][i].value = d;
    c.NNInputBits[i] = static_cast<std::uint8_t>(d);
    c.NNIn += static_cast<char>('0' + d);
  }
}

void TracePass(Mind& ai, std::int32_t cell, const std::string& caller) {
  const Cells& c = ai.cells;
  if (!Tracing(ai)) return;
  Trace(ai, "NNIn:" + c.NNIn + " cell:" + Num(cell) + " from:" + caller + " NNOut:" + c.NNOut +
                " VisionScan:" + Num(c.VisionScanRows));
}

// Output node k goes to the node the link names: NNOut position 10 - k into
// position 10 - v of the linked cell's input code.
//
// Writing a digit changes only an input code, never a link, so the links are
// read from the activated cell once; and links that follow each other to the
// same cell change that cell in the buffer and store it once, since nothing
// runs between them that could read it.
void PassDigitsOn(Mind& ai, std::int32_t cell) {
  const std::string& out = ai.cells.NNOut;
  ReadCellOrBlank(ai, cell);
  std::array<std::int32_t, 10> toCell{}, toNode{};
  for (int k = 1; k <= 9; ++k) {
    toCell[k] = Buffer(ai).NodeToCell(k);
    toNode[k] = Buffer(ai).NodeToNode(k);
  }
  std::int32_t held = 0;  // the linked cell the buffer holds, not yet stored
  for (int k = 1; k <= 9; ++k) {
    const std::int32_t v = toNode[k] > 9 ? 0 : toNode[k];
    const std::int32_t target = toCell[k];
    if (v < 1 || target < 1) continue;
    if (target != held) {
      if (held != 0) StoreCell(ai, held);
      held = 0;
      // A link to a cell that does not exist is skipped: writing the buffer
      // there would store a copy of another cell under that number.
      if (!ReadCellOrBlank(ai, target)) continue;
      held = target;
    }
    CellRecord& r = Buffer(ai);
    if (r.InputCode.Empty()) r.InputCode = "000000000";
    std::string code = r.InputCode.Str();
    const size_t from = static_cast<size_t>(10 - k);
    const size_t to = static_cast<size_t>(10 - v);
    if (to <= code.size() && from <= out.size()) {
      code[to - 1] = out[from - 1];
      r.InputCode = code;
    }
  }
  if (held != 0) StoreCell(ai, held);
}

// With nine rows: a row whose output differs from cell 121's reference code
// (field 11) ends the scan. True when the next row may run.
bool RowMatches(Mind& ai) {
  Cells& c = ai.cells;
  ReadCell(ai, 121);
  if (c.NNOut != Buffer(ai).Translation11.View()) {
    if (Tracing(ai)) Trace(ai, "Vision Scan...FAIL...VSCCount:" + Num(c.VSCCount));
    return false;
  }
  c.VSCCount += 1;
  return true;
}

// Step 15: one row normally, nine in a vision scan.
void RunRows(Mind& ai, std::int32_t cell, const std::string& caller) {
  Cells& c = ai.cells;
  c.VSCCount = 0;
  const int rows = c.VisionScanRows;
  for (int row = 1; row <= rows; ++row) {
    if (row >= 2) {
      ReadCellOrBlank(ai, cell);
      // Each row is a pass of its own: its input digits alone.
      c.NNIn.clear();
    }
    if (rows == 9) Buffer(ai).InputCode = c.VisionScanRow[row];
    if (Tracing(ai)) Trace(ai, "NNExpandedFields.InputCode: " + Buffer(ai).InputCode.Str());
    if (TagsHave(ai, "<i=cell:")) NNETagsChangeInCode(ai);
    if (Samples(ai, cell)) SampleStep(ai, cell, true);
    FeedInputCode(ai);
    const std::string copy = c.NNIn;
    if (Samples(ai, cell)) SampleStep(ai, cell, false);
    if (ActionHas(ai, "cell IN to cell OUT")) {
      c.NNOut = copy;
    } else {
      NNForward(ai);
      NNShowNet(ai);
      NNCodes(ai);
      TracePass(ai, cell, caller);
    }
    PassDigitsOn(ai, cell);
    if (rows == 9 && !RowMatches(ai)) break;
  }
  if (rows == 9 && Tracing(ai)) {
    Trace(ai, "Vision Scan...VSCCount:" + Num(c.VSCCount));
    if (c.VSCCount == 9) Trace(ai, "Vision Scan...ALL OK...VSCCount:" + Num(c.VSCCount));
  }
  c.VisionScanRows = 1;
}

void StoreOutputCode(Mind& ai, std::int32_t cell) {
  EditorText(ai, kEditorOutputCode, ai.cells.NNOut);
  ReadCellOrBlank(ai, cell);
  Buffer(ai).OutputCode = ai.cells.NNOut;
  StoreAndKeep(ai, cell);
  if (!ActionHas(ai, "cell OUT to cell IN")) return;
  Buffer(ai).InputCode = ai.cells.NNOut;
  StoreAndKeep(ai, cell);
  if (ai.bd.BrainEditorCell == cell) EditorText(ai, kEditorInputCode, Buffer(ai).InputCode.Str());
}

// Steps 19 to 23: the cell actions that make reply text.
void CellActions(Mind& ai, std::int32_t cell) {
  Cells& c = ai.cells;
  Engine& e = ai.engine;
  if (ActionHas(ai, "associated to TF cell:") && Tracing(ai))
    Trace(ai, "Associated to TF cell:" + common::Mid(Buffer(ai).WeightsMiscVar01.View(), 23, 7));
  // The reply left by earlier passes (or by the caller) joins the collection.
  const bool seen = Contains(c.AllNNEOutputs, e.ToPrint);
  if (e.ToPrint.size() + c.AllNNEOutputs.size() < 200 && !seen) c.AllNNEOutputs += " " + e.ToPrint;
  if (Tracing(ai)) Trace(ai, "AllNNEOutputs: " + c.AllNNEOutputs);
  if (ActionHas(ai, "all NNE outputs") && !c.AllNNEOutputs.empty() && c.AllNNEOutputs.size() < 220) {
    e.ToPrint = c.AllNNEOutputs;
    e.ReplyQuality = ai.shell.RQSlider[32];
  }
  if (cell == 1177 && ai.senses.FaceOn == 1) DrawAiFace(ai, "", 110, 110);
  if (ActionHas(ai, "no code")) e.ToPrint = Buffer(ai).Translation6.Str();
  if (ActionHas(ai, "words:")) e.ToPrint = common::Mid(Buffer(ai).WeightsMiscVar01.View(), 7);
}

void RunTags(Mind& ai) {
  Engine& e = ai.engine;
  NNETags(ai);
  if (Tracing(ai)) Trace(ai, "Just after NNETags...ToPrint: " + e.ToPrint);
  TransInputUsingField3(ai);
  if (Tracing(ai)) Trace(ai, "Just after TransInputUsingField3...ToPrint: " + e.ToPrint);
  SpecialCellFunctions(ai);
  if (!Tracing(ai)) return;
  Trace(ai, "Just after SpecialCellFunctions...ToPrint: " + e.ToPrint);
  Trace(ai, "NNActivateCell...Just after SpecialCellFunctions...RQ:" + Num(e.ReplyQuality) +
                ", ToPrint: " + e.ToPrint);
}

// One pass over ProcessCellNumber. False when the pass ended the call.
bool RunPass(Mind& ai, const std::string& caller) {
  Cells& c = ai.cells;
  const std::int32_t cell = c.ProcessCellNumber;
  c.LookUpCell = 0;
  if (cell > ai.bd.BDLastEntry) {
    RefuseCellPastEnd(ai, cell, caller);
    return false;
  }
  if (cell == 933) RebuildUserWindow(ai);
  if (Tracing(ai)) Trace(ai, caller + " NNActivateCell...ProcessCellNumber:" + Num(cell));
  const std::string status = caller + " activating cell:" + Num(cell);
  if (ai.engine.SendWindowDone == 0) StatusText(ai, status);
  EditorText(ai, kEditorStatus, status);
  c.NextCellToActivate = 0;
  c.NNIn.clear();
  if (cell >= 1510 && cell <= 1599) ScanDMXNNE(ai, cell);
  ShiftCodes(ai, cell);
  LoadOwnWeights(ai);
  UseHandedCode(ai, cell);
  RunRows(ai, cell, caller);
  StoreOutputCode(ai, cell);
  CellActions(ai, cell);
  RunTags(ai);
  if (c.NextCellToActivate != 0 && c.NextCellToActivate != c.ProcessCellNumber)
    c.ProcessCellNumber = c.NextCellToActivate;
  return true;
}

void StopChain(Mind& ai, const std::string& caller) {
  Cells& c = ai.cells;
  Scrole(ai, "NNE:        NNActivateCell...chain of cells stopped after" + Num(kChainLimit) +
                 " passes at cell:" + Num(c.ProcessCellNumber) + " call from: " + caller);
  c.NextCellToActivate = 0;
}

// Steps 26 to 29.
void FinishActivation(Mind& ai, const std::string& caller) {
  Cells& c = ai.cells;
  Engine& e = ai.engine;
  if (Tracing(ai)) Trace(ai, "NNActivateCell...Just after until...ProcessCellNumber:" + Num(c.ProcessCellNumber));
  ReadCellOrBlank(ai, c.ProcessCellNumber);
  // Here node k goes with character k from the left, not 10 - k.
  for (int k = 1; k <= 9; ++k)
    if (static_cast<size_t>(k) <= c.NNOut.size() && c.NNOut[k - 1] == '1')
      c.CellNumbersAt1[k] = Buffer(ai).NodeToCell(k);
  if (Tracing(ai))
    Trace(ai, "NNActivateCell...EndOfRoutine...RQ:" + Num(e.ReplyQuality) + ", ToPrint: " + e.ToPrint);
  if (!e.ToPrint.empty()) {
    e.MiscVar = caller + " activating cell:" + Num(c.ProcessCellNumber) + ", output: " + e.ToPrint;
    EditorText(ai, kEditorStatus, e.MiscVar);
    StatusText(ai, e.MiscVar);
  }
  LetMessagesRun(ai);
  c.ActivationBusy = 0;
}

}  // namespace

ChainScope::ChainScope(Mind& ai, bool timerStarted, std::int32_t cell, const std::string& caller) : ai_(ai) {
  Cells& c = ai.cells;
  if (c.ChainScopes++ != 0) return;
  c.ChainRuns = 0;
  c.ChainSpent = 0;
  c.TimerChainCaller = timerStarted ? caller : std::string();
  c.TimerChainCell = timerStarted ? cell : 0;
  OpenChainLines(ai, timerStarted);
}

ChainScope::~ChainScope() {
  Cells& c = ai_.cells;
  if (--c.ChainScopes != 0) return;
  c.ChainRuns = 0;
  c.ChainSpent = 0;
  c.TimerChainCaller.clear();
  c.TimerChainCell = 0;
  CloseChainLines(ai_);
}

namespace {

// Ends the loop of the timer that started the running chain: its timer
// stopped and one line.
void EndTimerLoop(Mind& ai, std::int32_t cell, const std::string& caller, const std::string& why) {
  StopLoopTimer(ai, caller);
  Scrole(ai, "NNE:        loop of cell" + Num(cell) + " stopped: " + why + ", call from: " + caller);
  CloseLoopLines(ai);
}

// The runs of every timer-started chain count against one budget a window:
// a chain that branches wide on each tick or pass is ended like a loop.
bool TimerRunAllowed(Mind& ai) {
  Cells& c = ai.cells;
  if (c.TimerChainCaller.empty()) return true;
  const std::int64_t now = ai.os.clock.Ticks();
  Cells::TimerStarts& w = c.TimerRuns;
  if (w.count == 0 || now - w.since >= kTimerWindowMs) w = {now, 0};
  if (w.count < INT32_MAX) ++w.count;
  if (w.count <= kTimerRunBudget) return true;
  if (w.count == kTimerRunBudget + 1)
    EndTimerLoop(ai, c.TimerChainCell, c.TimerChainCaller,
                 "chains started by timers ran over" + Num(kTimerRunBudget) + " activations within" +
                     Num(kTimerWindowMs / 1000) + " seconds");
  return false;
}

}  // namespace

bool ChainRunAllowed(Mind& ai, const std::string& caller) {
  Cells& c = ai.cells;
  if (c.ChainSpent != 0) return false;
  if (!TimerRunAllowed(ai)) {
    c.ChainSpent = 1;
    return false;
  }
  if (++c.ChainRuns <= kChainBudget) return true;
  c.ChainSpent = 1;
  Scrole(ai, "NNE:        chain of cells stopped after" + Num(kChainBudget) +
                 " activations and keyword runs, call from: " + caller);
  return false;
}

bool TimerCaller(const std::string& caller) {
  return caller.rfind("timer ", 0) == 0 || caller.rfind("StuffOnTimer", 0) == 0;
}

bool TimerStartAllowed(Mind& ai, std::int32_t cell, const std::string& caller) {
  plat::Hold hold(ai.BDHold);
  auto& starts = ai.cells.TimerStartsOf;
  const std::int64_t now = ai.os.clock.Ticks();
  auto over = [now](const Cells::TimerStarts& s) { return now - s.since >= kTimerWindowMs; };
  if (starts.size() >= kTimerCellsKept && !starts.count(caller)) {
    std::erase_if(starts, [&](const auto& entry) { return over(entry.second); });
    // Still full of cells in their windows: the oldest window makes room.
    if (starts.size() >= kTimerCellsKept)
      starts.erase(std::min_element(starts.begin(), starts.end(), [](const auto& a, const auto& b) {
        return a.second.since < b.second.since;
      }));
  }
  Cells::TimerStarts& s = starts[caller];
  if (s.count == 0 || over(s)) s = {now, 0};
  if (s.count < INT32_MAX) ++s.count;
  if (s.count <= kTimerStartBudget) return true;
  if (s.count == kTimerStartBudget + 1)
    EndTimerLoop(ai, cell, caller,
                 "started by timers over" + Num(kTimerStartBudget) + " times within" + Num(kTimerWindowMs / 1000) +
                     " seconds");
  return false;
}

std::int32_t NNActivateCell(Mind& ai, std::int32_t cell, const std::string& caller) {
  Cells& c = ai.cells;
  if (std::this_thread::get_id() != c.MainThread) {
    ScroleFromWorker(ai, "NNE:        NNActivateCell...cell:" + Num(cell) +
                             " not activated on a thread other than the main one, call from: " + caller);
    return 0;
  }
  plat::Hold hold(ai.BDHold);
  if (c.ActivationDepth >= kNestLimit) {
    Scrole(ai, "NNE:        NNActivateCell...activations nested" + Num(kNestLimit) +
                   " deep, cell:" + Num(cell) + " not activated, call from: " + caller);
    return 0;
  }
  // A chain that a timer starts counts against the cell's budget of such
  // chains; one that starts inside another chain is part of that one.
  const bool timerStarted = c.ChainScopes == 0 && TimerCaller(caller);
  if (timerStarted && !TimerStartAllowed(ai, cell, caller)) return 0;
  ChainScope chain(ai, timerStarted, cell, caller);
  if (c.ChainSpent != 0) return 0;
  Nesting nesting(c);
  c.ProcessCellNumber = cell;
  if (cell == 1) {
    EditorText(ai, kEditorStatus, "Cell 1 is used by the program and cant be activated...");
    return 0;
  }
  if (cell == 942) InCellFiltre(ai);
  if (Contains(c.TagOnce, Num(cell) + " ")) {
    EditorText(ai, kEditorStatus, "TagOnce triggered cell activation aborted...");
    return 0;
  }
  c.ActivationBusy = 1;
  c.CellNumbersAt1.fill(0);
  int passes = 0;
  do {
    if (!ChainRunAllowed(ai, caller)) {
      c.ActivationBusy = 0;
      return 0;
    }
    if (!RunPass(ai, caller)) return 0;
    if (++passes >= kChainLimit && c.NextCellToActivate != 0) StopChain(ai, caller);
  } while (c.NextCellToActivate != 0);
  FinishActivation(ai, caller);
  return 0;
}
