// Input intake and the engine cycle: Timer1Input on every busy tick of the
// main timer, EnterInput for the Enter key and the OK button, and the input
// gate of cell 1509.
#include <array>
#include <mutex>
#include <optional>

#include "braindb/braindb.h"
#include "braindb/settings_file.h"
#include "cells/cells.h"
#include "engine/engine.h"
#include "engine/internal.h"
#include "generators/generators.h"
#include "keywords/keywords.h"
#include "log/log.h"
#include "messaging/messaging.h"
#include "mind/mind.h"

using namespace engine;

namespace {

constexpr std::int32_t kGateCell = 1509;
// How soon the pass comes that takes a line Entered while the last cycle ran.
constexpr std::int32_t kDeferredEnterMs = 10;
// Enters put off during one cycle, at most: a later one leaves its keys in
// the box for an Enter after the cycle.
constexpr size_t kEnteredLinesMax = 16;

// Makes `line` (what the box held at an Enter) count as ready on this tick.
// An over-long text is not taken; the tick reports the overload.
void TakeLineAtOnce(Mind& ai, const std::string& line) {
  Engine& en = ai.engine;
  en.BigText = line;
  en.EnteredLine = line;
  en.BoxEntered = true;
  if (line.size() > common::kInputMax) {
    en.PreviousBoxText.clear();
    en.ToPrint = "Input overload...";
    return;
  }
  en.PreviousBoxText = line;
}

void TakeBoxAtOnce(Mind& ai) { TakeLineAtOnce(ai, BoxText(ai)); }

// `text` with the first `part` in it cut out; nullopt when `part` is not in it.
std::optional<std::string> Without(const std::string& text, const std::string& part) {
  const size_t at = text.find(part);
  if (at == std::string::npos) return std::nullopt;
  return text.substr(0, at) + text.substr(at + part.size());
}

// Takes `line`, the box text that a cycle took, out of the input box: keys
// that came after it stay there as the start of the user's next line. A box
// in which the line no longer stands as it was taken is emptied.
void TakeOutOfBox(Mind& ai, const std::string& line) {
  std::string rest = line.empty() ? std::string() : Without(BoxText(ai), line).value_or(std::string());
  ai.engine.BoxLineTaken.clear();
  SetBoxText(ai, rest);
}

// The gate refuses the input; cell 1509 is in the record buffer.
void RejectInput(Mind& ai, std::int32_t count) {
  CellRecord& gate = ai.bd.NNExpandedFields;
  ai.engine.AiInput.clear();
  if (ai.engine.InputFromBox == 1) TakeOutOfBox(ai, ai.engine.BoxLineTaken);
  Scrole(ai, "IN:         input rejected 1509 Mode = 1, no trigger word: " + gate.Translation7.Str());
  gate.Translation11 = Num(count + 1);
  WriteCell(ai, kGateCell);
}

// Mode 2: the words of the node cells unlock the gate.
bool PassNodeWords(Mind& ai) {
  Engine& en = ai.engine;
  CellRecord& gate = ai.bd.NNExpandedFields;
  en.MiscVar = gate.Translation10;
  const std::int32_t order = gate.Translation3;
  std::array<std::int32_t, 10> links{};
  for (int k = 1; k <= 9; ++k) links[k] = gate.NodeToCell(k);

  bool passed = false;
  for (int k = 1; k <= 9; ++k) {
    const std::int32_t cell = links[k];
    if (cell <= 1 || cell > ai.bd.BDLastEntry) continue;
    if (BlankNodeCellWord(ai, cell, order) == 1) passed = true;
  }
  ReadCellOrEmpty(ai, kGateCell);
  const std::int32_t count = TextToInt32(gate.Translation11.View());
  if (!passed) {
    RejectInput(ai, count);
    return false;
  }
  en.AiInput = en.MiscVar;
  gate.Translation11 = Num(0);
  WriteCell(ai, kGateCell);
  return true;
}

// The input gate of cell 1509: mode 1 a trigger word, mode 2 node words, any
// other mode lets every input pass. False when the input was refused.
bool PassInputGate(Mind& ai) {
  plat::Hold hold(ai.BDHold);
  Engine& en = ai.engine;
  CellRecord& gate = ai.bd.NNExpandedFields;
  ReadCellOrEmpty(ai, kGateCell);
  gate.Translation8 = common::Trim(en.AiInput);
  gate.Translation10 = common::Lower(gate.Translation8.View());
  std::int32_t count = TextToInt32(gate.Translation11.View());
  const std::int32_t mode = gate.Translation1;

  if (mode == 1) {
    // The trigger word as stored: one with a capital never matches.
    const std::string trigger = gate.Translation7;
    const size_t at = common::Contains(gate.Translation10.View(), trigger)
                          ? common::InStr(common::Lower(en.AiInput), trigger)
                          : 0;
    if (at == 0) {
      RejectInput(ai, count);
      return false;
    }
    en.AiInput.replace(at - 1, trigger.size(), std::string(trigger.size(), ' '));
    count = 0;
  }
  gate.Translation11 = Num(count);
  WriteCell(ai, kGateCell);
  return mode == 2 ? PassNodeWords(ai) : true;
}

// A line from the queue goes to the intake by itself, not through the box.
void HandOn(Mind& ai, const std::string& line) {
  Engine& en = ai.engine;
  if (!en.ImmediateInput.empty()) {
    QueueInput(ai, line);
    return;
  }
  en.ImmediateInput = line;
  en.ImmediateInputLocal = 1;
  en.ImmediateInputRemote = 0;
  en.ImmediateInputTalkOnly = 0;
}

// The user's part of the box text: a queued line that stands in the box is
// not. When the user has typed into or around such a line, the line goes on
// by itself (once), and what the user typed is their line alone.
std::string UsersText(Mind& ai, const std::string& box) {
  Engine& en = ai.engine;
  if (box.empty() || en.BoxPutIn.empty()) {
    en.BoxPutIn.clear();
    en.BoxPutInHandedOn = false;
    return box;
  }
  if (box == en.BoxPutIn) return en.BoxPutInHandedOn ? std::string() : box;
  if (!en.BoxPutInHandedOn) HandOn(ai, en.BoxPutIn);
  en.BoxPutInHandedOn = true;
  std::optional<std::string> users = Without(box, en.BoxPutIn);
  if (!users) {
    // The user changed the line itself: the box is all theirs now.
    en.BoxPutIn.clear();
    en.BoxPutInHandedOn = false;
    return box;
  }
  return *std::move(users);
}

// A queued line stands alone in the box, not yet on its way: it is taken
// from the box as typed text is.
bool BoxHoldsQueuedLine(const Engine& en, const std::string& box) {
  return !box.empty() && box == en.BoxPutIn && !en.BoxPutInHandedOn;
}

// Steps 3 to 10 of a tick: the box, the SR filter, the idle housekeeping, the
// put-in queue and the immediate input. False when no line is waiting.
//
// The box is the user's. A queued line is put into it only while it is
// empty; a line from elsewhere (a peer, the channel, a tag, a queued line
// that finds the user typing) is taken past the box and leaves it as it is.
// The user's line goes first when it is due: Entered, or standing unchanged
// since the last tick.
bool LineWaiting(Mind& ai) {
  Engine& en = ai.engine;
  Shell& sh = ai.shell;
  en.InputFromOutside = 0;
  en.InputFromNetwork = 0;
  en.InputTalkOnly = 0;
  en.InputFromBox = 0;
  // An Enter's line is what the box held at the Enter, not what it holds now.
  en.BigText = en.BoxEntered ? en.EnteredLine : BoxText(ai);
  const std::string boxLine = en.BigText;
  if (!en.BigText.empty()) StatusText(ai, "Input length:" + Num(static_cast<long long>(en.BigText.size())));
  if (en.BigText.size() > common::kInputMax) {
    en.AiInput.clear();
    en.ToPrint = "Input overload...";
    en.SayPrintFrom = "Input overload Timer1";
    SayPrint(ai, en.ToPrint, "Input overload Timer1");
    TakeOutOfBox(ai, boxLine);
  } else {
    en.AiInput = UsersText(ai, en.BigText);
  }
  const bool entered = en.BoxEntered;
  const bool queuedLine = BoxHoldsQueuedLine(en, en.BigText);

  if (en.SRFilterHold > 0) {
    --en.SRFilterHold;
    StatusText(ai, "SR filter:" + Num(en.SRFilterHold));
    // Refused: a line that would be taken for standing in the box, as a
    // recognizer leaves what it heard. Not an Entered line, nor text still
    // being typed, nor a queued line: none of them is the Ai's speech heard
    // back.
    if (!en.AiInput.empty() && !entered && !queuedLine && en.AiInput == en.PreviousBoxText &&
        sh.AutoInputOff != 1) {
      StatusText(ai, "SR filter input rejected: " + en.AiInput);
      en.AiInput.clear();
      SetBoxText(ai, "");
    }
    if (en.SRFilterHold < 1) StatusText(ai, "");
  }

  if (ai.cells.ActivationBusy == 0) en.Hooks.StuffOnTimer(ai);

  if (sh.PutInInput.empty() && !sh.PutInInputTwo.empty()) {
    sh.PutInInput = sh.PutInInputTwo;
    sh.PutInInputOutside = sh.PutInInputTwoOutside;
    sh.PutInInputTwo.clear();
    sh.PutInInputTwoOutside = 0;
  }
  if (!sh.PutInInput.empty()) {
    const std::string box = BoxText(ai);
    const bool usersBox = !BoxHoldsQueuedLine(en, box) && !UsersText(ai, box).empty();
    // A peer's line is outside input: it goes in as such, not through the
    // box as if typed. So does a line that finds the user typing.
    if (box.empty() && sh.PutInInputOutside != 1) {
      HandLineToBox(ai, " " + sh.PutInInput);
      sh.PutInInput.clear();
    } else if (en.ImmediateInput.empty() && (box.empty() || usersBox)) {
      en.ImmediateInput = sh.PutInInput;
      en.ImmediateInputLocal = sh.PutInInputOutside == 1 ? 0 : 1;
      en.ImmediateInputRemote = sh.PutInInputOutside == 1 ? 1 : 0;
      en.ImmediateInputTalkOnly = 0;
      sh.PutInInput.clear();
      sh.PutInInputOutside = 0;
    }
  }

  const bool boxDue = !common::Trim(en.AiInput).empty() &&
                      (entered || (en.AiInput == en.PreviousBoxText && sh.AutoInputOff != 1));
  if (!en.ImmediateInput.empty() && !boxDue) {
    en.BoxSeen = en.AiInput;
    // The box showed the line now taken, and nothing of the user's.
    const std::string box = BoxText(ai);
    const bool showsIt = !box.empty() && box == en.BoxPutIn && en.BoxPutInHandedOn;
    en.AiInput = common::BlankControls(en.ImmediateInput);
    en.ImmediateInput.clear();
    en.TakeInput = 1;
    // A line queued inside this program keeps its origin on the way.
    en.InputFromOutside = en.ImmediateInputLocal == 1 ? 0 : 1;
    en.InputFromNetwork = en.ImmediateInputRemote;
    en.InputTalkOnly = en.ImmediateInputTalkOnly;
    en.ImmediateInputLocal = 0;
    en.ImmediateInputRemote = 0;
    en.ImmediateInputTalkOnly = 0;
    if (showsIt) SetBoxText(ai, "");
  } else {
    en.InputFromBox = 1;
    en.BoxLineTaken = boxLine;
  }
  return !common::Trim(en.AiInput).empty();
}

// Steps 18 to 37: one engine cycle on the accepted input.
void RunCycle(Mind& ai) {
  Engine& en = ai.engine;
  Shell& sh = ai.shell;
  CellPass pass(ai);
  if (sh.RQSlider[4] == 1) NNActivateCell(ai, 1602, "Timer1");
  en.InputCellList.Count = 0;
  for (int i = 1; i <= 299; ++i) en.InputCellList.Entry[i] = 0;
  en.RawInput = en.AiInput;
  if (sh.RQSlider[8] == 1) InputFiltre(ai);
  LogInput(ai);
  WriteDateCell(ai);
  LearningPutInTF(ai);
  if (sh.SmallDisplay == 1) LampsGrey(ai);
  sh.ProcessCounters[147] = 0;
  en.ReplyQuality = 0;
  if (en.InputFromBox == 1) TakeOutOfBox(ai, en.BoxLineTaken);
  if (sh.AiWinHidden != 1 && sh.InputFocusOption == 1) FocusBox(ai);
  en.ToPrint = en.AiInput;
  en.MatchInput = en.AiInput;
  en.SendInput = en.AiInput;

  en.SendWindowDone = 1;
  DoUDP(ai);
  ProcessInput(ai, "Timer1");
  PassCount(ai);
  en.SendWindowDone = 0;
  // An exit or restart word ends the cycle: no reply is chosen, said or
  // remembered; the shutdown follows.
  if (en.StopWordTaken) {
    ResetVars(ai);
    BusyColour(ai);
    return;
  }

  StatusText(ai, "Processing input...CheckOutput...DISABLED");
  LogNoOutput(ai);
  Stage(ai, "ChooseAnswer");
  ChooseAnswer(ai);
  Stage(ai, "OutputFiltre");
  OutputFiltre(ai, "PI");
  en.SayPrintFrom = "Output Timer1";
  Stage(ai, "SayPrint");
  SayPrint(ai, en.ToPrint, "Timer 1");
  Stage(ai, "NNECheckChange");
  NNECheckChange(ai);
  Stage(ai, "DoUDP");
  DoUDP(ai);
  Stage(ai, "PutInDataStore");
  PutInDataStore(ai);
  Stage(ai, "GapInTime");
  GapInTime(ai);
  if (ai.cells.BeepAudioOn == 1) {
    Stage(ai, "BeepAudio");
    BeepAudio(ai);
  }
  ResetVars(ai);
  BusyColour(ai);
}

}  // namespace

