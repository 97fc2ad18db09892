// State and routines of cell activation, the tag language and the neural engine.
#pragma once

#include <cstdint>
#include <string>

struct Mind;

struct Cells {
  // The cell being activated; a keyword run from a cell works on that cell.
  std::int32_t ProcessCellNumber = 0;
  // The training file that the trainer reads, relative to "weights".
  std::string NNTrainFile;
};

// Makes a cell act: its network, its links and its tag program.
void NNActivateCell(Mind& ai, std::int32_t cell, const std::string& caller);
