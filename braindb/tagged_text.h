// Cells as tagged text (braindb/tagged_text.cpp), the format that TBD reads
// back.
#pragma once

#include <cstdint>
#include <string>

struct CellRecord;

// The cell as a block of tagged text, each line ending in CR LF.
std::string TaggedTextBlock(std::int32_t number, const CellRecord& cell);
