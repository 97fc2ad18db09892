// The status line, the input queue and messages to the user.
#include <mutex>

#include "common/common.h"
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
  // A third line takes the second place, unless an exit word waits there.
  if (common::IsStopWord(ai.shell.PutInInputTwo) && ai.shell.PutInInputTwoOutside == 0) return;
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

namespace {

// Messages that wait for the box that shows, at most.
constexpr size_t kBoxesWaiting = 9;

void ShowBox(Mind& ai, const Log::BoxMessage& box);

// The user closed the box that showed: its repeats are said, and the next
// message that waits shows.
void BoxClosed(Mind& ai) {
  Log::BoxMessage next;
  {
    plat::Hold section(ai.ScroleSection);
    Log& l = ai.log;
    const Log::BoxMessage closed = l.ShownBox;
    if (closed.again > 0)
      Scrole(ai, "MSG:        " + closed.title + ", " + closed.message + " (raised again" +
                     common::NumText(static_cast<long long>(closed.again)) + " times)");
    WriteBoxOverflow(ai);
    if (l.WaitingBoxes.empty()) {
      l.BoxShown = false;
      l.ShownBox = {};
      return;
    }
    next = std::move(l.WaitingBoxes.front());
    l.WaitingBoxes.pop_front();
    l.ShownBox = next;
  }
  ShowBox(ai, next);
}

void ShowBox(Mind& ai, const Log::BoxMessage& box) {
  ai.os.ui.ShowNotice(box.message, box.title, [&ai] { BoxClosed(ai); });
}

// Shows the message in a box, or lists it to show when the box that shows is
// closed.
void OfferBox(Mind& ai, const std::string& message, const std::string& title) {
  {
    plat::Hold section(ai.ScroleSection);
    Log& l = ai.log;
    if (l.BoxShown) {
      auto again = [&](Log::BoxMessage& box) {
        if (box.title != title || box.message != message) return false;
        if (box.again < INT32_MAX) ++box.again;
        return true;
      };
      if (again(l.ShownBox)) return;
      for (Log::BoxMessage& box : l.WaitingBoxes)
        if (again(box)) return;
      if (l.WaitingBoxes.size() < kBoxesWaiting) {
        l.WaitingBoxes.push_back({title, message, 0});
      } else if (l.BoxesOverflow < INT32_MAX) {
        ++l.BoxesOverflow;
      }
      return;
    }
    l.BoxShown = true;
    l.ShownBox = {title, message, 0};
  }
  ShowBox(ai, {title, message, 0});
}

}  // namespace

void WriteBoxOverflow(Mind& ai) {
  plat::Hold section(ai.ScroleSection);
  Log& l = ai.log;
  if (l.BoxesOverflow == 0) return;
  const std::string count = common::NumText(static_cast<long long>(l.BoxesOverflow));
  l.BoxesOverflow = 0;
  Scrole(ai, "MSG:       " + count + " more messages, see the log");
  ai.log.LogText[3] = "Messages -" + count + " more messages, see the log";
  LogToFile(ai);
}

void ShowMessage(Mind& ai, const std::string& message, const std::string& title) {
  // A chain of cells that raises the same message again and again shows it
  // once (the scroll line at its end counts the others).
  if (RepeatedInChain(ai, "MSG " + title + "\n" + message)) return;
  // The box keeps no one waiting: the cycle, the timers and what the user
  // types go on while it shows.
  if (ai.shell.MessageBoxOn == 1) OfferBox(ai, WithoutPasses(ai, message), title);
  plat::Hold section(ai.ScroleSection);
  if (ai.shell.MessageBoxOn != 1) Scrole(ai, "MSG:        " + title + ", " + message);
  ai.log.LastMessage = title + " - " + message;
  ai.log.LastMessageUnlogged = false;
  ai.log.LogText[3] = ai.log.LastMessage;
  LogToFile(ai);
}

void NoteLastMessage(Mind& ai, const std::string& text) {
  plat::Hold section(ai.ScroleSection);
  ai.log.LastMessage = text;
  ai.log.LastMessageUnlogged = true;
}
