// State of cell activation, the tag language and the neural engine.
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
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"

// One node of a network: the weights of its links from the nine nodes of the
// layer before (w[1..9]; w[0] unused) and its value after a pass.
struct NNNode {
  std::array<float, 10> w{};
  std::int32_t value = 0;
};

// Layers 1 (inputs), 2 (hidden) and 3 (outputs), nodes 1..9 each; index 0
// of both is unused so that the code reads as the layer and node numbers.
struct NNNet {
  std::array<std::array<NNNode, 10>, 4> layer{};
};

// The figures of the last training.
struct NNScoreRecord {
  std::int32_t MaxScore = 0;     // 9 x the number of pairs
  std::int32_t BestScore = 0;    // of the last generation
  std::int32_t Generations = 0;
};

struct Mind;

// The calls of cell activation into the shell and the Brain editor, the layer
// above it. Every Mind sets them as it is made (mind/mind.cpp).
struct CellsHooks {
  // Gives the network window the main window's fonts and colours.
  void (*NNWinFontsColours)(Mind& ai) = nullptr;
  // The Brain editor: adds the code line of the cell it shows; shows the cell
  // whose number is in its cell-number box.
  void (*NNEAddCodeLine)(Mind& ai) = nullptr;
  void (*NNEGoToCell)(Mind& ai) = nullptr;
};

struct Cells {
  CellsHooks Hooks;

  // ---- Cell activation ------------------------------------------------------
  // The cell being activated; after a call the last cell of its chain.
  std::int32_t ProcessCellNumber = 0;
  // 0 at the start of every pass; a tag sets it to ask for another pass.
  std::int32_t NextCellToActivate = 0;
  // 1 from the moment an activation is accepted until it returns.
  std::atomic<std::uint8_t> ActivationBusy{0};
  // An input code handed in by a caller; the first pass consumes it.
  std::string NNUseThisCode;
  // The activated cell's PreviousInputCode as it stood before this pass.
  std::string PrevInputCode;
  // The input and output digits of the last pass.
  std::string NNIn;
  std::string NNOut;
  // 9 while a nine-row vision scan is fed through the cell, else 1.
  std::int32_t VisionScanRows = 1;
  // The row codes of a vision scan, entries 1 to 9.
  std::array<std::string, 10> VisionScanRow;
  // Rows of a vision scan that matched the reference code of cell 121.
  std::int32_t VSCCount = 0;
  // After a call: the linked cells of the nodes whose output digit is "1"
  // (entries 1 to 9).
  std::array<std::int32_t, 10> CellNumbersAt1{};
  // Reply texts collected over the activations of one input.
  std::string AllNNEOutputs;
  // 1 stops the matrix runner and the vision-scan replay.
  std::uint8_t NNEStop = 0;
  // A nine-digit code typed as input; empty when none.
  std::string NNCodeInput;
  // 1 = the cycle ends with BeepAudio.
  std::uint8_t BeepAudioOn = 0;

  // ---- Change events and beeps (cells/change_events.cpp, beep_audio.cpp) ----
  // 1 = the housekeeping passes raise the events of changed counter cells
  // ("nneeventon" / "nneeventoff").
  std::uint8_t NNEEventsOn = 0;
  // Slot m (0..4), entry n (1..1000): n when cell 1000 + n had changed codes
  // on the pass that wrote the slot, else 0; and the slot the next pass writes.
  std::array<std::array<std::int32_t, 1001>, 5> ChangeHistory{};
  std::int32_t ChangeSlot = 0;
  // The last change count, and 1 once an empty change file was written (until
  // one with entries is).
  std::int32_t EventCount = 0;
  std::uint8_t EmptyChangeFileWritten = 0;
  // Where the next BeepAudio scan starts, 1000..1993.
  std::int32_t BeepStart = 0;

