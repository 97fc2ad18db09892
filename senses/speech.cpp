// Speech: a reply spoken aloud through the platform's speech engine, either
// inline (the caller waits) or by the one speech worker, which speaks the
// texts queued for it in order while the main cycle goes on.
#include <algorithm>
#include <string>
#include <system_error>
#include <utility>

#include "common/common.h"
#include "log/line_text.h"
#include "log/log.h"
#include "mind/mind.h"
#include "platform/speech.h"
#include "senses/senses.h"

namespace {

// How long a waiting caller lets the windows wait before it looks again.
constexpr int kWaitStepMs = 50;
// The speech kick-start: the next main pass after about the time the text
// takes to say, this long per character.
constexpr std::int32_t kMsPerCharacter = 30;

Utterance MakeUtterance(Mind& ai, const std::string& text) {
  return {0, text, ai.log.DebugMode == 1, ai.shell.AiName, Shown(ai, text)};
}

// Speaks one text in the default voice (the number of Speak picks none). A
// speech engine that can't start leaves the text as the error of the next
// daily-log record.
void SpeakCom(Mind& ai, const Utterance& u) {
  if (ai.os.speech.Speak(u.text, 0)) return;
  const std::string error = "problem creating Com Object for speech, text rejected: ";
  {
    plat::Hold section(ai.ScroleSection);
    ai.log.LogText[3] = error + u.text;
  }
  if (u.trace)
    ai.os.debug.Write(logline::Plain("[Ai " + u.aiName + "] Speak " + error + u.shown + " text rejected: " + u.shown));
}

// SpeechText is emptied once nothing queued is left to say. Under SpeechLock.
void ClearWhenAllSpoken(Senses& se) {
  if (se.SpeechDone == se.SpeechQueued) se.SpeechText.clear();
}

void SpeechWorkerLoop(Mind& ai, std::stop_token stop) {
  Senses& se = ai.senses;
  for (;;) {
    Utterance u;
    {
      std::unique_lock lock(se.SpeechLock);
      if (!se.SpeechWake.wait(lock, stop, [&se] { return !se.SpeechQueue.empty(); })) return;
      u = std::move(se.SpeechQueue.front());
      se.SpeechQueue.pop_front();
    }
    SpeakCom(ai, u);
    {
      std::lock_guard lock(se.SpeechLock);
      se.SpeechDone = std::max(se.SpeechDone, u.number);
      ClearWhenAllSpoken(se);
    }
    se.SpeechWake.notify_all();
  }
}

// Queues the text for the worker (started with the first text) and returns
// its number; 0 when the worker can't be started.
std::uint64_t QueueUtterance(Mind& ai, const std::string& text) {
  Senses& se = ai.senses;
  Utterance u = MakeUtterance(ai, text);
  std::lock_guard lock(se.SpeechLock);
  if (!se.SpeechWorker.joinable()) {
    try {
      se.SpeechWorker = std::jthread([&ai](std::stop_token stop) { SpeechWorkerLoop(ai, stop); });
    } catch (const std::system_error&) {
      return 0;
    }
  }
  u.number = ++se.SpeechQueued;
  se.SpeechQueue.push_back(std::move(u));
  se.SpeechWake.notify_all();
  return se.SpeechQueued;
}

bool Spoken(Mind& ai, std::uint64_t number) {
  std::lock_guard lock(ai.senses.SpeechLock);
  return ai.senses.SpeechDone >= number;
}

}  // namespace

void Speak(Mind& ai, const std::string& text, std::int32_t number, std::int32_t mode) {
  Trace(ai, "Speak...SMode:" + common::NumText(mode));
  Senses& se = ai.senses;
  {
    std::lock_guard lock(se.SpeechLock);
    se.SpeechText = text;
  }
  ai.engine.MiscInt = number;
  // A text file being fed into the input speaks each line before the next.
  if (ai.engine.SpeakInline == 1 && mode == 3) mode = 1;
  if (mode == 1) {
    SpeakCom(ai, MakeUtterance(ai, text));
    std::lock_guard lock(se.SpeechLock);
    ClearWhenAllSpoken(se);
    return;
  }

  const std::int32_t kickStartMs = static_cast<std::int32_t>(ai.engine.ToPrint.size()) * kMsPerCharacter;
  if (ai.shell.AiWin != 0) ai.os.ui.SetTimer(ai.shell.AiWin, 1, kickStartMs);
  const std::uint64_t mine = QueueUtterance(ai, text);
  if (mine == 0) {
    {
      std::lock_guard lock(se.SpeechLock);
      se.SpeechText.clear();
    }
    ShowMessage(ai, "Error: could not create thread", "Error");
    return;
  }
  if (mode < 1) return;
  StatusText(ai, "Waiting for Speech to finish...SMode:" + common::NumText(mode) +
                     ", timer kickstart in:" + common::NumText(kickStartMs / 1000) + " seconds");
  while (!Spoken(ai, mine)) ai.os.ui.WaitEvents(kWaitStepMs);
}

void StopSpeech(Mind& ai) {
  Senses& se = ai.senses;
  if (!se.SpeechWorker.joinable()) return;
  se.SpeechWorker.request_stop();
  {
    // Texts not yet begun are not said.
    std::lock_guard lock(se.SpeechLock);
    se.SpeechQueue.clear();
    se.SpeechDone = se.SpeechQueued;
    se.SpeechText.clear();
  }
  se.SpeechWorker.join();
}
