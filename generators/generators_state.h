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
  // The engram cell whose node the pending "LMAdd_n..q" state fills; 0: none.
  std::int32_t LearningQuestionCell = 0;
  // The next word without a cell for the learning routines, and its
  // sentence-code character.
  std::string NewTFWord;
  std::string NewTFWordCode;
  // What the last RAS run picked: the subject word, the reference, action
  // and subject each followed by a blank, and the pattern key (in both
  // RASWord and RASNewWord).
  std::string RASSubject;
  std::string RASWords;
  std::string RASWord;
  std::string RASNewWord;
  // The Parameters slots of the last run, entries 1 to 16, and the subject
  // with its score that the next run falls back on.
  std::array<std::string, 17> ParameterStates;
  std::array<std::int32_t, 17> ParameterScores{};
  std::string PreviousParSubject;
  std::int32_t PreviousParScore = 0;
  // The connection words of the input, entries 1 to 99 (an empty entry ends
  // the list); while a build runs the count of words and their joined text,
  // while lines are scored the best score and the best line.
  std::array<std::string, 100> ConnectionWords;
  std::int32_t ConnectionCount = 0;
  std::string ConnectionText;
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

  // ---- The 6P association (generators/six_p.cpp) ----------------------------
  // Candidate texts of one 6P run, slots 1 to 98 filled in turn (then slot 1
  // again); slots 1 to 100 are cleared.
  std::int32_t NNE6POutputsCount = 0;
  std::array<std::string, 101> NNE6POutputs;
  // First cell of the next pair (0: none yet) and the target of the search.
  std::int32_t NNE6PWord1 = 0;
  std::int32_t NNE6PWord2 = 0;
  // First and second cell of the last pair searched; kept across inputs.
  std::array<std::int32_t, 2> GotBothWords{};
  // The cell examined at each level of the search, 1 to 7.
  std::array<std::int32_t, 8> PCNLevel{};
  // The cells in the order the search reached them, 1 to 99; entry 1 is the
  // start cell. Recording stops at the 99th.
  std::int32_t NNE6PPathCount = 0;
  std::array<std::int32_t, 100> NNE6PPath{};
  // Steps whose scratch text held no "END:", and cut-offs at the last level.
  std::int32_t NNE6PResetCount = 0;
  std::int32_t NNE6PMaxedCount = 0;
  // 1 while a 6P learn scan holds ScanLastCell and TFSearchCell: another
  // one started from its message pump is refused.
  std::uint8_t SixPLearnScanning = 0;
  // Further excluded word types, each written with a blank before and after.
  std::string FilterTypeList;

  // ---- The DT reply and DT learning (generators/riziro_vuvazud.cpp,
  // dt_learning.cpp); kept from one DT reply until the next ---------------------
  // The code every input word cell received.
  std::string DTInputCode;
  // Entry 9 (i - 1) + k: the cell node k of input cell i links when digit k
  // of its output code is "1", else 0; entries 1 to 2999.
  std::array<std::int32_t, 3000> DTNodeCells{};
  // The input cell once for each node that gave a non-zero DTNodeCells
  // entry, entries 1 to DTCount (at most nine per input cell).
  std::array<std::int32_t, 3000> DTLearningEntries{};
  std::int32_t DTCount = 0;
};