void Timer1Input(Mind& ai) {
  Engine& en = ai.engine;
  Shell& sh = ai.shell;
  en.Hooks.StatusStrip(ai);
  en.TakeInput = 0;
  en.EngineBusy = 1;
  // An Enter that came while the last cycle ran is served now, on the line
  // it took; the Enters after it on the ticks that follow.
  if (en.EnterDeferred) {
    std::string line;
    if (!en.EnteredLines.empty()) {
      line = std::move(en.EnteredLines.front());
      en.EnteredLines.pop_front();
    }
    en.EnterDeferred = !en.EnteredLines.empty();
    TakeLineAtOnce(ai, line);
  }
  // A queued line put into the box with automatic input off is taken as if
  // Entered, unless the user has typed into it meanwhile: their text waits
  // for their own Enter.
  if (en.QueuedLineEnter) {
    en.QueuedLineEnter = false;
    if (BoxHoldsQueuedLine(en, BoxText(ai))) TakeBoxAtOnce(ai);
  }
  if (!sh.PutInInput.empty()) {
    Scrole(ai, "PUT: IN:    " + sh.PutInInput + "," + "\t" + "ClearPutInInput:" +
                   Num(ai.kw.ClearPutInInput));
    ++sh.ProcessCounters[7];
  }
  if (!LineWaiting(ai)) {
    en.BoxEntered = false;
    en.BoxLineTaken.clear();
    en.EngineBusy = 0;
    return;
  }
  // An alarm of the housekeeping above ran a cycle of its own and ended it;
  // the cycle that may start now is busy again.
  en.EngineBusy = 1;
  if (sh.RQSlider[30] != 0 && sh.RQSlider[5] != 0) ai.senses.WSBState = 0;
  // With automatic input off a line that only stands in the box waits for
  // its Enter; one queued or handed in from outside is taken all the same.
  const bool entered = en.BoxEntered;
  en.BoxEntered = false;
  if (en.AiInput == en.PreviousBoxText || (entered && en.InputFromBox == 1)) {
    if (sh.AutoInputOff != 1 || entered) en.TakeInput = 1;
  } else {
    en.PreviousBoxText = en.AiInput;
  }
  en.LastInput = en.AiInput;
  if (en.TakeInput == 0) {
    en.BoxLineTaken.clear();
    en.EngineBusy = 0;
    return;
  }

  BusyColour(ai);
  ai.os.ui.PumpMessages();
  Trace(ai, "Start time: " + ClockText(ai));
  // A line taken past the box: what the user has typed meanwhile is followed
  // on after it.
  const bool fromBox = en.InputFromBox == 1;
  const std::string usersText = en.BoxSeen;
  if (PassInputGate(ai)) RunCycle(ai);
  if (!fromBox) en.PreviousBoxText = usersText;
  en.BoxLineTaken.clear();
  en.EngineBusy = 0;
}

