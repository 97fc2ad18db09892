// The messaging driver's step and the receive poll.
#include <string>
#include <utility>

#include "cells/cells.h"
#include "common/common.h"
#include "log/log.h"
#include "log/main_window_ids.h"
#include "messaging/internal.h"
#include "messaging/messaging.h"
#include "mind/mind.h"

namespace {

constexpr std::int32_t kHookCell = 1506;
constexpr std::int32_t kQuickTimerMs = 2000;
// Datagrams one poll reads at most: about what the system keeps waiting for
// a socket.
constexpr std::int32_t kDatagramsPerPoll = 256;

bool WindowTextWaiting(const Messaging& m) {
  return !m.PendingWindowMessages.empty() || !m.incoming_message.empty();
}

// The oldest complete text: the queue holds those pushed out by newer
// bursts, incoming_message the newest.
std::string TakeWindowText(Messaging& m) {
  if (m.PendingWindowMessages.empty()) return std::exchange(m.incoming_message, std::string());
  std::string text = std::move(m.PendingWindowMessages.front());
  m.PendingWindowMessages.pop_front();
  return text;
}

// The tail of every poll that did not end early: the log line of a new
// packet, the hook cell 1506 for a new payload and the queued input. A poll
// that brought no packet logs nothing: each packet is logged once.
void PollTail(Mind& ai, const std::string& payload) {
  Messaging& m = ai.msg;
  if (!m.ReceivedPacket.empty() && payload != m.PreviousPollPayload) Scrole(ai, m.UDPRXInfo);
  m.PreviousPollPayload = payload;
  const std::string hookPayload = common::TrimLeft(payload);
  if (m.NNEOnUDP == 1 && hookPayload != m.LastHookPayload) {
    m.LastHookPayload = hookPayload;
    ai.cells.ProcessCellNumber = kHookCell;
    NNActivateCell(ai, kHookCell, "RecvIt...IncomingMessage");
  }
  if (!ai.shell.PutInInput.empty() && ai.shell.MainTimerMs < kQuickTimerMs) ShowQueuedInput(ai);
}

// The datagram road of a poll: the inbox's datagrams in the order they came.
// Those that are not acted on (refused texts, strangers' pictures, empty
// ones) are passed, and the inbox keeps only the newest of each run of them,
// so a stranger's stream never holds back a peer's packet; the first
// accepted packet or picture of the peer ends the poll (one a poll, the rest
// wait in the inbox), as does an empty inbox or the poll's share.
void ReceiveDatagrams(Mind& ai) {
  Messaging& m = ai.msg;
  for (;;) {
    m.ReceivedPacket.clear();
    std::string payload;
    const msgkit::Datagram got = msgkit::ReceiveDatagram(ai, payload);
    // Each new packet is logged once, a refused one too.
    if (got != msgkit::Datagram::kPicture && got != msgkit::Datagram::kDropped) PollTail(ai, payload);
    if (got == msgkit::Datagram::kNone) return;
    --m.DatagramsLeft;
    if (got == msgkit::Datagram::kAccepted || got == msgkit::Datagram::kPicture || m.DatagramsLeft <= 0) return;
  }
}

// One poll: the oldest window text, or else the waiting datagrams.
void ReceiveOnce(Mind& ai) {
  Messaging& m = ai.msg;
  const bool windowText = WindowTextWaiting(m);
  if (ai.shell.UDPRXOn != 1 && !windowText) return;
  m.ReceivedPacket.clear();
  if (windowText) {
    if (WindowMessage(ai, TakeWindowText(m))) return;
    // No packet: the sender is taken to be the peer set.
    m.IncomingIP = ai.shell.SendToIp;
    PollTail(ai, std::string());
    return;
  }
  ReceiveDatagrams(ai);
}

}  // namespace

void DoUDP(Mind& ai) {
  Messaging& m = ai.msg;
  SendToWindow(ai);
  if (ai.shell.EnableUDP != 1) return;
  if (m.UDPStep == -1) msgkit::RestartTransport(ai);
  m.UDPInfo.clear();
  const std::int32_t was = m.UDPStep++;
  if (was == 0) UDPStartUp(ai);
  if (m.UDPStep == 2) UDPCreate(ai);
  if (m.UDPStep == 3) BindIt(ai);
  const Engine& en = ai.engine;
  if (ai.shell.UDPTXOn == 1 && m.UDPStep > 4 && (!en.SendOutput.empty() || !en.SendInput.empty())) SendIt(ai);
  if (m.UDPStep > 5) {
    m.UDPStep = 6;
    RecvIt(ai);
  }
  m.UDPInfo.clear();
  m.UDPTXInfo.clear();
}

void RecvIt(Mind& ai) {
  Messaging& m = ai.msg;
  if (m.Receiving) {
    ReceiveOnce(ai);
    return;
  }
  m.Receiving = true;
  m.DatagramsLeft = kDatagramsPerPoll;
  ReceiveOnce(ai);
  // Each stored query answer asks for one more step (the window text, then
  // the next datagram): taken here one after the other, within the poll's
  // share of datagrams.
  while (m.StepAfterAnswer == 1 && m.DatagramsLeft > 0) {
    m.StepAfterAnswer = 0;
    DoUDP(ai);
  }
  m.StepAfterAnswer = 0;
  m.Receiving = false;
}

void ShowQueuedInput(Mind& ai) {
  Shell& sh = ai.shell;
  Engine& en = ai.engine;
  if (!en.ImmediateInput.empty()) return;
  // Shown in the box only while the box is empty: what the user types there
  // is never written over. The line goes in by itself either way.
  if (ControlReady(ai, sh.AiWin, aiwin::kInputBox) && ai.os.ui.Text(sh.AiWin, aiwin::kInputBox).empty()) {
    ai.os.ui.SetText(sh.AiWin, aiwin::kInputBox, " " + sh.PutInInput);
    en.BoxPutIn = common::BlankControls(" " + sh.PutInInput);
    en.BoxPutInHandedOn = true;
  }
  en.ImmediateInput = sh.PutInInput;
  en.ImmediateInputLocal = sh.PutInInputOutside == 1 ? 0 : 1;
  en.ImmediateInputRemote = sh.PutInInputOutside == 1 ? 1 : 0;
  en.ImmediateInputTalkOnly = 0;
  sh.PutInInput.clear();
  sh.PutInInputOutside = 0;
}
