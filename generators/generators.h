// State and routines of the reply generators and learning.
#pragma once

#include <cstdint>
#include <string>

struct Mind;

struct Generators {
  // ---- Read and set by the shutdown and the main window --------------------
  // 1 while the worker thread runs.
  std::uint8_t WorkerThreadBusy = 0;
  // 1 ends a running 6P search; the main window's "OK" button sets it.
  std::uint8_t NNE6PDone = 0;
};

// Ends the worker thread: asks it to stop and waits until it has, so that it
// never holds the database or the log section when it goes; WorkerThreadBusy
// is 0 afterwards.
void TerminateDownloadThread(Mind& ai);
