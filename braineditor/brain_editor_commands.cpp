// The Brain editor's handler and the commands behind its buttons: moving
// between cells, storing, ADD, FIND, the training pairs and the training run,
// the list append of the tag program and field 11 boxes, and the hover over
// the node rows.
#include <cstdint>

#include "braindb/braindb.h"
#include "braindb/internal.h"
#include "braineditor/brain_editor_ids.h"
#include "braineditor/braineditor.h"
#include "braineditor/internal.h"
#include "cells/cells.h"
#include "log/log.h"
#include "mind/mind.h"
#include "shell/shell.h"

using namespace braindb;
using namespace braineditor;

namespace {

constexpr const char* kNoCode = "000000000";
constexpr size_t kTrainingTextMax = 16383;
constexpr int kTagAppendTimer = 3;

plat::Ui& Ui(Mind& ai) { return ai.os.ui; }
void Status(Mind& ai, const std::string& text) { SetEditorBox(ai, nne::kStatus, text); }

// BrainEditorCell := the number typed into the cell number box.
void TakeCellNumber(Mind& ai) { ai.bd.BrainEditorCell = EditorNumber(ai, nne::kCellNumber); }

void MoveUp(Mind& ai) {
  BrainDb& bd = ai.bd;
  Status(ai, "moving up...");
  if (ai.editor.EditorBusy) return;
  ai.editor.EditorBusy = 1;
  const std::int32_t target = EditorNumber(ai, nne::kCellNumber);
  bd.BrainEditorCell = target;
  if (target < bd.BDLastEntry) {
    StoreShownCell(ai);
    bd.BrainEditorCell = target;
    NNEClearFields(ai);
    bd.BrainEditorCell = target + 1;
    ShowCell(ai);
  }
  ai.editor.EditorBusy = 0;
}

void MoveDown(Mind& ai) {
  BrainDb& bd = ai.bd;
  Status(ai, "moving down...");
  if (ai.editor.EditorBusy) return;
  ai.editor.EditorBusy = 1;
  const std::int32_t target = EditorNumber(ai, nne::kCellNumber);
  StoreShownCell(ai);
  bd.BrainEditorCell = target;
  NNEClearFields(ai);
  if (bd.BrainEditorCell > 2) bd.BrainEditorCell -= 1;
  ShowCell(ai);
  ai.editor.EditorBusy = 0;
}

void GoToCellButton(Mind& ai) {
  BrainDb& bd = ai.bd;
  Status(ai, "going to cell...");
  const std::int32_t typed = EditorNumber(ai, nne::kCellNumber);
  StoreShownCell(ai);
  bd.BrainEditorCell = typed;
  NNEClearFields(ai);
  std::int32_t target = EditorNumber(ai, nne::kGoToNumber);
  if (target > bd.BDLastEntry || target < 1) target = bd.BDLastEntry;
  if (target < 1) {
    Status(ai, "Only valid numbers 1 and above are accepted");
    return;
  }
  bd.BrainEditorCell = target;
  ShowCell(ai);
}

void ActivateButton(Mind& ai) {
  TakeCellNumber(ai);
  Status(ai, "activating cell...");
  StoreCell(ai);
  ai.cells.ProcessCellNumber = EditorNumber(ai, nne::kCellNumber);
  NNActivateCell(ai, ai.cells.ProcessCellNumber, "ActivateCellButton");
}

void UpdateButton(Mind& ai) {
  Status(ai, "updating Brain cell data...");
  TakeCellNumber(ai);
  // The training text went to the cell's own file: the cell names that file
  // from now on, so that showing it again loads what was saved, even when it
  // named another file before.
  if (NNESaveTrain(ai)) OwnTrainingFile(ai, ai.bd.BrainEditorCell);
  TakeCellNumber(ai);
  NNEGoToCell(ai);
}

void DefragButton(Mind& ai) {
  Ui(ai).Enable(ai.editor.NNEDialog, nne::kDefrag, false);
  TakeCellNumber(ai);
  SortBrain(ai, "NNEDialog_handler");
  NNActivateCell(ai, 933, "NNEDialog_handler");
  Ui(ai).Enable(ai.editor.NNEDialog, nne::kDefrag, true);
}

void ToTextButton(Mind& ai) {
  TakeCellNumber(ai);
  Hold hold(ai);
  ReadCell(ai, ai.bd.BrainEditorCell);
  NewTFToText(ai, "", "");
}

// The file requester beside field 9; Cancel empties the box.
void ChooseField9File(Mind& ai) {
  // The search starts at the root of the file system.
  SetEditorBox(ai, nne::FieldBox(9), Ui(ai).OpenFileRequester("Find File", "/", "Any file (*.*)"));
}

// The number a combo box notification has on the desktop the editor was
// made for: what the status line shows.
int NotificationNumber(plat::Notify code) {
  switch (code) {
    case plat::Notify::SelChange: return 1;
    case plat::Notify::DoubleClick: return 2;
    case plat::Notify::FocusGained: return 3;
    case plat::Notify::FocusLost: return 4;
    case plat::Notify::Changed: return 5;
    case plat::Notify::DropDown: return 7;
    default: return 0;
  }
}

// A choice from the list of the tag program box (mode 1) or the field 11
// box (mode 2) is appended to what the box held when its list dropped down:
// timer 3 of the main window does it once the box has taken the choice.
void ListAppend(Mind& ai, int box, plat::Notify code) {
  StatusText(ai, common::NumText(NotificationNumber(code)));
  if (code == plat::Notify::DropDown) {
    ai.editor.TagAppendText = EditorBox(ai, box);
    StatusText(ai, ai.editor.TagAppendText);
    return;
  }
  if (code != plat::Notify::SelChange || ai.editor.TagAppendText.empty()) return;
  const int mode = box == nne::kTags ? 1 : 2;
  if (ai.editor.TagAppendMode == 1 || (mode == 2 && ai.editor.TagAppendMode == 2)) return;
  Ui(ai).SetTimer(ai.shell.AiWin, kTagAppendTimer, 50);
  ai.editor.TagAppendMode = mode;
}

// The help texts of fields 1 to 4, 7 and 8, by the id of the label or box.
const char* HelpText(int id) {
  switch (id) {
    case 261: case 241:
      return "mode, 0 & 1=normal, 3=learnin mode, 5=translate to 7, 6=Look in 12 use 6, 7=input to output, "
             "8=learning mode";
    case 262:
      return "operation, 1=run file, 2=copy file To 10, 4=delete file, 5=move file to f10, 11-18=d out ON, "
             "21-28=d out OFF";
    case 242:
      return "operation, 1=run file, 2=copy file To 10, 3=activate cell, 4=delete file, 5=move file to f10, 11-18=d out "
             "ON, 21-28=d out OFF";
    case 263: case 243: return "order, 2=use f7, 3=use f8";
    case 264: case 244:
      return "type, 2=Noun, 3=Adjec, 4=Verb, 5=Adverb, 6=Pronoun, 7=Article, 8=Conj, 9=Int, 10=Plural, 40=special "
             "character,60=patten ...";
    case 267: case 247: return "field 7, WSB, to output if order=2, general use";
    case 268: case 248: return "field 8, to output if order=3, used by many routines for output";
    default: return nullptr;
  }
}

void Command(Mind& ai, int id, plat::Notify code) {
  if (const char* help = HelpText(id)) {
    Status(ai, help);
    return;
  }
  switch (id) {
    case nne::kUp: MoveUp(ai); break;
    case nne::kDown: MoveDown(ai); break;
    case nne::kGoToCell: GoToCellButton(ai); break;
    case nne::kActivate: ActivateButton(ai); break;
    case nne::kTrain: TrainingRun(ai); break;
    case nne::kUpdate: UpdateButton(ai); break;
    case nne::kInOutToTrain:
      Status(ai, "adding output code to training data...");
      TakeCellNumber(ai);
      NNEAddCodeLine(ai);
      break;
    case nne::kClearCell:
      Status(ai, "clearing cell data...");
      TakeCellNumber(ai);
      NNEClearFields(ai);
      break;
    case nne::kFind:
      TakeCellNumber(ai);
      FindInField(ai);
      break;
    case nne::kAdd:
      Status(ai, "adding word to Brain");
      NNEAddCell(ai);
      break;
    case nne::kField9Requester: ChooseField9File(ai); break;
    case nne::kTags:
    case nne::kField11: ListAppend(ai, id, code); break;
    case nne::kField10: Status(ai, ""); break;
    case nne::kDefrag: DefragButton(ai); break;
    case nne::kToText: ToTextButton(ai); break;
    default: break;
  }
}

// The pointer beside a node row shows the word of the cell that row links
// to. The cell is read aside, leaving the record buffer alone: the hover may
// come in the middle of another routine's read, change and write.
void Hover(Mind& ai, int x, int y) {
  if (x < 371 || x > 479 || y < 25) return;
  const int k = y / 25;
  if (k > 9 || y > 25 * k + 23) return;
  const std::int32_t n = EditorNumber(ai, nne::NodeCellBox(k));
  if (n == 0) return;
  CellRecord cell;
  {
    Hold hold(ai);
    if (!ai.bd.BrainDatabaseFile.Read(n, cell)) return;
  }
  if (cell.Translation6.Empty()) return;
  Status(ai, "cell:" + common::NumText(n) + ", word: " + cell.Translation6);
}

}  // namespace

