// The Brain editor window: its controls and lists, and the two transfers
// between the record buffer and the controls (ShowCell and StoreCell).
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "braindb/braindb.h"
#include "braindb/internal.h"
#include "braineditor/brain_editor_ids.h"
#include "braineditor/braineditor.h"
#include "braineditor/internal.h"
#include "cells/cells.h"
#include "mind/mind.h"
#include "platform/window_builder.h"

using namespace braindb;
using namespace braineditor;

namespace {

using plat::ControlKind;

// Builds the editor window for one brain cell and moves that cell's record between the database
// and the window's controls. EditorDesc gathers the controls from the four layout functions, and
// both BrainEditorWindow and FitEditorRows work from its result. ShowCell fills the controls from
// the record buffer; StoreCell goes the other way, reading the cell first and laying the box
// contents over it. Both take the cell number from BrainEditorCell and keep a Hold while they
// work, because the buffer is shared. ShowCell also notes the cell in ShownCell, so that a later
// store can go back to it.
constexpr int kWidth = 600;
constexpr int kHeight = 575;
constexpr int kRowHeight = plat::ControlBuilder::kRowHeight;

// The chosen text is stored in WeightsMiscVar01, and the cell activation searches it for these
// exact phrases: the first makes a pass copy the input code instead of running the network, the
// second copies the output code back to the input. Rewording an entry here would break that match.
constexpr const char* kCellActions[] = {"cell IN to cell OUT", "cell OUT to cell IN"};

constexpr const char* kSearchFields[] = {
    "cell word", "detail", "field 7", "field 8", "field 10", "field 11", "file",      "emotion",
    "keyword",   "tags",   "mode",    "order",   "operation", "type",   "node to cell", "nodes",
};

// StoreCell puts the tags box into WeightsMiscVar04, where the activation looks for tags by
// substring. It searches for "<i=cell:" without the closing bracket, so the entry "<i=cell:>"
// matches with or without something typed before the bracket.
constexpr const char* kTagWords[] = {
    "<activate-b10+>", "<activate-cell:>", "<all>", "<allowrepeat>", "<atmfiic>", "<b10-o>",
    "<checkwords>", "<clear>", "<code-o>", "<dtlno>", "<eventactivate>", "<eventcell>", "<eventno>",
    "<f7-cell:>", "<f7-ifa>", "<f7-ifi=>", "<f7-ifo=>", "<f7-ifoabove:>", "<f8-cell:>", "<f8-ifa>",
    "<f8-ifi=>", "<f8-ifo=>", "<f8-ifobelow:>", "<f9-cell:>", "<f10-cell:>", "<f10-ifa>", "<f10-ifi=>",
    "<f10-ifo=>", "<f11-ifa>", "<f11-ifi=>", "<f11-ifo=>", "<f11-cell:>", "<f12-cell:>", "<filter:>",
    "<grammar:>", "<i=cell:>", "<inouttrain>", "<ifpi=i-ac:>", "<iftp=sv-ac:>", "<keyword-ifa>",
    "<keyword-ifi=>", "<keyword-ifo=>", "<log>", "<lookup:>", "<lookup-ac>", "<lookup-ac-add>",
    "<lookup-cell>", "<nodewords-cell:>", "<nodewords-ifa>", "<nodewords-ifi=>", "<nodewords-ifo=>",
    "<once>", "<o-udp-cell:>", "<outtoin>", "<playmidi>", "<rq:>", "<rq=nne>", "<sayprint>", "<speak:>",
    "<stop-m>", "<stow>", "<swopvar=toprint>", "<swopvar-udp>", "<tagfile>", "<toprint=swopvar>",
    "<toprint+swopvar>", "<toprint-f01>", "<toprint-f02>", "<toprint-f03>", "<toprint-f04>",
    "<toprint-f7>", "<toprint-f8>", "<toprint-f9>", "<toprint-f10>", "<toprint-f11>", "<toprint-f12>",
    "<toprint-i>", "<uwbrowser>", "<uwbutton>", "<uwcheck>", "<uwface>", "<uwfile>", "<uwimage>",
    "<uwlist>", "<uwprint>", "<uwtextin>", "<uwtextout>", "<words-ifa:>", "<words-ifi=>", "<words-ifo=>",
    "<words-ic>",
};
// Adding or dropping a tag word means changing this count too, or the build stops.
static_assert(std::size(kTagWords) == 91);

// A field's label followed by its box.
void Field(plat::ControlBuilder& l, int label, const char* text, int lx, int ly, int box, int bx, int by, int bw,
           bool combo = false) {
  l.Label(label, text, lx, ly, 70);
  combo ? l.Combo(box, "", bx, by, bw) : l.Edit(box, "", bx, by, bw);
}

void NodeRows(plat::ControlBuilder& l) {
  for (int k = 1; k <= 9; ++k) {
    const int y = 25 * k;
    // The labels take the odd ids 1 to 35, which leaves the even ids 2 to 36 that NNEClearFields
    // steps through to zero the node boxes.
    l.Label(4 * k - 3, "node " + std::to_string(k) + " to node", 208, y, 87);
    l.Edit(nne::NodeBox(k), "", 291, y, 35);
    l.Label(4 * k - 1, "in cell", 332, y, 35);
    l.Edit(nne::NodeCellBox(k), "", 370, y, 70);
  }
}

void CodesAndTraining(plat::ControlBuilder& l) {
  l.Label(229, "previous input", 8, 50, 70);
  // A label, not a box: the value comes from the activation, which shifts the old input code into
  // it. ShowCell displays it and StoreCell does not read it back.
  l.Label(nne::kPreviousInput, "000000000", 81, 50, 70);
  l.Label(200, "input code", 8, 75, 70);
  l.Edit(nne::kInputCode, "", 8, 100, 80);
  l.Label(216, "output code", 118, 75, 70);
  l.Edit(nne::kOutputCode, "", 118, 100, 80);
  l.Label(204, "cell action", 8, 125, 50);
  l.Combo(nne::kCellAction, "", 8, 150, 190);
  l.Label(nne::kScore, "Score:", 8, 175, 140);
  l.Label(nne::kGenerations, "Generations:", 8, 200, 140);
  l.Label(nne::kMaxGenerations, "Max:", 118, 200, 100, kRowHeight, plat::kStyleDisabled);
  l.Button(nne::kInOutToTrain, "IN OUT to TRAIN", 8, 225, 105);
  l.Button(nne::kTrain, "TRAIN", 118, 225, 80);
  l.Label(202, "filename:", 465, 25, 100);
  l.Label(nne::kFileLabel, "", 510, 25, 157);
  l.Add(ControlKind::RichEdit, nne::kTrainingText, "", 465, 45, 125, 250, plat::kStyleScrollBars);
}

// The boxes with literal ids are numbered along with their fields, such as 247 for field 7 and 249
// for field 9. ShowCell and StoreCell reach them through FieldBox, so an id changed here must stay
// in step with that function.
void Fields(plat::ControlBuilder& l) {
  Field(l, 267, "field 7", 422, 250, 247, 8, 250, 410);
  Field(l, 268, "field 8", 422, 275, 248, 8, 275, 410);
  l.Label(269, "file or f9", 551, 300, 70);
  l.Button(nne::kField9Requester, "B", 531, 300, 16);
  l.Edit(249, "", 8, 300, 523);
  Field(l, 270, "field 10", 551, 325, nne::kField10, 8, 325, 539);
  Field(l, 271, "field 11", 551, 350, nne::kField11, 8, 350, 539, true);
  Field(l, 234, "tags", 551, 375, nne::kTags, 8, 375, 539, true);
  Field(l, 272, "detail", 551, 400, 252, 8, 400, 539);
  l.Label(266, "cell word", 382, 425, 70);
  l.Edit(246, "", 260, 425, 120);
  l.Label(208, "cell number", 322, 450, 70);
  l.Edit(nne::kCellNumber, "", 260, 450, 60);
  l.Button(nne::kDown, "DOWN", 445, 450, 70);
  l.Button(nne::kUp, "UP", 445, 425, 70);
  l.Label(265, "keyword", 205, 425, 70);
  l.Combo(nne::kKeyword, "", 8, 425, 190);
  l.Label(206, "emotion", 205, 450, 70);
  l.Edit(nne::kEmotion, "", 8, 450, 190);
  l.Label(261, "mode", 70, 475, 50);
  l.Edit(241, "", 8, 475, 60);
  l.Label(262, "operation", 182, 475, 50);
  l.Edit(242, "", 118, 475, 60);
  l.Label(263, "order", 70, 500, 50);
  l.Edit(243, "", 8, 500, 60);
  l.Label(264, "type", 182, 500, 50);
  l.Edit(244, "", 118, 500, 60);
}

void Commands(plat::ControlBuilder& l, const std::string& version) {
  l.Button(nne::kClearCell, "CLEAR CELL", 520, 425, 70);
  l.Button(nne::kUpdate, "UPDATE", 520, 450, 70);
  l.Button(nne::kActivate, "ACTIVATE", 520, 475, 70);
  l.Button(nne::kToText, "TO TEXT", 520, 500, 70);
  l.Button(nne::kDefrag, "DEFRAG", 445, 475, 70);
  l.Button(nne::kGoToCell, "GOTO CELL", 322, 500, 100);
  l.Edit(nne::kGoToNumber, "", 260, 500, 60);
  l.Edit(nne::kWord, "", 260, 525, 120);
  l.Button(nne::kAdd, "ADD", 212, 525, 40);
  l.Button(nne::kFind, "FIND", 382, 525, 40);
  l.Label(280, "in", 428, 528, 20);
  l.Combo(nne::kFindField, "", 444, 525, 75);
  l.Label(nne::kVersion, version, 8, 531, 200, 15);
  l.Add(ControlKind::StatusBar, nne::kStatus, "Status...", 0, kHeight - kRowHeight, kWidth, kRowHeight);
  l.Label(300, "node 1 is the rightmost digit", 10, 25, 150);
}

plat::WindowDesc EditorDesc(const Mind& ai) {
  plat::WindowDesc d = plat::DialogDesc(ai.shell.AiName + " - Brain", kWidth, kHeight);
  // It may be made lower than its rows (a small screen): they then close up
  // (FitEditorRows).
  d.style &= ~plat::kStyleNoResize;
  plat::ControlBuilder l(d.controls);
  NodeRows(l);
  CodesAndTraining(l);
  Fields(l);
  Commands(l, ai.shell.VersionLabel);
  return d;
}

plat::Ui& Ui(Mind& ai) { return ai.os.ui; }

void FillList(Mind& ai, int id, const std::string& file) {
  common::TextFile in;
  // A list file that cannot be opened leaves the list as it was and reports nothing.
  if (!in.Open(StartFile(ai, file), "r")) return;
  // Read a line, add it, until the end: an empty file gives one empty entry.
  do {
    std::string line;
    in.ReadLine(line);
    Ui(ai).AddItem(ai.editor.NNEDialog, id, line);
  } while (!in.AtEnd());
  in.Close();
}

}  // namespace

