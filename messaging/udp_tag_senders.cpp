// The UDP senders of the tags "<o-udp-cell:N>" and "<swopvar-udp>": they send
// whenever the transport has passed its set-up, whatever "TX" says.
#include <string>

#include "common/common.h"
#include "messaging/internal.h"
#include "messaging/messaging.h"
#include "mind/mind.h"

namespace {

constexpr std::int32_t kSendingStep = 4;

// Sends SendOutput with the verb once the transport is up; SendOutput is
// used up either way.
void SendTagText(Mind& ai, const std::string& verb) {
  Engine& en = ai.engine;
  if (ai.msg.UDPStep > kSendingStep) msgkit::SendDatagram(ai, msgkit::UDPPacket(ai, en.SendOutput, verb));
  en.SendOutput.clear();
}

}  // namespace

void UDPCellSend(Mind& ai) {
  // The group is "<o-udp-cell:" N ">": the peer activates cell N with the
  // output digits of the last net pass.
  const std::string& group = ai.cells.TagGroup;
  std::string cell = common::Mid(group, 13);
  if (!cell.empty()) cell.pop_back();
  ai.engine.SendOutput = "in:" + ai.cells.NNOut + "ac:" + cell;
  SendTagText(ai, "---");
}

void SwopVarUDPSend(Mind& ai) {
  ai.engine.SendOutput = ai.cells.SwopVar;
  SendTagText(ai, "o-o");
}
