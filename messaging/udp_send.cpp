// The text packets of the UDP protocol and the sender that passes on the
// latest output or input, a word query, a relay or a keyword cell's text.
//
// A packet: payload, suffix, " pw:", the peer's pass, "do:", the verb, "ip:",
// this machine's address, "en:"; plain text, no line end. It stays below 255
// bytes: the peer takes 255 bytes or more as a picture.
#include <string>

#include "braindb/braindb.h"
#include "common/common.h"
#include "log/log.h"
#include "messaging/internal.h"
#include "messaging/messaging.h"
#include "mind/mind.h"
#include "platform/sockets.h"

namespace msgkit {

bool ReadsAsNumber(const std::string& text) { return common::TextToNumber(text) != 0; }

std::string UDPPacket(Mind& ai, const std::string& front, const std::string& verb) {
  const std::string tail = " pw:" + ai.shell.PeerPass + "do:" + verb + "ip:" + ai.shell.ReceiveFromIp + "en:";
  const size_t room = tail.size() < kPacketMax ? kPacketMax - tail.size() : 0;
  return common::Left(front, room) + tail;
}

std::string MaskPass(const std::string& packet) {
  // The payload may hold " pw:" and "do:" of its own: every stretch from a
  // " pw:" to the next "do:" is hidden, so the real pass is hidden wherever
  // it stands. A " pw:" with no "do:" behind it hides the rest.
  std::string masked;
  size_t from = 1;
  while (const size_t pw = common::InStr(packet, " pw:", from)) {
    masked += common::Mid(packet, from, pw + 4 - from) + "*****";
    const size_t doAt = common::InStr(packet, "do:", pw + 4);
    if (doAt == 0) return masked;
    from = doAt;
  }
  return masked + common::Mid(packet, from);
}

bool SendDatagram(Mind& ai, const std::string& packet) {
  Messaging& m = ai.msg;
  m.flightdata = packet;
  const bool sent = m.TXSocket >= 0 && ai.os.sockets.SendUdp(m.TXSocket, m.TXAddress, m.UDPPortNumber, packet);
  const std::string head = "UDP: TX:    " + common::TrimLeft(MaskPass(packet)) + " ";
  if (sent) {
    LogAndKeep(ai, head + "packet length =" + common::NumText(static_cast<long long>(packet.size())) + " Bytes ");
    return true;
  }
  ++ai.shell.ProcessCounters[110];
  LogAndKeep(ai, head + "UDP: TX:    INVALID SOCKET");
  UDPCloseDown(ai);
  return false;
}

}  // namespace msgkit

void SendIt(Mind& ai) {
  Messaging& m = ai.msg;
  Engine& en = ai.engine;
  Shell& sh = ai.shell;
  bool sent = false;
  ++sh.ProcessCounters[108];
  en.SendOutput = common::Trim(en.SendOutput);
  ++sh.ProcessCounters[109];
  m.flightdata.clear();

  if (m.UDPSendCell < 2) m.UDPSendCell = msgkit::kSendCell;
  const std::int32_t sendCell = m.UDPSendCell;
  std::string field8, verb, suffix;
  {
    plat::Hold hold(ai.BDHold);
    ReadCellOrEmpty(ai, sendCell);
    CellRecord& cell = ai.bd.NNExpandedFields;
    if (sendCell == msgkit::kSendCell) {
      cell.Translation8 = sh.ReceiveFromIp;
      WriteCell(ai, sendCell);
    }
    field8 = cell.Translation8.Str();
    verb = cell.Translation9.Str();
    suffix = cell.Translation11.Str();
  }

  std::string packet;
  if (verb == "o-o" || verb == "o-i") {
    packet = msgkit::UDPPacket(ai, en.SendOutput + suffix, verb);
    sent = !en.SendOutput.empty();
    en.SendInput.clear();
  }
  if (verb == "i-o" || verb == "i-i") {
    packet = msgkit::UDPPacket(ai, en.SendInput + suffix, verb);
    sent = !en.SendInput.empty();
    en.SendInput.clear();
  }
  if (verb == "qtf" && !en.UDPBadWord.empty()) {
    packet = msgkit::UDPPacket(ai, en.UDPBadWord + suffix, "qtf");
    en.SendInput.clear();
    en.UDPBadWord.clear();
    sent = true;
  }
  // A packet that asked to be relayed: the reply goes on to our own peer.
  if (common::Contains(common::Lower(m.ReceivedPacket), "rxtotx")) {
    packet = msgkit::UDPPacket(ai, en.SendOutput + suffix, verb);
    sent = !en.SendOutput.empty();
    en.SendInput.clear();
  }
  // A keyword cell's one forced send.
  if (sendCell != msgkit::kSendCell) {
    const std::string payload = field8.empty() && !en.ToPrint.empty() ? en.ToPrint : field8;
    packet = msgkit::UDPPacket(ai, payload, verb);
    sent = true;
  }
  m.UDPSendCell = msgkit::kSendCell;
  if (!sent) return;

  if (!msgkit::ReadsAsNumber(sh.SendToIp) && !m.ResolvedHostIP.empty()) m.TXIPInUse = m.ResolvedHostIP;
  Trace(ai, "flightdata: " + msgkit::MaskPass(packet) + " inet_addr: " + m.TXIPInUse);
  en.SendOutput.clear();
  msgkit::SendDatagram(ai, packet);
}

// ---- Keyword effects ---------------------------------------------------------------

void UDPF8F9Send(Mind& ai) { ai.msg.UDPSendCell = ai.kw.KeywordCell; }

void UDPF8F9SendForce(Mind& ai) {
  ai.msg.UDPSendCell = ai.kw.KeywordCell;
  ai.engine.WaitForLMReply = 1;
  SendIt(ai);
}