void braineditor::FitEditorRows(Mind& ai, int height) {
  // The rows close up to at most this share of their height apart, so that
  // they never overlap; a window lower still cuts the last ones.
  constexpr int kTightest = 82;  // percent
  const int full = kHeight - kRowHeight;
  // Integer percent of the full height. A window taller than the design gives 100, so rows are
  // never spread out. At 82, rows designed at y 25, 50 and 75 land at 20, 41 and 61.
  const int share = std::clamp((height - kRowHeight) * 100 / full, kTightest, 100);
  // Positions are worked out from the design each time, not from where the controls stand now, so
  // repeated resizing does not add up rounding errors and a window made higher again gets its rows
  // back.
  for (const plat::ControlDesc& c : EditorDesc(ai).controls) {
    // The status bar keeps to the bottom edge by itself.
    if (c.kind == ControlKind::StatusBar || !Ui(ai).ControlExists(ai.editor.NNEDialog, c.id)) continue;
    // A box taller than a row keeps its bottom edge on the row below it.
    const int top = c.y * share / 100;
    // At 82 percent the training text, 250 high from y 45, runs from 36 to 241 and so becomes 205
    // high. Controls of one row or less keep their height and only move.
    const int bottom = c.height > kRowHeight ? (c.y + c.height) * share / 100 : top + c.height;
    Ui(ai).PlaceControl(ai.editor.NNEDialog, c.id, c.x, top, c.width, bottom - top);
  }
}

