// Routines of cell activation, the tag language and the neural engine.
//
// Every cell carries a 9-9-9 network without biases: 162 weights, entries 1 to
// 162 of the record's float area. In memory there is one working network,
// NNWorkNet, through which every cell's network runs in turn; activating a
// cell loads its weights, feeds its 9-digit input code, takes the nine output
// digits as its output code and passes them on along its node links.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "cells/cells_state.h"

struct Mind;

// ---- Cell activation ----------------------------------------------------------
// Makes a cell act: its network (or the copy of its input), its links, its
// actions, its tag program and the chain of cells the tags name. Returns 0.
// The main thread's alone: a chain shares the record buffer and the chain
// state with every other chain, and its keywords may let the database go
// while they wait (a look-up, a beep, a box), so a worker hands its
// activation to a window of the main thread (as the image scan and the MIDI
// input do). Called on another thread it activates nothing and says so.
std::int32_t NNActivateCell(Mind& ai, std::int32_t cell, const std::string& caller);
// A chain of work for its scope: an activation or a keyword run that starts
// when no chain runs opens one, and the work it sets off belongs to it. The
// caller holds BDHold for the scope.
class ChainScope {
 public:
  // `timerStarted`: a timer, the main timer's pass or a delayed activation
  // began it (its lines count with the loop such chains make).
  // A chain that a timer starts names its timer (the caller) and first cell.
  explicit ChainScope(Mind& ai, bool timerStarted = false, std::int32_t cell = 0, const std::string& caller = {});
  ~ChainScope();
  ChainScope(const ChainScope&) = delete;
  ChainScope& operator=(const ChainScope&) = delete;

 private:
  Mind& ai_;
};
// Counts one activation pass or keyword run against the budget of the chain
// that runs. False once the budget is used: the first refusal of a chain
// says so in one scroll line.
bool ChainRunAllowed(Mind& ai, const std::string& caller);
// True for the callers that are timers: the delayed activations of timers
// 5, 10 and 11 and the main timer's idle pass.
bool TimerCaller(const std::string& caller);
// Counts a chain that a timer starts on the cell against the cell's budget
// for a time window. False once the budget is used: the first refusal stops
// the timer that started it and says so in one scroll line; the cell is
// refused to timers for the rest of the window.
bool TimerStartAllowed(Mind& ai, std::int32_t cell, const std::string& caller);
// The board outputs that follow a cell's pass (cells 1504, 1603, 1604).
void SpecialCellFunctions(Mind& ai);
// Activation of cell 942: its node links name cells whose references are to
// be removed from the word cells.
void InCellFiltre(Mind& ai);
// Runs the keyword command stored in the cell.
void DoCellKeyword(Mind& ai, std::int32_t cell);

// ---- Input codes (cells/input_codes.cpp) ---------------------------------------------
// Turns the current input into 9-bit codes: the pipeline's progress flags
// (NNInputBits, the input layer, cell 1500) and the sum of the sentence code
// and the input (cell 1509).
void NNUseAiInput(Mind& ai);
// Takes a nine-digit "0"/"1" ToPrint as NNCodeInput.
void NNCodeDetect(Mind& ai);
// The cell's field 10 := two digits of the time (field 1: 0 hours, 1
// minutes, 2 seconds), its input code := their 9-bit code.
void TimeInputCode(Mind& ai, std::int32_t cell);

// ---- Training-file tools (cells/training_tools.cpp) ------------------------------
// Adds the pair (input code, field 7) to the cell's training file, which is
// made when missing; trains the file when field 3 is 1.
void NNTrainInputF7(Mind& ai, std::int32_t cell);
// Lists the training files into "data\nntFiles.txt" and deletes those under
// 63 bytes of word cells without a feeling tag; deletes none (and says so)
// while a sort's moves of the training files are pending.
void RemoveUnusedTFile(Mind& ai);

// ---- Matrix files (cells/matrix_files.cpp) ------------------------------------------
// Activates the cells of the file named in SendToCreateAReply02, one number
// a line, until a tag sets NNEStop; NNEStop is 0 afterwards.
void NNWorkMatrix(Mind& ai);

// ---- Change events and sounds -----------------------------------------------------------
// Raises the events of cells whose codes changed (cells/change_events.cpp).
void NNECheckChange(Mind& ai);
// Appends MiscInt to "weights\atmfiic.txt".
void AtmfiicAppend(Mind& ai);
// The NNE events of the counter cells 1001 to 2000: a history of five passes,
// and every fifth pass the cells that varied, the count code into cell 1601
// and the cells registered for events (while NNEEventsOn is 1).
void NNEEventActivate(Mind& ai);
// One beep and the tones of the tone cells (cells/beep_audio.cpp).
void BeepAudio(Mind& ai);
// One tone per cell number of the change file (or the 6P matrix file).
void BeepCCNewFile(Mind& ai);

// ---- The tag interpreter (cells/tags.cpp) --------------------------------------
// Walks the tag program of the cell in the record buffer (the activated cell)
// and carries out its groups.
void NNETags(Mind& ai);

