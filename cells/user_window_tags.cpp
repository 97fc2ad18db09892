// The User Window's tags "uwimage", "uwtextin", "uwlist", "uwfile" and
// "uwprint": each acts on the control or the surface of the cell being
// activated (ProcessCellNumber), with the cell in the record buffer.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "cells/cells.h"
#include "cells/internal.h"
#include "common/common.h"
#include "log/log.h"
#include "mind/mind.h"
#include "senses/senses.h"

using cells::Num;
using cells::Tracing;
using common::Contains;

namespace {

// Carries the parameters of an activated cell into one action on the User Window. Position, size,
// font and colour come from the record buffer, so the cell's record must already be loaded there.
// Text travels through ToPrint, which the handlers append to, replace, insert into a list or draw.
// A list control and a text field have the cell's own number as their id, while pictures and
// printed text go to the window's drawing surface. The list operation waits in SwopVar and is used
// up by one activation.
CellRecord& Record(Mind& ai) { return ai.bd.NNExpandedFields; }

bool Option(Mind& ai, const char* tag) { return Contains(Record(ai).WeightsMiscVar02.View(), tag); }

// The user's home folder, where the file requester starts.
std::string HomeFolder() {
  // HOME may be unset or set to nothing; both fall back to the root.
  const char* home = std::getenv("HOME");
  return home && *home ? std::string(home) : std::string("/");
}

}  // namespace

void NNETagsUWImage(Mind& ai) {
  Senses& se = ai.senses;
  const CellRecord& r = Record(ai);
  se.UWImageHandle = {};
  if (!ai.os.ui.LoadImageFile(UWImagePath(ai, r.Translation9.Str()), se.UWImageHandle)) {
    se.UWImageHandle = {};
    return;
  }
  int width = r.Translation3, height = r.Translation4;
  // Both sizes at zero take the picture's own size. A zero width alone takes the window's outer
  // size and replaces the height too: 0 x 50 in a 400 x 300 window gives 400 x 300.
  if (width == 0 && height == 0) {
    width = se.UWImageHandle.width;
    height = se.UWImageHandle.height;
  } else if (width == 0) {
    const plat::WindowPlace outer = ai.os.ui.Placement(se.UserWin);
    width = outer.width;
    height = outer.height;
  }
  DrawPictureStretched(ai, se.UserWin, kUserWinSurface, se.UWImageHandle, r.Translation1, r.Translation2, width,
                       height);
}

void NNETagsUWTextIn(Mind& ai) {
  const std::int32_t cell = ai.cells.ProcessCellNumber;
  const plat::WindowId w = ai.senses.UserWin;
  if (ControlReady(ai, w, cell)) {
    ai.engine.ToPrint += ai.os.ui.Text(w, cell);
    // With "<ex:2>" the text stays in the field, so the next activation appends it again.
    if (!Option(ai, "<ex:2>")) {
      ai.os.ui.SetText(w, cell, "");
      ai.os.ui.Focus(w, cell);
    }
  }
  if (Tracing(ai))
    Trace(ai, "NNETagsUWTextIn...ProcessCellNumber:" + Num(cell) + ", f11: " + Record(ai).Translation11.Str() +
                  ", Emotion: " + Record(ai).WeightsMiscVar02.Str());
}

void NNETagsUWList(Mind& ai) {
  Cells& c = ai.cells;
  const std::int32_t cell = c.ProcessCellNumber;
  if (Tracing(ai)) Trace(ai, "NNETagsUWList...ProcessCellNumber:" + Num(cell));
  if (c.SwopVar.empty()) return;
  const plat::WindowId w = ai.senses.UserWin;
  std::string& text = ai.engine.ToPrint;
  if (ControlReady(ai, w, cell)) {
    plat::Ui& ui = ai.os.ui;
    const std::string& op = c.SwopVar;
    // "1" rebuilds the list, while "2" creates items without clearing first.
    if (op == "1") {
      ui.ClearItems(w, cell);
      UWListCreate(ai, cell);
    } else if (op == "2") {
      UWListCreate(ai, cell);
    } else if (op == "3") {
      ui.InsertItem(w, cell, 0, text);
    } else if (op == "4") {
      ui.ClearItems(w, cell);
    } else if (op == "5") {
      // The result is dropped here, so ToPrint keeps its text, unlike "6" and "7", which overwrite
      // it.
      UWListCommand(ai, cell, 1);
    } else if (op == "6") {
      text = UWListCommand(ai, cell, 6);
    } else if (op == "7") {
      text = UWListCommand(ai, cell, 7);
    }
  }
  // Cleared even when the control wasn't ready, so a later cell can't run this operation by
  // mistake.
  c.SwopVar.clear();
}

void NNETagsUWFile(Mind& ai) {
  // With any other setting ToPrint stays as it was.
  if (ai.shell.MessageBoxOn != 1) return;
  ai.engine.ToPrint = ai.os.ui.OpenFileRequester("File", HomeFolder(), "Any file (*)");
}

void NNETagsUWPrint(Mind& ai) {
  const Senses& se = ai.senses;
  if (!ControlReady(ai, se.UserWin, kUserWinSurface)) return;
  const CellRecord& r = Record(ai);
  plat::FontDesc font;
  // Empty or zero font fields leave the defaults of FontDesc in place.
  if (!r.Translation11.Empty()) font.name = r.Translation11.Str();
  if (r.Translation3 > 0) font.size = r.Translation3;
  // The weight as the field gives it; a number off the scale is brought to its nearest end.
  if (r.Translation4 != 0) font.weight = std::clamp<std::int32_t>(r.Translation4, 1, 1000);
  const plat::Rgb background = Option(ai, "<ex:3>") ? ColourRgb(se.UWBackColour) : plat::kDefaultColour;
  ai.os.ui.DrawText(se.UserWin, kUserWinSurface, r.Translation1, r.Translation2, ai.engine.ToPrint,
                    ColourRgb(ParseColour(r.Translation7.Str())), font, background);
}
