// The datagram road of the receive poll: a picture packet goes to the image
// receiver; a text packet is checked against this instance's pass and acted
// on by its verb: taken as input, said, answered as a word query, stored as
// a query answer, relayed, or used to activate a cell.
//
// The pass check: the text between the packet's first " pw:" and the next
// "do:" must be this instance's own pass exactly; an empty own pass lets no
// packet in. Logs, traces, the status line and cell 1111 show "*****" in
// place of any pass.
#include <algorithm>
#include <string>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "common/common.h"
#include "engine/engine.h"
#include "generators/generators.h"
#include "log/log.h"
#include "messaging/internal.h"
#include "messaging/messaging.h"
#include "mind/mind.h"
#include "platform/sockets.h"
#include "senses/image_packets.h"
#include "toolbelt/toolbelt.h"

namespace {

constexpr size_t kReceiveBufferSize = 39400;
constexpr size_t kPictureSize = 255;
constexpr std::int32_t kPacketCell = 1111;
constexpr std::int32_t kPictureCell = 1743;
constexpr std::int32_t kLearningCell = 931;
constexpr size_t kDescriptionMax = 200;

bool AutoTX(Mind& ai) { return ai.shell.LearnSwitch[14] == 1; }

// A peer's line queued as input: it stays outside input on its way in.
void QueueOutsideInput(Mind& ai, const std::string& text) {
  Shell& sh = ai.shell;
  if (sh.PutInInput.empty()) {
    sh.PutInInput = text;
    sh.PutInInputOutside = 1;
    return;
  }
  sh.PutInInputTwo = text;
  sh.PutInInputTwoOutside = 1;
}

// Step 11.1: an accepted packet from a new address: the transport restarts
// towards it.
void AdoptPeer(Mind& ai) {
  Messaging& m = ai.msg;
  Shell& sh = ai.shell;
  if (!AutoTX(ai) || m.IncomingIP == sh.SendToIp) return;
  Trace(ai, "UDP RX incoming IP different, new IP:" + m.IncomingIP);
  Scrole(ai, "UDP:        new TX IP number: " + m.IncomingIP + " ");
  sh.SendToIp = m.IncomingIP;
  m.UDPStep = -1;
  UDPCloseDown(ai);
  m.UDPErrorSkip = 0;
  if (sh.ReceiveFromIp != sh.SendToIp) m.TXIPInUse = sh.SendToIp;
  m.UDPPortNumber = msgkit::PortNumber(ai);
  m.UDPStartData.assign(msgkit::kStartDataSize, '\0');
}

// Step 11.6: "ac:" N with "in:" and a code before "pw:".
void CellRequest(Mind& ai, const std::string& packet) {
  Cells& c = ai.cells;
  const msgkit::CellOrder order = msgkit::ReadCellOrder(packet);
  if (order.hasCode) c.NNUseThisCode = order.code;
  if (order.cell == 0) return;
  msgkit::LogAndKeep(ai, "UDP: NNE:   in: " + c.NNUseThisCode + ", ac:" + common::NumText(order.cell));
  NNActivateCell(ai, order.cell, "RecvIt...UDPtoNNE");
  c.ProcessCellNumber = 0;
}

// Step 11, for an accepted packet; each test runs in this order.
void ActOnPacket(Mind& ai, const std::string& packet, const std::string& payload) {
  Engine& en = ai.engine;
  Shell& sh = ai.shell;
  const std::string pass = " pw:" + sh.OwnPass;
  AdoptPeer(ai);
  if (common::Contains(packet, pass + "do:i-i") || common::Contains(packet, pass + "do:o-i")) {
    ++sh.ProcessCounters[113];
    QueueOutsideInput(ai, common::Trim(payload));
  }
  if (common::Contains(packet, "do:ret")) StoreQueryAnswer(ai);
  if (common::Contains(packet, pass + "do:i-o") || common::Contains(packet, pass + "do:o-o")) {
    ++sh.ProcessCounters[114];
    if (!payload.empty()) {
      en.ToPrint = payload;
      en.SayPrintFrom = "UDP -o";
      SayPrint(ai, en.ToPrint, "SendIt_2");
    }
  }
  if (common::Contains(packet, "rxtotx")) {
    en.SendOutput = payload;
    en.SayPrintFrom = "UDP rxtotx";
    SendIt(ai);
  }
  if (common::Contains(packet, "ac:")) CellRequest(ai, packet);
  if (common::Contains(packet, "qtf")) AnswerQuery(ai, payload);
}

// Step 4 for a picture packet: the image receiver, for a packet from the
// peer only (false for any other); a new picture activates cell 1743 with a
// code of its size in thousands.
bool PicturePacket(Mind& ai, std::int32_t n, const std::string& sender) {
  if (!ICSFromPeer(ai, sender)) return false;
  Scrole(ai, "UDP: RX:    ICS: bytes received:" + common::NumText(n));
  if (ICSReceive(ai, n) != 1) return true;
  const std::int32_t code = std::min<std::int32_t>(n <= 1000 ? 1 : n / 1000, 510);
  ai.cells.NNUseThisCode = ConvertToBinary09(code);
  NNActivateCell(ai, kPictureCell, "ICS_UDPActOnID");
  return true;
}

// The answer to a word query: detail "w|" word "|" type.
std::string QTFReply(Mind& ai) {
  const TFFoundFieldsRecord& f = ai.bd.TFFoundFields;
  return f.Translation12 + "w|" + f.Translation6 + "|" + common::BareNum(ai.bd.From4TF);
}

bool LookUp(Mind& ai, const std::string& word, const std::string& caller) {
  plat::Hold hold(ai.BDHold);
  return LookInTFFor(ai, word, caller) == 1;
}

void SendQueryAnswer(Mind& ai, const std::string& word) {
  msgkit::SendDatagram(ai, msgkit::UDPPacket(ai, QTFReply(ai), "ret"));
  Scrole(ai, "UDP: QTF:   returning Brain data for: " + word);
}

}  // namespace

