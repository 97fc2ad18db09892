// SayPrint delivers the reply in ToPrint: hook cells before and after, the
// SR-filter hold, the full stop, the output box, the daily log, the last-reply
// cell 1042, the face, Auto Ai, the answer page and the FTP upload; it leaves
// the reply in SendOutput for the messaging step. FullStop is the
// sentence-end rule.
#include <mutex>
#include <thread>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "engine/engine.h"
#include "engine/internal.h"
#include "keywords/keywords.h"
#include "log/log.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "senses/senses.h"

using namespace engine;

namespace {

constexpr std::int32_t kDefaultHtmlCell = 831;

// The number of timer-1 ticks during which new input is refused: it grows
// with the reply's length.
void SetFilterHold(Mind& ai) {
  Engine& en = ai.engine;
  // A main interval of 0 or less would divide by zero; the main pass itself
  // runs such an interval at 3000 ms.
  const std::int64_t interval = ai.shell.MainTimerMs > 0 ? ai.shell.MainTimerMs : 3000;
  std::int64_t hold = static_cast<std::int64_t>(en.ToPrint.size()) * 9500 / interval;
  {
    plat::Hold bd(ai.BDHold);
    ReadCellOrEmpty(ai, 1623);
    std::int64_t divisor = ai.bd.NNExpandedFields.Translation3;
    if (divisor == 0) divisor = 40;
    hold /= divisor;
  }
  if (hold < 1) hold = 1;
  if (hold == 1 && interval < 3000) hold = 2;
  en.SRFilterHold = static_cast<std::int32_t>(hold);
}

// Shows the reply in the output box, or logs that there is none.
void ShowReply(Mind& ai) {
  Engine& en = ai.engine;
  Shell& sh = ai.shell;
  if (!en.ToPrint.empty()) {
    en.ToPrint = common::Trim(en.ToPrint);
    if (sh.NoOutput == 1) return;
    ++sh.ProcessCounters[44];
    // The box shows no pass, whatever a peer had said.
    if (ControlReady(ai, sh.AiWin, aiwin::kOutputBox))
      ai.os.ui.SetText(sh.AiWin, aiwin::kOutputBox, WithoutPasses(ai, en.ToPrint));
    if (sh.OutputToClipboardOn == 1) OutputToClipboard(ai);
    return;
  }
  if (en.AlwaysAnswer == 1) {
    if (ai.log.DebugMode != 1) return;
    Scrole(ai, en.ReplyQuality > 7 ? "AA:  RQ:" + Num(en.ReplyQuality) + ", OU: None RQ > 7"
                                   : std::string("CON:        AutoAi DISABLED"));
    return;
  }
  Scrole(ai, "OUT: RQ:" + Num(en.ReplyQuality) + "  No output: AlwaysAnswer = 0, " + "ToPrint EMPTY");
}

// Cell 1042 keeps the reply as SayPrint received it.
void KeepLastReply(Mind& ai, const std::string& received) {
  plat::Hold bd(ai.BDHold);
  CellRecord& c = ai.bd.NNExpandedFields;
  ReadCellOrEmpty(ai, 1042);
  c.Translation7 = common::Contains(common::TrimRight(received), " ") ? "1" : "0";
  c.Translation8 = received;
  WriteCell(ai, 1042);
}

void Deliver(Mind& ai, const std::string& text, const std::string& caller) {
  Engine& en = ai.engine;
  Shell& sh = ai.shell;
  Trace(ai, "SayPrint...ToPrint before " + en.ToPrint + ", from: " + caller);
  if (!text.empty()) en.ToPrint = common::Cut(text + " ", common::kTextMax);
  const std::string received = en.ToPrint;
  if (en.ToPrint.empty()) {
    ai.log.ScroleLine = "CON:        output empty, activating cell: 1744";
    if (ai.log.DebugMode == 1) Scrole(ai);
    NNActivateCell(ai, 1744, "CON");
  }
  if (sh.RQSlider[1] == 1) NNActivateCell(ai, 1629, "SayPrint");
  Trace(ai, "SayPrint...ToPrint after " + en.ToPrint);
  en.PreviousOutputLine = en.ToPrint;
  if (sh.RQSlider[10] == 1) SetFilterHold(ai);

  if (en.ProcessMode == 7 && en.TempToPrint != " YES ") {
    ++sh.ProcessCounters[43];
    if (!en.AiInput.empty()) en.ToPrint = en.AiInput;
  }
  if (sh.AutoAi != 1) en.ToPrint = FullStop(ai, en.ToPrint);
  if (common::TrimRight(en.ToPrint) == ".") en.ToPrint.clear();
  // Only a word that the UDP peer is being asked about can be its reply: an
  // empty reply does not hold the window-message sender.
  if (!en.UDPBadWord.empty() && common::Lower(en.ToPrint) == common::Lower(en.UDPBadWord) &&
      sh.RQSlider[12] != 0) {
    Scrole(ai, "OUT: SP:    waiting for LM reply before sending to window");
    en.WaitForLMReply = 1;
  }
  PassCount(ai);
  Trace(ai, "SayPrint..." + en.SayPrintFrom + "...ToPrint: " + en.ToPrint);
  ++sh.ProcessCounters[42];

  ShowReply(ai);
  LogToFile(ai);
  en.SendOutput = en.ToPrint;
  KeepLastReply(ai, received);
  if (sh.RQSlider[1] == 1) NNActivateCell(ai, 1178, "SayPrint");
  ai.os.ui.PumpMessages();
  if (ai.senses.FaceOn == 1) StartTalkFace(ai);
  if (sh.AutoAi == 1) QueueInput(ai, en.ToPrint);
  if (sh.CreateHTML == 1 && en.HtmlTemplateCell != -1) {
    en.SendOutput = en.ToPrint;
    CreateHtmlNew(ai, en.HtmlTemplateCell);
  } else {
    en.HtmlTemplateCell = kDefaultHtmlCell;
  }
  if (sh.LearnSwitch[12] == 1) FtpUpload(ai);
  en.LastOutput = en.ToPrint;
  if (!en.ToPrint.empty()) en.LastNonEmptyOutput = en.ToPrint;
  Trace(ai, "SayPrint...from: " + caller + ", ToPrint: " + en.ToPrint);
  en.SendOutput = received;
  en.ToPrint.clear();
  if (sh.StatsOn == 1) ai.engine.Hooks.ShowStats(ai);
  en.TempToPrint.clear();
  if (!en.InputAfterOutput.empty()) {
    QueueInput(ai, en.InputAfterOutput);
    en.InputAfterOutput.clear();
  }
}

}  // namespace

