// The User Window's lists and its cell export: a "uwlist" cell's list view
// holds the lines of its file and is saved, searched and picked by the cell's
// tags; "uwsave" writes the User Window's cells to a file.
#include <cstdio>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "common/common.h"
#include "log/log.h"
#include "mind/mind.h"
#include "platform/whole_file.h"
#include "senses/senses.h"

namespace {

constexpr const char* kListFileError = "NNETagsUWList...FileRead error!";

// The list file of the cell in the record buffer; a relative name is taken
// in the start folder.
std::string ListFile(Mind& ai) { return common::StartPath(ai.StartFolder, ai.bd.NNExpandedFields.Translation9.Str()); }

// An item's text: its first column.
std::string ItemText(const std::string& item) { return common::Split(item, '\t').front(); }

}  // namespace

void UWListCreate(Mind& ai, std::int32_t n) {
  plat::Ui& ui = ai.os.ui;
  const plat::WindowId w = ai.senses.UserWin;
  if (w == 0 || !ui.WindowExists(w)) return;
  const CellRecord& r = ai.bd.NNExpandedFields;
  if (!ui.ControlExists(w, n)) {
    ui.AddControl(w, {plat::ControlKind::ListView, n, "", r.Translation1, r.Translation2, r.Translation3,
                      r.Translation4 < 5 ? 21 : r.Translation4, plat::kStyleBorder});
  }
  ui.InsertColumn(w, n, r.Translation7.Str(), r.Translation3 - 20);
  if (r.Translation9.Empty()) return;
  std::vector<std::string> lines;
  if (!common::ReadLines(ListFile(ai), lines)) {
    Trace(ai, kListFileError);
    return;
  }
  for (const std::string& line : lines) ui.AddItem(w, n, line);
}

std::string UWListCommand(Mind& ai, std::int32_t n, std::int32_t operation) {
  plat::Ui& ui = ai.os.ui;
  const plat::WindowId w = ai.senses.UserWin;
  if (!ControlReady(ai, w, n)) return "";
  const std::vector<std::string> items = ui.Items(w, n);
  if (operation == 1) {
    std::string text;
    for (const std::string& item : items) text += ItemText(item) + "\r\n";
    if (!plat::ReplaceFile(ListFile(ai) + "x", text)) {
      Trace(ai, kListFileError);
      return "";
    }
    return items.empty() ? "" : ItemText(items.back());
  }
  const std::string& find = ai.engine.ToPrint;
  if (operation == 6 && !find.empty()) {
    for (size_t i = 0; i < items.size(); ++i) {
      if (ItemText(items[i]).find(find) == std::string::npos) continue;
      ui.Select(w, n, static_cast<int>(i));
      return ItemText(items[i]);
    }
    return "";
  }
  // No item selected: nothing is read and nothing removed.
  const int at = ui.Selected(w, n);
  if (at < 0 || static_cast<size_t>(at) >= items.size()) return "";
  const std::string text = ItemText(items[static_cast<size_t>(at)]);
  if (operation == 7) ui.RemoveItem(w, n, at);
  return text;
}

void UWSave(Mind& ai, std::int32_t mode, const std::string& prefix, const std::string& middle,
            const std::string& file, const std::string& suffix, const std::string& tag) {
  const std::string lookFor = tag.empty() ? "<uwbutton>" : tag;
  const std::string name = file.empty() ? "UWButtonCells.txt" : file;
  const std::string path = common::StartPath(ai.StartFolder, name);
  CellRecord& r = ai.bd.NNExpandedFields;
  std::int32_t count = 0;
  {
    plat::Hold hold(ai.BDHold);
    ReadCellOrEmpty(ai, 1);
    const std::int32_t last = r.Node01ToCell;
    if (mode != 1 && mode != 2) {
      if (!file.empty()) std::remove(path.c_str());
      // Each entry carries its own cell's number.
      const std::int32_t shown = ai.bd.BrainEditorCell;
      for (std::int32_t n = 2; n <= last; ++n) {
        if (!ReadCell(ai, n) || !common::Contains(r.WeightsMiscVar04.View(), "<uw")) continue;
        ++count;
        ai.bd.BrainEditorCell = n;
        NewTFToText(ai, name, "a");
      }
      ai.bd.BrainEditorCell = shown;
    } else {
      std::string text;
      for (std::int32_t n = 2; n <= last; ++n) {
        if (!ReadCell(ai, n) || !common::Contains(r.WeightsMiscVar04.View(), lookFor)) continue;
        const std::string number = common::BareNum(n);
        text += prefix + number + middle + (mode == 1 ? number : r.Translation7.Str()) + suffix + "\r\n";
        ++count;
      }
      if (!plat::ReplaceFile(path, text)) ShowMessage(ai, "Can't write " + path, "UWSave");
    }
  }
  Scrole(ai, "KEY:        save user window tags found:" + common::NumText(count));
}