void EnterInput(Mind& ai) {
  Engine& en = ai.engine;
  Shell& sh = ai.shell;
  if (sh.OutputEdited == 1) {
    StatusText(ai, "Creating new NNE cell conections with changed output...");
    DTLearning(ai);
    if (sh.AiWin != 0) ai.os.ui.SetTimer(sh.AiWin, 1, sh.MainTimerMs);
    StatusText(ai, "Timer started...");
    FocusBox(ai);
    return;
  }
  ai.gen.NNETFWordsFindRun = 0;
  // A cycle runs already (this Enter came through one of its message pumps):
  // the next tick takes the line at once instead of starting a second cycle.
  // The line is what the box holds now, less the text the cycle took from it
  // and the lines of earlier Enters still waiting.
  if (en.EngineBusy == 1) {
    if (en.EnteredLines.size() >= kEnteredLinesMax) return;
    std::string line = BoxText(ai);
    if (!en.BoxLineTaken.empty()) line = Without(line, en.BoxLineTaken).value_or(line);
    for (const std::string& before : en.EnteredLines) line = Without(line, before).value_or(line);
    if (!line.empty()) en.EnteredLines.push_back(std::move(line));
    en.EnterDeferred = true;
    return;
  }
  sh.HoldMainTimer = 0;
  if (sh.AiWin != 0) ai.os.ui.KillTimer(sh.AiWin, 1);
  TakeBoxAtOnce(ai);
  Timer1Input(ai);
  if (sh.Run == 0) {
    // An exit word: the message loop ends and the shutdown follows; timer 1
    // stays stopped.
    en.Hooks.CheckRun(ai);
    return;
  }
  if (sh.AiWinHidden != 1) FocusBox(ai);
  if (sh.AiWin != 0) ai.os.ui.SetTimer(sh.AiWin, 1, NextPassMs(ai));
}

