// State of the Brain Database: the cell record, the database
// file and its tools.
//
// Every subsystem reads and writes cells through the one record buffer
// NNExpandedFields: ReadCell(ai, n) fills it with cell n, WriteCell(ai, n)
// stores it as cell n. The database is a single-user resource: a routine
// holds ai.BDHold for its whole sequence of reads and writes.
//
// Zones by cell number: 1 the header (record 1), 2..799 ordinary cells,
// 800..999 setting cells, 1001..1175 counter cells, 1176..1179 and
// 1500..1629 input, output, status and neural-engine cells, 1630 and up MIDI
// note cells, 2000..last cell the TF zone of word cells.
//
// Record 1: Node01ToCell the last cell (never below 2000), Node01ToNode the
// last cell at the last sort (0: never sorted), Node02ToCell..Node09ToCell
// the ends of the word-type zones, Translation1 a copy of the last cell,
// Translation6 "brain_length", Translation12 a warning.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "braindb/cell_record.h"
#include "braindb/cell_store.h"
#include "platform/platform.h"

// The staging of a new word cell for PutInTF.
struct PutInTFFieldsRecord {
  // Entries 1 to 4 become fields 1 to 4 (mode, operation, order, type).
  std::array<std::int32_t, 5> Entry{};
  // Texts 1 to 8 become fields 5 to 12 (text 2 is the word, field 6); text 9
  // is a tag program for the new cell, used when not empty.
  std::array<std::string, 10> Text;
};

// What LookInTFFor copies from the cell it finds.
struct TFFoundFieldsRecord {
  std::int32_t Translation3 = 0;
  std::string Translation5, Translation6, Translation7, Translation8;
  std::string Translation9, Translation10, Translation11, Translation12;
  std::string WeightsMiscVar04;
};

struct BrainDb {
  // The one record buffer: holds the last cell read or written.
  CellRecord NNExpandedFields;
  // The open database file "data\BrainDatabase.dat".
  CellStore BrainDatabaseFile;
  // The last cell number as the running program knows it.
  std::int32_t BDLastEntry = 0;
  // The upper bound of the scan in progress.
  std::int32_t ScanLastCell = 0;
  // The cell counter of the TF look-up and other scans.
  std::int32_t TFSearchCell = 0;

  // TF look-ups.
  PutInTFFieldsRecord PutInTFFields;
  // Result of the last LookInTFFor: 1 found, 0 not; 10 before PutInTF adds
  // without the duplicate check.
  std::int32_t IsItInTF = 0;
  // Range of the next LookInTFFor: 0 normal, 2 from cell 800, 3 from 2000.
  std::uint8_t LookInTFForMode = 0;
  std::int32_t TFFoundCell = 0;
  std::int32_t TFFoundCellOrZero = 0;
  std::int32_t From4TF = 0;
  TFFoundFieldsRecord TFFoundFields;

  // The hour of the last SaveBrain.
  std::int32_t LastSaveHour = 0;
  // The cell the Brain editor shows.
  std::int32_t BrainEditorCell = 0;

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