std::intptr_t NNEDialog_handler(Mind& ai, plat::WindowId w, const plat::Event& e) {
  switch (e.kind) {
    case plat::EventKind::Close:
      Trace(ai, "hiding NNE dialog");
      Ui(ai).Show(w, plat::ShowMode::Hide);
      ai.editor.EditorShown = 0;
      break;
    case plat::EventKind::MouseMove: Hover(ai, e.x, e.y); break;
    case plat::EventKind::Size:
      if (w == ai.editor.NNEDialog) FitEditorRows(ai, e.y);
      break;
    case plat::EventKind::Command:
      if (ai.cells.ActivationBusy == 1) break;
      Command(ai, e.id, e.code);
      break;
    default: break;
  }
  return 0;
}

void NNEGoToCell(Mind& ai) {
  BrainDb& bd = ai.bd;
  if (ai.editor.EditorBusy) return;
  ai.editor.EditorBusy = 1;
  TakeCellNumber(ai);
  StoreCell(ai);
  ShowCell(ai);
  ai.editor.EditorBusy = 0;
  if (bd.BrainEditorCell == 816) AiWinColours(ai);
  AlarmScan(ai);
}

void NNEAddCodeLine(Mind& ai) {
  std::string in = EditorBox(ai, nne::kInputCode);
  std::string out = EditorBox(ai, nne::kOutputCode);
  if (in.empty()) in = kNoCode;
  if (out.empty()) out = kNoCode;
  const std::string text = EditorBox(ai, nne::kTrainingText) + in + ":" + out + "\r\n";
  // The training box holds no more than the training file's loader reads.
  if (text.size() > kTrainingTextMax) return;
  SetEditorBox(ai, nne::kTrainingText, text);
}

