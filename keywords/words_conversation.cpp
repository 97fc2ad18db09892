// The keyword words that act on the conversation and the program itself:
// input and reply, message boxes, the main timer, the debug level, the main
// window and the tray, statistics and the settings held in memory. The
// delayed inputs and activations and the fast script are in
// keywords/words_timers.cpp. Every word falls through to the chain's end.
#include <algorithm>
#include <array>
#include <mutex>
#include <string_view>

#include "braindb/braindb.h"
#include "common/common.h"
#include "keywords/interpreter.h"
#include "keywords/internal.h"
#include "log/main_window_ids.h"
#include "shell/shell.h"
#include "log/log.h"
#include "keywords/keywords.h"
#include "engine/engine.h"
#include "braindb/settings_file.h"

namespace keywords {
namespace {

using common::NumText;

// The version label that "showversion" answers with.
constexpr const char* kVersionLabel = "ReV021or";
constexpr std::int32_t kNoSubjectCell = 840;

std::int32_t KeywordSlider(Mind& ai) { return ai.shell.RQSlider[17]; }

void SetMainWindow(Mind& ai, plat::ShowMode mode, std::uint8_t hidden) {
  Shell& sh = ai.shell;
  if (sh.AiWin != 0 && ai.os.ui.WindowExists(sh.AiWin)) ai.os.ui.Show(sh.AiWin, mode);
  sh.AiWinHidden = hidden;
  ai.engine.ReplyQuality = 2 * KeywordSlider(ai);
}

void MessageBox(Mind& ai) {
  ShowMessage(ai, ai.kw.KeywordF8, ai.kw.KeywordF11);
  ai.kw.CreateAReply.clear();
}

void MessageBoxYesNo(Mind& ai) {
  auto& kw = ai.kw;
  if (!ai.os.ui.OnGuiThread()) {
    // A worker can't wait for the answer: it may hold the database the
    // windows need meanwhile.
    Scrole(ai, "MSG:        " + kw.KeywordF11 + ", " + kw.KeywordF8 + " (not asked from a worker thread)");
    kw.CreateAReply.clear();
    return;
  }
  const plat::Answer answer = AskUser(ai, kw.KeywordF8, kw.KeywordF11, plat::Buttons::YesNoCancel);
  // The button's number as the system numbers it: Yes 6, No 7, Cancel 2.
  const int number = answer == plat::Answer::Yes ? 6 : answer == plat::Answer::No ? 7 : 2;
  AskUser(ai, NumText(number), "Stop...", plat::Buttons::Ok, plat::BoxIcon::Warning);
  kw.CreateAReply.clear();
}

void StopTimer(Mind& ai) {
  // The cycle that runs this word keeps EngineBusy until its own end: an
  // Enter handled by a message pump later in the cycle must not start a
  // second cycle on the same input.
  Shell& sh = ai.shell;
  ai.os.ui.KillTimer(sh.AiWin, aiwin::kMainTimer);
  sh.HoldMainTimer = 1;
}

void StartTimer(Mind& ai) {
  Shell& sh = ai.shell;
  ai.cells.ActivationBusy = 0;
  ai.os.ui.SetTimer(sh.AiWin, aiwin::kMainTimer, sh.MainTimerMs);
  sh.HoldMainTimer = 0;
}

void ShowVersion(Mind& ai) {
  ai.engine.ToPrint = kVersionLabel;
  ai.engine.ReplyQuality = 3 * KeywordSlider(ai);
}

void ShowBadWords(Mind& ai) {
  ai.engine.ToPrint = ai.engine.BadWordList;
  ai.engine.ReplyQuality = 3 * KeywordSlider(ai);
}

void SendToTray(Mind& ai) {
  ai.shell.TrayRequest = 1;
  ToTray(ai);
}

void UpdateSettings(Mind& ai) {
  LoadSettings(ai);
  AlarmScan(ai);
}

void RQToF11(Mind& ai) {
  const std::int32_t cell = ai.kw.KeywordCell;
  const std::string rq = SaveRQToTF(ai, "keywords");
  plat::Hold hold(ai.BDHold);
  // A cell that can't be read is not written: its fields would be lost.
  if (!ReadCell(ai, cell)) return;
  ai.bd.NNExpandedFields.Translation11 = rq;
  WriteCell(ai, cell);
}

void ClearInputs(Mind& ai) {
  Shell& sh = ai.shell;
  sh.PutInInput.clear();
  sh.PutInInputTwo.clear();
  if (ControlReady(ai, sh.AiWin, aiwin::kInputBox)) ai.os.ui.SetText(sh.AiWin, aiwin::kInputBox, "");
}

void AlwaysAnswer(Mind& ai, std::uint8_t on) {
  ai.engine.AlwaysAnswer = on;
  ai.kw.RASHold = 1;
}

void QueueArgument(Mind& ai, int counter, const std::string& text) {
  ++ai.shell.ProcessCounters[counter];
  QueueInput(ai, text);
  ai.engine.ReplyQuality = KeywordSlider(ai);
}

void ExpectedInInput(Mind& ai) {
  auto& kw = ai.kw;
  Engine& en = ai.engine;
  en.EIActive = 1;
  ++ai.shell.ProcessCounters[82];
  en.ReplacedEIVar = kw.KeywordCell;
  en.ExpectedQuestion = kw.KeywordF7;
  kw.CreateAReply.clear();
  BlockLogText(ai, 4, "EI:         word expected in input, activated by TF entry: " + NumText(kw.KeywordCell));
}

void StatsPicture(Mind& ai, bool on) {
  if (on) ClearStatsPicture(ai, 0);
  ai.shell.StatsOn = on ? 1 : 0;
  ai.shell.ImageWindowOn = on ? 0 : 1;
}

void ShowSubject(Mind& ai) {
  Engine& en = ai.engine;
  if (!en.CurrentSubject.empty()) {
    en.ToPrint = en.CurrentSubject;
  } else {
    plat::Hold hold(ai.BDHold);
    ReadCell(ai, kNoSubjectCell);
    en.ToPrint = ai.bd.NNExpandedFields.Translation8.Str();
  }
  en.ReplyQuality = ai.shell.RQSlider[25];
}

void ToDo(Mind& ai) {
  ToDoReminder(ai);
  ai.engine.ReplyQuality = 2 * KeywordSlider(ai);
}

using Block = void (*)(Mind&);

struct Word {
  std::string_view word;
  Block block;
};

// In chain order; "clearputininput" is the interpreter's own option step.
const std::array kWords = {
    Word{"alarmset", AlarmSet},
    Word{"srfon", [](Mind& ai) { ai.shell.RQSlider[10] = 1; }},
    Word{"srfoff", [](Mind& ai) { ai.shell.RQSlider[10] = 0; }},
    Word{"fullstop", [](Mind& ai) { ai.engine.ToPrint = FullStop(ai, ai.engine.ToPrint); }},
    Word{"allowrepeat", [](Mind& ai) { ai.engine.AllowRepeat = 1; }},
    Word{"messagebox", MessageBox},
    Word{"messageboxyesno", MessageBoxYesNo},
    Word{"printstm", DumpSTM},
    Word{"dumpstm", DumpSTM},
    Word{"aiw3", TooltipsWindow},
    Word{"stoptimer", StopTimer},
    Word{"starttimer", StartTimer},
    Word{"showversion", ShowVersion},
    Word{"outputtoclipboardon", [](Mind& ai) { ai.shell.OutputToClipboardOn = 1; }},
    Word{"outputtoclipboardoff", [](Mind& ai) { ai.shell.OutputToClipboardOn = 0; }},
    Word{"f8toinputf10millisec", DelayedInput},
    Word{"f7activatef10millisec", DelayedActivationF7},
    Word{"f8activatef10millisec", DelayedActivationF8},
    Word{"debugon", [](Mind& ai) { ai.log.DebugMode = 1; }},
    Word{"debugoff", [](Mind& ai) { ai.log.DebugMode = 0; }},
    Word{"debugmini", [](Mind& ai) { ai.log.DebugMode = 2; }},
    Word{"sendtotray", SendToTray},
    Word{"setfontscolours", SetFontsColours},
    Word{"showbadwords", ShowBadWords},
    Word{"passreset", [](Mind& ai) { ai.log.Pass = 0; }},
    Word{"updatesettings", UpdateSettings},
    Word{"setrqweights", RQFromCell},
    Word{"rqfromf11", RQFromCell},
    Word{"rqtof11", RQToF11},
    Word{"changegetstartpath", ChangeGetStartPath},
    Word{"changetogetstartpath", ChangeToGetStartPath},
    Word{"fastscript", LoadFastScript},
    Word{"clearinputs", ClearInputs},
    Word{"scroloutput", [](Mind&) {}},
    Word{"alwaysansweroff", [](Mind& ai) { AlwaysAnswer(ai, 0); }},
    Word{"alwaysansweron", [](Mind& ai) { AlwaysAnswer(ai, 1); }},
    Word{"putininput", [](Mind& ai) { QueueArgument(ai, 64, ai.kw.KeywordF8); }},
    Word{"put9ininput", [](Mind& ai) { QueueArgument(ai, 65, ai.kw.SendToCreateAReply02); }},
    Word{"cleartoprint", [](Mind& ai) { ++ai.shell.ProcessCounters[70]; ai.engine.ToPrint.clear(); }},
    Word{"expectedininput", ExpectedInInput},
    Word{"showstatson", [](Mind& ai) { StatsPicture(ai, true); }},
    Word{"showstatsoff", [](Mind& ai) { StatsPicture(ai, false); }},
    Word{"showsubject", ShowSubject},
    Word{"aiwindowhide", [](Mind& ai) { SetMainWindow(ai, plat::ShowMode::Hide, 1); }},
    Word{"aiwindowshow", [](Mind& ai) { SetMainWindow(ai, plat::ShowMode::Restore, 0); }},
    Word{"todoreminder", ToDo},
    Word{"setfocus", RestoreAiWin},
    Word{"scroll", [](Mind& ai) { Scrole(ai, "KEY:        " + ai.engine.ToPrint); }},
};

}  // namespace

bool ConversationWord(Mind& ai, const std::string& word) {
  const auto found = std::find_if(kWords.begin(), kWords.end(), [&](const Word& w) { return w.word == word; });
  if (found != kWords.end()) found->block(ai);
  return false;
}

void BlockLogText(Mind& ai, int entry, const std::string& text) {
  ai.log.LogText[entry] = common::Cut(text, common::kTextMax);
  if (text.size() < 254) Scrole(ai, text);
}

}  // namespace keywords
