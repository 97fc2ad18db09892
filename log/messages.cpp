// The status line, the input queue and messages to the user.
#include <mutex>

#include "log/line_text.h"
#include "log/log.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"

void StatusText(Mind& ai, const std::string& given) {
  const std::string text = Shown(ai, given);
  if (ControlReady(ai, ai.shell.AiWin, aiwin::kStatusBar)) {
    ai.os.ui.SetText(ai.shell.AiWin, aiwin::kStatusBar, text);
  }
  if (ControlReady(ai, ai.senses.UserWin, 1)) ai.os.ui.SetText(ai.senses.UserWin, 1, text);
  // The next housekeeping block replaces "Finished" by a blank status.
  if (text == "Finished") ai.log.PendingNotice.assign(1, ' ');
  Trace(ai, "Notifications:" + text);
}

void QueueInput(Mind& ai, const std::string& text) {
  if (ai.shell.PutInInput.empty()) {
    ai.shell.PutInInput = text;
    ai.shell.PutInInputOutside = 0;
    return;
  }
  ai.shell.PutInInputTwo = text;
  ai.shell.PutInInputTwoOutside = 0;
}

void WithLocksLetGo(Mind& ai, const std::function<void()>& wait) {
  // Let go in the reverse of the lock order, taken again in it.
  plat::Unhold section(ai.ScroleSection);
  plat::Unhold database(ai.BDHold);
  wait();
}

void WaitForEvents(Mind& ai, int maxMs) {
  if (ai.os.ui.OnGuiThread()) {
    ai.os.ui.WaitEvents(maxMs);
    return;
  }
  ai.os.clock.Sleep(maxMs);
}

plat::Answer AskUser(Mind& ai, const std::string& text, const std::string& title, plat::Buttons buttons,
                     plat::BoxIcon icon) {
  plat::Answer answer = plat::Answer::Ok;
  WithLocksLetGo(ai, [&] { answer = ai.os.ui.MessageBox(WithoutPasses(ai, text), title, buttons, icon); });
  return answer;
}

void ShowMessage(Mind& ai, const std::string& message, const std::string& title) {
  // A chain of cells that raises the same message again and again shows it
  // once (the scroll line at its end counts the others).
  if (RepeatedInChain(ai, "MSG " + title + "\n" + message)) return;
  // The box is shown outside the section: a box waits for the user.
  if (ai.shell.MessageBoxOn == 1) ai.os.ui.MessageBox(WithoutPasses(ai, message), title, plat::Buttons::Ok);
  plat::Hold section(ai.ScroleSection);
  if (ai.shell.MessageBoxOn != 1) Scrole(ai, "MSG:        " + title + ", " + message);
  ai.log.LastMessage = title + " - " + message;
  ai.log.LogText[3] = ai.log.LastMessage;
  LogToFile(ai);
}