void BrainEditorWindow(Mind& ai) {
  BrainDb& bd = ai.bd;
  // The helpers find their controls through the single id in NNEDialog, so an older window is
  // removed before that id is replaced.
  if (ai.editor.NNEDialog != 0 && Ui(ai).WindowExists(ai.editor.NNEDialog)) Ui(ai).DestroyWindow(ai.editor.NNEDialog);
  // The handler keeps a reference to ai, which must therefore outlive the window.
  ai.editor.NNEDialog = Ui(ai).CreateWindow(
      EditorDesc(ai), [&ai](plat::WindowId w, const plat::Event& e) { return NNEDialog_handler(ai, w, e); });
  // The window's initialisation.
  plat::CentreWindowOver(Ui(ai), ai.editor.NNEDialog, ai.shell.AiWin);
  // The fallback when cell 1 cannot be read below. Otherwise the link of node 1 in cell 1 gives
  // the last cell, the number StoreCell writes there when the brain grows.
  bd.BrainEditorCell = 2;
  ai.editor.EditorShown = 1;
  LoadFieldKeywordLists(ai);
  Ui(ai).Show(ai.editor.NNEDialog, plat::ShowMode::Hide);
  {
    // The Hold covers both the read and the use of the buffer, so the link taken is the one from
    // cell 1.
    Hold hold(ai);
    if (ReadCell(ai, 1)) bd.BrainEditorCell = bd.NNExpandedFields.Node01ToCell;
  }
  ShowCell(ai);
  for (const char* action : kCellActions) Ui(ai).AddItem(ai.editor.NNEDialog, nne::kCellAction, action);
  for (const char* field : kSearchFields) Ui(ai).AddItem(ai.editor.NNEDialog, nne::kFindField, field);
  for (const char* tag : kTagWords) Ui(ai).AddItem(ai.editor.NNEDialog, nne::kTags, tag);
  // Preselects the first entry of kSearchFields, so FIND has a field to search before the user
  // picks one.
  SetEditorBox(ai, nne::kFindField, "cell word");
  NNELoadTrain(ai);
}

