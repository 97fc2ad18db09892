// Routines of the reply generators and learning.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <stop_token>

#include "generators/generators_state.h"

struct Mind;

// ---- Called by the stages of ProcessInput ------------------------------------------
// Connection words of the input (generators/connections.cpp): the list from
// the input, cell 911 field 10 and the "CON:" line.
void ConnectionsSetUp(Mind& ai);
// Adds the word of the cell (0: nothing) to the connection words.
void CONAddWord(Mind& ai, std::int32_t cell);
// Scores the text against the connection words; the best score and line so
// far stay in ConnectionCount and ConnectionText.
void CONCountInText(Mind& ai, const std::string& text);
// The best-connected line of the files the index file lists ("" when none
// scores); mode -1 re-wraps each listed file first.
std::string ConnectionsFiles(Mind& ai, const std::string& indexFile, std::int32_t mode);
// Learning mode (generators/learning_mode.cpp).
void LearningPutInTF(Mind& ai);
void LMAnswerN3q(Mind& ai);
void LMAnswerN4q(Mind& ai);
void LMAnswerN7q(Mind& ai);
// The learning candidate: slot 16 := MiscVar with the "lm" slider's RQ; the
// line in ScroleLine is logged.
void LMSetOutput(Mind& ai);
// Clears the repeated node links of cell MiscInt: the lowest node keeps a
// link, the higher ones that repeat it become 0.
void NNECleanNodes(Mind& ai);
// Fills the empty nodes of the cell, in order, with at most 20 input word
// cells it does not link yet, taken from the end of NNETFCells.
void FillNodes(Mind& ai, std::int32_t cell);
// FillNodes, then the words of the cells the cell links (node 9 first, a
// word already contained in the text skipped) into ToPrint, each after a
// blank.
void LMWords(Mind& ai, std::int32_t cell);
// The look-up of NewTFWord on the web page that the settings cell describes
// (generators/auto_learning.cpp): the word's class and description, the
// learning reply in slot 16, the result code in the cell's input code.
void LMAutoLearning(Mind& ai, std::int32_t settingsCell, const std::string& caller);
void LearningEngram(Mind& ai);
// Asks about the first input word whose sentence-code character is "#".
void LearningAskF12(Mind& ai);
// DT learning, the relearn path of EnterInput (generators/dt_learning.cpp):
// the cells behind the last DT reply are re-linked to the words of the output
// box, get the new training pair and are retrained.
void DTLearning(Mind& ai);
// Trains and stores every cell listed in "TempDT.txt".
void DTTrain(Mind& ai);
// RAS (generators/ras.cpp): fills slot 7 and the RAS words.
void RASThread(Mind& ai);
// Stores the pattern staged in PutInTFFields (key in text 2, reply in text
// 8): a key with "-" becomes a type-96 cell; nothing for an input whose
// sentence code begins with "BR" or "AR".
void RASPutInTF(Mind& ai);
// Search-engine reply (generators/search_engine.cpp): slot 12 from the
// files of an index or a downloaded search page.
void SearchEngine(Mind& ai);
void SearchEngineNew(Mind& ai);
// Parameters (generators/parameters.cpp): leaves its reply in ToPrint and
// ReplyQuality, and the slots in ParameterStates / ParameterScores.
void Parameters(Mind& ai);
// ---- 6P association (generators/six_p.cpp) ----------------------------------
// The word cell of input word i: kept in InputWordCells and added to the
// input's distinct cells.
void NNETF(Mind& ai, std::int32_t wordPosition, std::int32_t wordCell);
// Adds a cell (above 0) to NNETFCells unless entries 1..count hold it; the
// 96th wraps to entry 1.
void NNETFAddUnique(Mind& ai, std::int32_t cell);
// 1 when words of this type are never used as output words, else 0.
std::int32_t FilterWordType(Mind& ai, std::int32_t wordType);
// Field 6 (the word) and field 4 (its type) of cell n, as the record buffer
// holds them after reading it.
struct CellWord {
  std::string word;
  std::int32_t type = 0;
};
CellWord WordAndTypeOf(Mind& ai, std::int32_t n);
// The 6P reply: fills slot 14 or lists "6P " as giving nothing.
void NNE6Process(Mind& ai);
// Rewrites "weights\6PMatrix.txt" with the input's distinct cells.
void NNE6pWriteMatrixFile(Mind& ai);
// The 6P learn (generators/six_p_learn.cpp): links every word cell whose word
// occurs in another word cell's detail text back to that cell, through node 6
// or else node 5. Enter, OK or typing stop it.
void NNETFWordsFind(Mind& ai);
// The second 6P reply (generators/new_six_p.cpp): words along one direction of
// the cell-number grid around the last 6P pair.
void New6pMethod(Mind& ai);
// Network replies (generators/network_replies.cpp): the matrix replay of
// cell 919 (slot 13), the words linking back to a keyword (slot 15), and the
// words of the cells a word cell's output selects (slot 17).
void NNEProcess(Mind& ai);
void NNEBackward(Mind& ai);
void NNECellNumbersAt1(Mind& ai);
// The most telling input word into MiscVar (empty, and said, when none).
void WordFind(Mind& ai);
// The DT reply (generators/riziro_vuvazud.cpp): slot 20 from the cells that
// the input word cells' networks point to.
void RiziroVuvazud(Mind& ai);
// Dig In Deeper (generators/dig_in_deeper.cpp): DID walks the node links from
// the start cell (below 2: the first input word's cell) to the cells of the
// input words; the longest chain's words fill slot 21.
void DID(Mind& ai, std::int32_t firstCell);

// ---- The worker slot (generators/worker_thread.cpp) ---------------------------
// Starts job on the worker thread of the slot; false (and the user told)
// when it can't be made. A worker still in the slot is ended first. The job
// checks its stop token between steps and ends when it is set; it takes
// BDHold and ScroleSection only as any code does, and reaches the windows by
// the calls that don't wait. GUI thread only.
bool StartWorkerThread(Mind& ai, std::function<void(std::stop_token)> job);
// True while a worker started into the slot has not ended.
bool WorkerRunning(const Mind& ai);
// Ends the worker thread: asks it to stop and joins it, serving the window
// events meanwhile, with a log line; when it takes longer than
// WorkerStopLimitMs a line says so and the wait goes on, since the worker
// may still hold the database. Called holding a plat::Hold (a keyword inside
// an activation), it only asks: the worker may be waiting for that hold; the
// next start or the shutdown joins it. WorkerThreadBusy is 0 afterwards.
// GUI thread only.
void TerminateDownloadThread(Mind& ai);
