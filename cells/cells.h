// State and routines of cell activation, the tag language and the neural engine.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

struct Mind;

struct Cells {
  // The cell being activated; a keyword run from a cell works on that cell.
  std::int32_t ProcessCellNumber = 0;
  // The training file that the trainer reads, relative to "weights".
  std::string NNTrainFile;

  // ---- Read and set by the start-up and the main window --------------------
  // 1 while a cell activation runs.
  std::int32_t ActivationBusy = 0;
  // Rows of the vision scan.
  std::int32_t VisionScanRows = 0;
  // 1 = the "Nural Network" window is to be kept.
  std::int32_t NNWindowOpen = 0;
  // The "Nural Network" window; 0 while there is none.
  plat::WindowId NNWin = 0;
  // 1 = the training ends (full score, after every training, settings).
  std::int32_t NNTrainStop = 0;
};

// Makes a cell act: its network, its links and its tag program.
void NNActivateCell(Mind& ai, std::int32_t cell, const std::string& caller);
// Builds the hidden "Nural Network" window NNWin.
void NNWindowCreate(Mind& ai);
// Checks the default training file and the template cells at start-up.
void NNESetup(Mind& ai);
// The vision scan that a right click on the main window starts.
void NNEVisionScan(Mind& ai);