void LoadFieldKeywordLists(Mind& ai) {
  FillList(ai, nne::kKeyword, "data\\field5keywords.txt");
  FillList(ai, nne::kField11, "data\\field11keywords.txt");
}

void ShowCell(Mind& ai) {
  Hold hold(ai);
  BrainDb& bd = ai.bd;
  const std::int32_t n = bd.BrainEditorCell;
  ReadCellOrEmpty(ai, n);
  ai.editor.ShownCell = n;
  // A reference into the shared buffer, not a copy: reading another cell before the last field is
  // shown would mix two cells in the boxes.
  const CellRecord& c = bd.NNExpandedFields;
  for (int k = 1; k <= 9; ++k) {
    SetEditorBox(ai, nne::NodeBox(k), common::NumText(c.NodeToNode(k)));
    SetEditorBox(ai, nne::NodeCellBox(k), common::NumText(c.NodeToCell(k)));
  }
  SetEditorBox(ai, nne::kCellNumber, common::NumText(n));
  SetEditorBox(ai, nne::kInputCode, c.InputCode);
  SetEditorBox(ai, nne::kOutputCode, c.OutputCode);
  // A bare name (the number and ".nnt") shows as stored; a longer one, such
  // as a path, shows as the cell's own name.
  const std::string number = common::NumText(n);
  // For cell 12, a stored "weights\12.nnt" is too long and shows as "12.nnt". Only the label is
  // shortened; the record keeps its path.
  if (c.WeightsFile.Length() > number.size() + 3)
    SetEditorBox(ai, nne::kFileLabel, common::BareNum(n) + ".nnt" + std::string(7, ' '));
  else
    SetEditorBox(ai, nne::kFileLabel, c.WeightsFile + std::string(8, ' '));
  SetEditorBox(ai, nne::kCellAction, c.WeightsMiscVar01);
  SetEditorBox(ai, nne::kEmotion, c.WeightsMiscVar02);
  SetEditorBox(ai, nne::kTags, c.WeightsMiscVar04);
  SetEditorBox(ai, nne::kPreviousInput, c.PreviousInputCode);
  // Fields 1 to 4 are numbers and 5 to 12 are text, and StoreCell splits them the same way.
  for (int field = 1; field <= 4; ++field)
    SetEditorBox(ai, nne::FieldBox(field), common::NumText(c.NumberField(field)));
  for (int field = 5; field <= 12; ++field) SetEditorBox(ai, nne::FieldBox(field), c.TextField(field));
  // This limit comes from the shell settings, not from the cell, so StoreCell has no counterpart
  // for it.
  SetEditorBox(ai, nne::kMaxGenerations, "Max: " + ai.shell.MaxGenerationsText);
  Ui(ai).Enable(ai.editor.NNEDialog, nne::kMaxGenerations, false);
  NNELoadTrain(ai);
}

