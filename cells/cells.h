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

  // ---- Read and reset by the conversation engine -----------------------------
  // 1 = the cycle ends with BeepAudio.
  std::uint8_t BeepAudioOn = 0;
  // The cell picked by the look-up tags for one activation pass.
  std::int32_t LookUpCell = 0;
  // Keys of the tags that run once per input.
  std::string TagOnce;
  // 1 stops the matrix runner and the vision-scan replay.
  std::uint8_t NNEStop = 0;
  // The outputs of every net of one activation chain.
  std::string AllNNEOutputs;
  // A nine-digit code typed as input; empty when none.
  std::string NNCodeInput;
  // A code that the next activation uses as its input code.
  std::string NNUseThisCode;
};

// Makes a cell act: its network, its links and its tag program.
void NNActivateCell(Mind& ai, std::int32_t cell, const std::string& caller);

// ---- Input codes (cells/input_codes.cpp) ---------------------------------------------
// Turns the current input into 9-bit codes in cells 1500 and 1509.
void NNUseAiInput(Mind& ai);
// Takes a nine-digit "0"/"1" ToPrint as NNCodeInput.
void NNCodeDetect(Mind& ai);

// ---- Change events and sounds -----------------------------------------------------------
// Raises the events of cells whose codes changed (cells/change_events.cpp).
void NNECheckChange(Mind& ai);
// One beep and the tones of the tone cells (cells/beep_audio.cpp).
void BeepAudio(Mind& ai);

// Builds the hidden "Nural Network" window NNWin.
void NNWindowCreate(Mind& ai);
// Checks the default training file and the template cells at start-up.
void NNESetup(Mind& ai);
// The vision scan that a right click on the main window starts.
void NNEVisionScan(Mind& ai);