  // ---- The working network and its window -------------------------------
  NNNet NNWorkNet;
  // Input and output node values of the last pass, entries 1 to 9.
  std::array<std::uint8_t, 10> NNInputBits{};
  std::array<std::uint8_t, 10> NNOutputBits{};
  NNScoreRecord NNScore;
  // 1 from start-up until the network window is closed.
  std::uint8_t NNWindowOpen = 0;
  // The hidden network window "Nural Network".
  plat::WindowId NNWin = 0;

  // ---- The genetic trainer ----------------------------------------------------
  // The training file to read, relative to "weights"; empty: "defalt.nnt".
  std::string NNTrainFile;
  // 1 = a retraining was asked for from the network window.
  std::int32_t NNRetrain = 0;
  // 1 = end the running training (Esc, the editor's STOP).
  std::int32_t NNEscape = 0;
  // 1 = the training ends (full score, after every training, settings).
  std::int32_t NNTrainStop = 0;
  // Pairs 1..100: [0][i] the input part, [1][i] the output part; [0][0] the
  // number of pairs with its leading blank.
  std::array<std::array<std::string, 101>, 2> NNTrainingPairs;
  // Networks 1..100: 1..10 the parents, 11..100 their children.
  std::vector<NNNet> NNPopulation = std::vector<NNNet>(101);
  // 1 while a training runs: it lets window messages through once per
  // generation, and a training asked for then is refused.
  std::uint8_t NNTrainBusy = 0;

  // ---- The tag language ----------------------------------------------------
  // The group being interpreted, from its "<" to its ">"; every tag handler
  // reads its parameters here. Emptied at the start of a walk and after each
  // group; a tag that ends the walk leaves its group here.
  std::string TagGroup;
  // The swap text that tags, the User Window, keywords and the senders share;
  // it lives across inputs.
  std::string SwopVar;
  // The words that the last "<filter:3>" kept; they live for the whole run.
  std::string Filter3Words;
  // The cell the look-up tags picked; 0 at the start of every activation
  // pass. Above 1 it is the cell of the store tag and of the field-cell and
  // node-words-cell tags without a number.
  std::int32_t LookUpCell = 0;
  // One key per cell that ran a "once" tag: the number with its leading
  // blank and one blank after it (" 942 "). The activation refuses such a
  // cell until ResetVars empties the list.
  std::string TagOnce;
  // How many activations run inside each other right now (a tag or a reply
  // hook that activates a cell while another activation runs).
  std::int32_t ActivationDepth = 0;
  // 1 once the running outermost activation has shown a "Loop stick" or
  // "Stop tag" box; the later ones only go to the log.
  std::uint8_t StopBoxShown = 0;
  // The chain of work that runs now: an activation or a keyword run begun
  // outside any other, with every activation and keyword run it sets off.
  // How many chain scopes are open (0: no chain runs), the activation passes
  // and keyword runs the chain has used, and 1 once it has used them all:
  // every later one of the chain is refused. Guarded by BDHold.
  std::int32_t ChainScopes = 0;
  std::int32_t ChainRuns = 0;
  std::uint8_t ChainSpent = 0;
  // Chains that a timer, the main timer's pass or a delayed activation
  // started, per timer (the caller's name): when the timer's window began
  // (platform clock, ms) and how many it has started in it. A loop that
  // restarts itself from a timer makes a new chain each time, past the
  // chain's budget, whether one cell or a ring of many; this one ends it.
  // Guarded by BDHold.
  struct TimerStarts {
    std::int64_t since = 0;
    std::int32_t count = 0;
  };
  std::map<std::string, TimerStarts> TimerStartsOf;
  // The activation passes and keyword runs of all timer-started chains in
  // one window of time (when it began, how many), and the running chain's
  // timer and first cell when a timer started it ("" otherwise).
  TimerStarts TimerRuns;
  std::string TimerChainCaller;
  std::int32_t TimerChainCell = 0;
  // (NNEStop, which the tag "stop-m" sets, is above.)

  // The thread the Mind was made on, which owns the windows: only it lets
  // waiting window messages run.
  std::thread::id MainThread = std::this_thread::get_id();
};
