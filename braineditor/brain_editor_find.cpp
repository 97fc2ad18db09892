// FIND in the Brain editor: the next cell whose chosen field matches the
// text beside the button. Repeated presses walk through the matches in cell
// order, report the end once and start again from cell 3.
#include <algorithm>
#include <cstdint>
#include <string>

#include "braindb/braindb.h"
#include "braindb/internal.h"
#include "braineditor/brain_editor_ids.h"
#include "braineditor/braineditor.h"
#include "braineditor/internal.h"
#include "mind/mind.h"

using namespace braindb;
using namespace braineditor;

namespace {

bool AnyNodeCell(const CellRecord& c, double value) {
  for (int k = 1; k <= 9; ++k)
    if (c.NodeToCell(k) == value) return true;
  return false;
}

bool AnyNode(const CellRecord& c, double value) {
  for (int k = 1; k <= 9; ++k)
    if (c.NodeToNode(k) == value) return true;
  return false;
}

// True when cell c matches text t in the search field f. "Contains" never
// matches an empty text; a number is compared unrounded.
bool Matches(const CellRecord& c, const std::string& f, const std::string& t) {
  const double value = common::TextToNumber(t);
  if (f == "cell word") return c.Translation6 == t;
  if (f == "keyword") return common::Lower(c.Translation5.View()) == common::Lower(t);
  if (f == "tags") return common::Contains(c.WeightsMiscVar04.View(), t);
  if (f == "emotion") return common::Contains(c.WeightsMiscVar02.View(), t);
  if (f == "field 7") return common::Contains(c.Translation7.View(), t);
  if (f == "field 8") return common::Contains(c.Translation8.View(), t);
  if (f == "file") return common::Contains(c.Translation9.View(), t);
  if (f == "field 10") return common::Contains(c.Translation10.View(), t);
  if (f == "field 11") return common::Contains(c.Translation11.View(), t);
  if (f == "detail") return common::Contains(c.Translation12.View(), t);
  if (f == "mode") return c.Translation1 == value;
  if (f == "operation") return c.Translation2 == value;
  if (f == "order") return c.Translation3 == value;
  if (f == "type") return c.Translation4 == value;
  if (f == "node to cell") return value != 0 && AnyNodeCell(c, value);
  if (f == "nodes") return value != 0 && AnyNode(c, value);
  return false;
}

}  // namespace

void FindInField(Mind& ai) {
  BrainDb& bd = ai.bd;
  SetEditorBox(ai, nne::kStatus, "");
  std::int32_t found = 0;
  const std::string t = EditorBox(ai, nne::kWord);
  {
    Hold hold(ai);
    if (!ReadCell(ai, 1)) return;
    const std::int32_t last = std::min(bd.NNExpandedFields.Node01ToCell, cellfmt::kMaxCell);
    const std::string f = EditorBox(ai, nne::kFindField);
    for (std::int32_t i = bd.FindPosition + 1; i >= 1 && i <= last; ++i) {
      ReadCellOrEmpty(ai, i);
      if (Matches(bd.NNExpandedFields, f, t)) {
        found = i;
        break;
      }
    }
  }
  if (found == 0) {
    bd.FindPosition = 2;
    SetEditorBox(ai, nne::kStatus, "passed end of file");
    return;
  }
  StoreShownCell(ai);
  NNEClearFields(ai);
  bd.BrainEditorCell = found;
  bd.FindPosition = found;
  ShowCell(ai);
  SetEditorBox(ai, nne::kStatus, t + ", found");
}
