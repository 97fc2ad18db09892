// The two exports that edit a Brain Database cell record.
#include "toolbelt/library.h"

#include <cstring>

namespace toolbelt {

// A link of 0 is free. ">" fills the lowest free link even if the cell is already linked, and "<"
// frees every link holding it.
void AddCellToCell(unsigned char* record, std::int32_t cell, const std::string& operation) {
  if (operation == ">") {
    if (cell == 0) return;
    for (int k = 1; k <= 9; ++k) {
      if (RecordInt(record, NodeToCellOffset(k)) != 0) continue;
      SetRecordInt(record, NodeToCellOffset(k), cell);
      return;
    }
    return;
  }
  if (operation == "<") {
    for (int k = 1; k <= 9; ++k) {
      if (RecordInt(record, NodeToCellOffset(k)) == cell) SetRecordInt(record, NodeToCellOffset(k), 0);
    }
  }
}

// The result refers to lib.SwopRecord, which the next call overwrites. The box is shown before
// field nine is written, and record must hold kRecordSize bytes.
const Record& BDVariableSwop(Library& lib, const unsigned char* record) {
  std::memcpy(lib.SwopRecord.data(), record, kRecordSize);
  if (lib.messageBox) {
    lib.messageBox(RecordText(lib.SwopRecord.data(), kTranslation7Offset),
                   RecordText(lib.SwopRecord.data(), kTranslation8Offset));
  }
  SetRecordText(lib.SwopRecord.data(), kTranslation9Offset, "hello from keywords");
  return lib.SwopRecord;
}

}  // namespace toolbelt