namespace msgkit {

Datagram ReceiveDatagram(Mind& ai, std::string& payload) {
  Messaging& m = ai.msg;
  Shell& sh = ai.shell;
  payload.clear();
  std::string data, from;
  const bool got = m.RXSocket >= 0 && msgkit::TakeDatagram(ai, data, from);
  if (data.size() > kReceiveBufferSize) data.resize(kReceiveBufferSize);
  m.UDPReceiveBuffer = data;
  if (got && (data.size() >= kPictureSize || (data.size() > 1 && static_cast<unsigned char>(data[1]) == 255))) {
    return PicturePacket(ai, static_cast<std::int32_t>(data.size()), from) ? Datagram::kPicture
                                                                          : Datagram::kDropped;
  }
  std::string packet = data;
  m.ReceivedPacket = packet;
  if (packet != m.LastReceivedText) {
    ++sh.ProcessCounters[111];
    if (!packet.empty()) {
      plat::Hold hold(ai.BDHold);
      ReadCellOrEmpty(ai, kPacketCell);
      ai.bd.NNExpandedFields.Translation8 = WithoutPasses(ai, msgkit::MaskPass(packet));
      WriteCell(ai, kPacketCell);
    }
    m.LastReceivedText = packet;
  }
  m.IncomingIP = sh.SendToIp;
  if (AutoTX(ai) && !packet.empty()) {
    const size_t ip = common::InStr(packet, "ip:");
    const size_t en = ip > 0 ? common::InStr(packet, "en:", ip + 3) : 0;
    m.IncomingIP = en > 0 ? common::Mid(packet, ip + 3, en - ip - 3) : std::string();
    Trace(ai, "UDP RX incoming IP: " + m.IncomingIP);
  }
  // A packet longer than its fields need loses its tail.
  const long long p = static_cast<long long>(common::InStr(packet, "pw:")) - 1;
  const long long keep = 18 + p + static_cast<long long>(sh.OwnPass.size() + m.IncomingIP.size());
  if (keep < static_cast<long long>(packet.size())) packet = common::Left(packet, keep < 0 ? 0 : keep);
  if (packet.empty()) return got ? Datagram::kRefused : Datagram::kNone;

  payload = p > 0 ? common::Left(packet, static_cast<size_t>(p)) : std::string();
  if (payload != m.LastPayload) {
    if (sh.InputFocusOption == 1 && m.Hooks.RestoreAiWin) m.Hooks.RestoreAiWin(ai);
    m.LastPayload = payload;
  }
  m.UDPRXInfo = "UDP: RX:    " + common::TrimLeft(msgkit::MaskPass(packet));
  if (!msgkit::PassAccepted(packet, sh.OwnPass)) return Datagram::kRefused;
  ++sh.ProcessCounters[112];
  ActOnPacket(ai, packet, payload);
  return Datagram::kAccepted;
}

}  // namespace msgkit

