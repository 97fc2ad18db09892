// State of the Brain editor window.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

struct BrainEditor {
  // ---- The Brain editor, as the main window uses it ------------------------
  // The editor window; 0 while there is none.
  plat::WindowId NNEDialog = 0;
  // 1 = the editor counts as shown.
  std::int32_t EditorShown = 0;
  // Timer 3 of the main window appends TagAppendText to the tag program box
  // (mode 1) or the field 11 box (mode 2) of the editor.
  std::int32_t TagAppendMode = 0;
  std::string TagAppendText;

  // ---- The Brain editor's commands ------------------------------------------
  // 1 while UP, DOWN or NNEGoToCell moves between cells: a second move that
  // arrives through a message pump meanwhile is ignored.
  std::uint8_t EditorBusy = 0;
  // The cell after which the next FIND starts (0: the first FIND starts at
  // cell 1); the found cell, or 2 after a search passed the end.
  std::int32_t FindPosition = 0;
  // The cell whose fields the editor's boxes hold, as ShowCell left it (0:
  // none yet). The moves store the boxes into it, whatever number is typed
  // into the cell number box, so a number typed to move to is not
  // overwritten with the fields of another cell.
  std::int32_t ShownCell = 0;
};