void InputBoxChanged(Mind& ai) {
  Engine& en = ai.engine;
  if (en.BoxPutIn.empty()) return;
  const std::string box = BoxText(ai);
  if (box == en.BoxPutIn) return;
  // The user's first key in a box that shows a queued line: the line is handed
  // on, and what the user types is never shown mixed with it. A user who
  // edits the queued line itself has made it theirs.
  const std::string users = UsersText(ai, box);
  if (en.BoxPutIn.empty()) return;
  SetBoxText(ai, users);
}

std::int32_t NextPassMs(Mind& ai) {
  return ai.engine.EnterDeferred ? kDeferredEnterMs : ai.shell.MainTimerMs;
}

void LogInput(Mind& ai) {
  ai.log.Pass = 0;
  PassCount(ai);
  Scrole(ai, "****");
  if (ai.engine.AiInput.size() < 242) Scrole(ai, "IN:         " + ai.engine.AiInput);
}

void LogNoOutput(Mind& ai) {
  if (ai.engine.NoOutputList.size() < 242) Scrole(ai, "OUT: NONE:  " + ai.engine.NoOutputList);
}

std::uint8_t BlankNodeCellWord(Mind& ai, std::int32_t cell, std::int32_t gateOrder) {
  plat::Hold hold(ai.BDHold);
  ReadCell(ai, cell);
  const CellRecord& c = ai.bd.NNExpandedFields;
  const std::string word = c.Translation6;
  const size_t at = common::InStr(ai.engine.MiscVar, word);
  if (at == 0) return 0;
  if (c.Translation3 != 4 && gateOrder != 4) ai.engine.MiscVar.replace(at - 1, word.size(), std::string(word.size(), ' '));
  return 1;
}