// ---- Tags that make reply text, set the RQ and name the next cell
// (cells/tag_handlers_reply.cpp) -------------------------------------------------
// Appends the free text of a words group to ToPrint.
void NNETagsWords(Mind& ai);
// NNIn and the activated cell's input code := the code of ToPrint.
void NNETagsWordsIC(Mind& ai);
// The nine-digit code of a text: its character codes summed until the sum
// passes 255, held at 500.
std::string TextToNNCode(const std::string& text);
// NextCellToActivate := the number of "<activate cell:N>" / "<activate-cell:N>".
void NNETagsActivateCell(Mind& ai);
// NextCellToActivate := the number of "<ifpi=i-ac:N>".
void NNETagsIfpiActivate(Mind& ai);
// 1 when ToPrint equals SwopVar and NextCellToActivate was set, else 0.
std::int32_t NNETagsTSAC(Mind& ai);
void NNETagsRQ(Mind& ai);
void NNETagsRQNNE(Mind& ai);
// Appends a blank and the words of the node cells of the record buffer's
// output code, node k with digit k from the left; then reads the activated
// cell back.
void NNETagsNodeWords(Mind& ai);
// Tag "<i=cell:": may replace and store the activated cell's input code.
void NNETagsChangeInCode(Mind& ai);

// ---- Tags on texts, fields, look-ups, filters and events
// (cells/tag_handlers_text.cpp) ----------------------------------------------------
void NNETagsGrammar(Mind& ai, const std::string& group);
void NNETagsLookUp(Mind& ai);
std::int32_t NNETagsLookUpActivate(Mind& ai);
void NNETagsLookUpCell(Mind& ai);
void NNETagsLookUpSet(Mind& ai);
void NNETagsFilter(Mind& ai);
void NNETagsToPrintField(Mind& ai, const std::string& group);
// The lines of the file field 9 names, as one text below 250 characters.
std::string NNETagsTagFile(Mind& ai);
std::int32_t NNETagsIfoAbove(Mind& ai);
std::int32_t NNETagsIfoBelow(Mind& ai);
// Field 7 .. 12 of the cell a "<fN-cell:M>" group names (or of LookUpCell).
std::string NNETagsF7Cell(Mind& ai);
std::string NNETagsF8Cell(Mind& ai);
std::string NNETagsF9Cell(Mind& ai);
std::string NNETagsF10Cell(Mind& ai);
std::string NNETagsF11Cell(Mind& ai);
std::string NNETagsF12Cell(Mind& ai);
void NNETagsNodeWordsCell(Mind& ai);
// NextCellToActivate := the number of "<activate-b10+N>" + the value of NNOut.
void NNETagsAC(Mind& ai);
// Appends the cell to "NNEEventActivateMatrix.txt".
void NNETagsEventActivate(Mind& ai, std::int32_t cell);

// ---- Tags that act: MIDI, training, speech, browser, log
// (cells/tag_actions.cpp) ------------------------------------------------------------
void NNETagsPlayMidi(Mind& ai);
void NNETagsInOutTrain(Mind& ai);
void NNETagsSpeak(Mind& ai);
void NNETagsBrowser(Mind& ai);
void NNETagsLog(Mind& ai);

// ---- User-window tags (cells/user_window_tags.cpp; they come with the User Window) --
void NNETagsUWImage(Mind& ai);
void NNETagsUWTextIn(Mind& ai);
void NNETagsUWList(Mind& ai);
void NNETagsUWFile(Mind& ai);
void NNETagsUWPrint(Mind& ai);

// ---- Decisions from the board's analogue input (cells/decission.cpp) ---------------
// The code of the recent movement of analogue input `channel`.
std::string Decission(Mind& ai, std::int32_t channel, std::int32_t mode);

// ---- The working network --------------------------------------------------------
void NNForward(Mind& ai);
// Working-network weights from the record buffer's entries 1..162, and back.
void NNWeightsFromCell(Mind& ai);
void NNWeightsToCell(Mind& ai);
void NNWeightsSave(Mind& ai);
void NNShowNet(Mind& ai);
void NNCodes(Mind& ai);
void NNWindowCreate(Mind& ai);
std::intptr_t NNWindowHandler(Mind& ai, plat::WindowId w, const plat::Event& e);
void NNWindowRestart(Mind& ai);
// Entry i (1..162) of the cell record's weights for w[k] of node n of layer L.
constexpr int NNWeightEntry(int layer, int node, int k) { return (layer - 2) * 81 + (node - 1) * 9 + k; }

// ---- The genetic trainer ----------------------------------------------------
void NNTrain(Mind& ai);
void train_net(Mind& ai);
std::int32_t NNEvaluate(Mind& ai, std::int32_t n);
std::int32_t NNBreed(Mind& ai, std::int32_t a, std::int32_t b, std::int32_t c);
void NNRandomise(Mind& ai, std::int32_t n);
void NNTrainError(Mind& ai, const std::string& text);
void NNTrainFromFile(Mind& ai);
void NNESetup(Mind& ai);
// The vision scan (cells/vision_scan.cpp): VisionScanRows 2 scans the 9 x 9
// patch at the image window's mouse, any other value the 3 x 3 grid of patches
// at (185, 85); the rows run through the cells of the matrix file that cell
// 921 names and the grid's codes are looked up as a word.
void NNEVisionScan(Mind& ai);
// Stores ToPrint (a "si:" code) as a new word cell of type 131.
void NNEScanCodeToTF(Mind& ai);
// Shows the colour of the image window's pixel under the mouse on the status
// line.
void ImageColourAtMouse(Mind& ai);

// ---- Training files of a cell (the Brain editor's training box) ------------
void NNELoadTrain(Mind& ai);
// True when the text went to the cell's own file in the weights folder.
bool NNESaveTrain(Mind& ai);
