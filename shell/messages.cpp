// The status line, the input queue and messages to the user.
#include <mutex>

#include "shell/main_window_ids.h"
#include "shell/mind.h"

void StatusText(Mind& ai, const std::string& text) {
  if (ControlReady(ai, ai.shell.AiWin, aiwin::kStatusBar)) {
    ai.os.ui.SetText(ai.shell.AiWin, aiwin::kStatusBar, text);
  }
  if (ControlReady(ai, ai.senses.UserWin, 1)) ai.os.ui.SetText(ai.senses.UserWin, 1, text);
  // The next housekeeping block replaces "Finished" by a blank status.
  if (text == "Finished") ai.shell.PendingNotice.assign(1, ' ');
  Trace(ai, "Notifications:" + text);
}

void QueueInput(Mind& ai, const std::string& text) {
  if (ai.shell.PutInInput.empty()) {
    ai.shell.PutInInput = text;
    return;
  }
  ai.shell.PutInInputTwo = text;
}

void ShowMessage(Mind& ai, const std::string& message, const std::string& title) {
  plat::Hold section(ai.ScroleSection);
  if (ai.shell.MessageBoxOn == 1) {
    ai.os.ui.MessageBox(message, title, plat::Buttons::Ok);
  } else {
    Scrole(ai, "MSG:        " + title + ", " + message);
  }
  ai.shell.LogText[3] = title + " - " + message;
  LogToFile(ai);
}