void SayPrint(Mind& ai, const std::string& text, const std::string& caller) {
  Engine& en = ai.engine;
  const std::thread::id self = std::this_thread::get_id();
  if (en.SayPrintThread.load() == self) {
    // A hook cell of the reply being said asks for it again: it only hands
    // over its text, which the running delivery says once.
    if (!text.empty()) en.ToPrint = common::Cut(text + " ", common::kTextMax);
    Scrole(ai, "CON:        SayPrint asked again while it says a reply, from: " + caller);
    return;
  }
  en.SayPrintThread = self;
  Deliver(ai, text, caller);
  en.SayPrintThread = std::thread::id{};
}

std::string FullStop(Mind& ai, const std::string& text) {
  if (text.size() > 250) {
    ShowMessage(ai, "SentenceIn > 250", "FullStop");
    return text;
  }
  Trace(ai, "FullStop in: " + text);
  if (common::Contains(text, ".")) return text;
  std::string result = text;
  if (!result.empty()) result[0] = common::UpperChar(result[0]);
  result = common::Trim(result) + ".";
  Trace(ai, "FullStop out: " + result);
  return result;
}

void OutputToClipboard(Mind& ai) {
  if (!ControlReady(ai, ai.shell.AiWin, aiwin::kOutputBox)) return;
  // A worker reads no window (it may hold the database that the windows'
  // handlers wait for): it copies the reply it has just put into the box.
  ai.os.ui.SetClipboard(ai.os.ui.OnGuiThread() ? ai.os.ui.Text(ai.shell.AiWin, aiwin::kOutputBox)
                                               : common::Trim(ai.engine.ToPrint));
}