void StoreQueryAnswer(Mind& ai) {
  Messaging& m = ai.msg;
  Engine& en = ai.engine;
  BrainDb& bd = ai.bd;
  const std::string& packet = m.ReceivedPacket;
  bd.PutInTFFields = PutInTFFieldsRecord{};
  const std::string head = common::Left(packet, common::InStr(packet, "pw:"));
  const size_t bar = common::InStr(packet, "w|");
  const std::string description = bar > 0 ? common::Left(packet, bar - 1) : packet;
  std::string word, typeText;
  if (const size_t inHead = common::InStr(head, "w|")) {
    std::string rest = common::Mid(head, inHead + 2);
    rest = common::Left(rest, rest.size() >= 2 ? rest.size() - 2 : 0);
    const size_t sep = common::InStr(rest, "|");
    word = sep > 0 ? common::Left(rest, sep - 1) : rest;
    typeText = sep > 0 ? common::Mid(rest, sep + 1) : std::string();
  }
  Trace(ai, "UDP RX new data: " + word + "," + typeText + "," + description);
  if (word.empty() || description.empty()) return;
  if (description.size() > kDescriptionMax) {
    Scrole(ai, "UDP: RET:   variable overload aborting");
    return;
  }
  if (!LookUp(ai, word, "RecvIt_do:ret")) {
    {
      plat::Hold hold(ai.BDHold);
      bd.PutInTFFields.Text[2] = word;
      bd.PutInTFFields.Text[8] = description;
      bd.PutInTFFields.Entry[4] = static_cast<std::int32_t>(common::TextToInt(typeText));
      PutInTF(ai);
    }
    const std::string line = "UDP: RET:   " + word + "," + typeText + "," + description;
    en.WaitForLMReply = 0;
    SayPrint(ai, description, "RecvIt");
    ai.os.ui.PumpMessages();
    en.SendWindowDone = 0;
    // The step that sends the window text: inside a receive poll it is
    // taken after this packet, so that answer after answer never nests.
    if (m.Receiving) {
      m.StepAfterAnswer = 1;
    } else {
      DoUDP(ai);
    }
    Scrole(ai, line);
    return;
  }
  en.SendWindowDone = 0;
  en.WaitForLMReply = 0;
  SayPrint(ai, description, "RecvIt_do:ret2");
  SendToWindow(ai);
}

void AnswerQuery(Mind& ai, const std::string& payload) {
  Messaging& m = ai.msg;
  const std::string word = common::Trim(payload);
  ai.bd.PutInTFFields.Text[2] = word;
  if (word.empty() && m.LastQueryInitial == 0) return;
  Scrole(ai, "UDP: QTF:   incoming request for information on: " + word);
  if (LookUp(ai, word, "RecvIt_qtf")) {
    SendQueryAnswer(ai, word);
  } else if (ai.shell.LearnSwitch[11] == 1) {
    ai.gen.NewTFWord = word;
    ai.gen.NewTFWordCode = "B";
    LMAutoLearning(ai, kLearningCell, "RecvIt");
    ai.os.ui.PumpMessages();
    if (LookUp(ai, word, "RecvIt_qtf_LM")) SendQueryAnswer(ai, word);
  }
  m.LastQueryInitial = word.empty() ? 0 : word[0];
  ai.log.LogText[4] = ai.log.PreviousScroleLine;
  LogToFile(ai);
}
