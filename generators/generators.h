// State and routines of the reply generators and learning.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/engine.h"

struct Mind;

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
  // 1 ends a running 6P search; the main window's "OK" button sets it.
  std::uint8_t NNE6PDone = 0;
};

// ---- Called by the stages of ProcessInput; not built yet, they do nothing ----------
// Connection words of the input (generators/connections.cpp).
void ConnectionsSetUp(Mind& ai);
// Learning mode (generators/learning_mode.cpp).
void LearningPutInTF(Mind& ai);
void LMAnswerN3q(Mind& ai);
void LMAnswerN4q(Mind& ai);
void LMAnswerN7q(Mind& ai);
void LMAutoLearning(Mind& ai, std::int32_t settingsCell, const std::string& caller);
void LearningEngram(Mind& ai);
// Asks about the first input word whose sentence-code character is "#".
void LearningAskF12(Mind& ai);
// DT learning, the relearn path of EnterInput (generators/dt_learning.cpp).
void DTLearning(Mind& ai);
// RAS (generators/ras.cpp).
void RASThread(Mind& ai);
// Search-engine reply (generators/search_engine.cpp).
void SearchEngine(Mind& ai);
// Parameters (generators/parameters.cpp).
void Parameters(Mind& ai);
// 6P association (generators/six_p.cpp).
void NNETF(Mind& ai, std::int32_t wordPosition, std::int32_t wordCell);
void NNETFWordsFind(Mind& ai);
void NNE6Process(Mind& ai);
void NNE6pWriteMatrixFile(Mind& ai);
void New6pMethod(Mind& ai);
// Network replies (generators/network_replies.cpp).
void NNEProcess(Mind& ai);
void NNEBackward(Mind& ai);
void NNECellNumbersAt1(Mind& ai);
// Deeper thought and dig in deeper (generators/deeper_thought.cpp).
void RiziroVuvazud(Mind& ai);
void DID(Mind& ai, std::int32_t firstCell);

// Ends the worker thread: asks it to stop and waits until it has, so that it
// never holds the database or the log section when it goes; WorkerThreadBusy
// is 0 afterwards.
void TerminateDownloadThread(Mind& ai);