void NNEAddCell(Mind& ai) {
  Hold hold(ai);
  BrainDb& bd = ai.bd;
  const std::int32_t n = TakeNewCellNumber(ai);
  if (n == 0) return;
  bd.ScanLastCell = n;
  // The new cell starts empty: only what the boxes give goes into it.
  CellRecord& c = bd.NNExpandedFields;
  c = CellRecord{};
  c.WeightsFile = common::BareNum(n) + ".nnt";
  for (int k = 1; k <= 9; ++k) {
    c.NodeToNode(k) = EditorNumber(ai, nne::NodeBox(k));
    c.NodeToCell(k) = EditorNumber(ai, nne::NodeCellBox(k));
  }
  c.InputCode = EditorBox(ai, nne::kInputCode);
  c.OutputCode = EditorBox(ai, nne::kOutputCode);
  c.WeightsMiscVar01 = EditorBox(ai, nne::kCellAction);
  c.WeightsMiscVar04 = EditorBox(ai, nne::kTags);
  for (int field = 1; field <= 4; ++field) c.NumberField(field) = EditorNumber(ai, nne::FieldBox(field));
  c.Translation5 = EditorBox(ai, nne::kKeyword);
  c.Translation6 = EditorBox(ai, nne::kWord);
  for (int field = 7; field <= 12; ++field) c.TextField(field) = EditorBox(ai, nne::FieldBox(field));
  c.WeightsMiscVar02 = SuffixTags(ai, "<f:1>", c.Translation6);
  if (!WriteNewCell(ai, n)) return;
  if (bd.BDLastEntry < n) bd.BDLastEntry = n;
  bd.BrainEditorCell = n;
  ShowCell(ai);
}
