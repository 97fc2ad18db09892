// State of the reply generators and learning.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "engine/engine_state.h"

struct Generators {
  // ---- Read and reset by the conversation engine -----------------------------
  // The pending learning question: a word, or a state such as "LMAdd_n7q".
  std::string LearningQuestion;
  // The next word without a cell for the learning routines, and its
  // sentence-code character.
  std::string NewTFWord;
  std::string NewTFWordCode;
  // The word the short-term memory found most repeated.
  std::string FocusWord;
  // Distinct word cells of the current input, entries 1 to 96.
  CountedCells<96> NNETFCells;
  // Word cell of the input word at each position, entries 1 to 49.
  std::array<std::int32_t, 50> InputWordCells{};
  // 6P node weights, entries 1 to 7.
  std::array<std::int32_t, 8> int7{};
  // The nine cell entries the 6P generators keep per input, 0 to 8.
  std::array<std::int32_t, 9> SixPInputCells{};
  // 1 once NNEProcess has replayed the matrices in this cycle.
  std::uint8_t NNEAnswerPending = 0;
  // 1 while a 6P learn runs; Enter sets it to 0, which ends the run.
  std::uint8_t NNETFWordsFindRun = 0;
  // 1 = each periodic housekeeping block runs the 6P learning walk
  // ("sixplearnon" / "sixplearnoff").
  std::uint8_t SixPLearnOn = 0;
  // 1 while the word-check reply filter is on.
  std::uint8_t CheckWordsOn = 0;

  // ---- Read and set by the shutdown and the main window --------------------
  // 1 while the worker thread runs.
  std::uint8_t WorkerThreadBusy = 0;
  // The worker slot: the one worker thread of the Ai (the downloads and the
  // image load-and-scan), started and ended by the GUI thread only. Going
  // with the Mind it is asked to stop and joined.
  std::jthread WorkerThread;
  // Set by the worker as its last step; the GUI thread waits on it.
  std::atomic<bool> WorkerEnded{true};
  // How long an end waits for the worker before it says so in the log (and
  // goes on waiting).
  std::int32_t WorkerStopLimitMs = 10000;
  // 1 ends a running 6P search; the main window's "OK" button sets it.
  std::uint8_t NNE6PDone = 0;
};