void StoreCell(Mind& ai) {
  Hold hold(ai);
  BrainDb& bd = ai.bd;
  const std::int32_t n = bd.BrainEditorCell;
  // Must come before the assignments: the buffer may hold another cell, and members without a box,
  // such as the previous codes, would otherwise be written into this one.
  ReadCellOrEmpty(ai, n);
  CellRecord& c = bd.NNExpandedFields;
  for (int k = 1; k <= 9; ++k) {
    // An emptied box reads as 0, and the activation skips a link whose node or cell is below 1, so
    // clearing either box removes the link.
    c.NodeToNode(k) = EditorNumber(ai, nne::NodeBox(k));
    c.NodeToCell(k) = EditorNumber(ai, nne::NodeCellBox(k));
  }
  c.InputCode = EditorBox(ai, nne::kInputCode);
  c.OutputCode = EditorBox(ai, nne::kOutputCode);
  // A cell keeps the training file it has; one without gets its own name.
  if (c.WeightsFile.Empty()) c.WeightsFile = common::BareNum(n) + ".nnt";
  c.WeightsMiscVar01 = EditorBox(ai, nne::kCellAction);
  c.WeightsMiscVar02 = EditorBox(ai, nne::kEmotion);
  c.WeightsMiscVar04 = EditorBox(ai, nne::kTags);
  for (int field = 1; field <= 4; ++field) c.NumberField(field) = EditorNumber(ai, nne::FieldBox(field));
  for (int field = 5; field <= 12; ++field) c.TextField(field) = EditorBox(ai, nne::FieldBox(field));
  // Past this line the cell is a new last one. It is written before cell 1 is made to name it, so
  // a failed write leaves the old end in place. With the last entry at 500, storing cell 501 sets
  // the link in cell 1 and then BDLastEntry to 501.
  if (!WriteCell(ai, n) || bd.BDLastEntry >= n) return;
  // This replaces the stored cell in the buffer, so after the brain has grown the buffer holds
  // cell 1 and a caller wanting cell n must read it again.
  if (!ReadCell(ai, 1)) return;
  bd.NNExpandedFields.Node01ToCell = n;
  WriteCell(ai, 1);
  bd.BDLastEntry = n;
}

void NNEClearFields(Mind& ai) {
  // Only the controls change. The record and ShownCell stay as they are, so a StoreShownCell after
  // this would write the emptied boxes into the cell last shown.
  for (int id = 2; id <= 36; id += 2) SetEditorBox(ai, id, "0");
  SetEditorBox(ai, nne::kCellNumber, common::NumText(ai.bd.BrainEditorCell));
  for (int id : {nne::kInputCode, nne::kOutputCode, nne::kEmotion, nne::kCellAction, nne::kTags, nne::kTrainingText})
    SetEditorBox(ai, id, "");
  // The number fields 1 to 4 are left blank rather than "0"; EditorNumber reads both as 0.
  for (int field = 1; field <= 12; ++field) SetEditorBox(ai, nne::FieldBox(field), "");
  SetEditorBox(ai, nne::kFileLabel, std::string(8, ' '));
}
