// The UDP transport between two instances: one port for both directions, a
// send socket and a receive socket bound to this machine's address, set up
// step by step by DoUDP, and the host look-ups.
//
// A closed socket's number is -1; a step that meets -1 does no I/O, so a
// number the system has since given to another file is never touched.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "braindb/braindb.h"
#include "braindb/settings_file.h"
#include "braindb/settings_format.h"
#include "common/common.h"
#include "common/regular_file.h"
#include "log/log.h"
#include "messaging/internal.h"
#include "messaging/messaging.h"
#include "mind/mind.h"
#include "platform/sockets.h"

namespace {

constexpr size_t kHostNameMax = 256;
// A look-up's first wait, for the answer alone: a name the system knows at
// once needs no window events run.
constexpr int kLookUpFirstWaitMs = 50;
// How long the GUI thread waits for window events at a time while a look-up
// runs.
constexpr int kLookUpStepMs = 20;
// Bytes of room asked for on the receive socket: a burst of 10,000 small
// datagrams takes about 8 MB of the system's bookkeeping.
constexpr int kReceiveRoom = 16 << 20;

plat::Sockets& Net(Mind& ai) { return ai.os.sockets; }

// Program start and every restart: the peer and port afresh, a new start-up
// block.
void FreshTransportValues(Mind& ai) {
  Messaging& m = ai.msg;
  m.TXIPInUse = ai.shell.SendToIp;
  m.UDPPortNumber = msgkit::PortNumber(ai);
  m.UDPStartData.assign(msgkit::kStartDataSize, '\0');
}

// A host name is looked up afresh; the address found last stays in use when
// the name is not found now.
void ResolvePeer(Mind& ai) {
  Messaging& m = ai.msg;
  if (msgkit::ReadsAsNumber(ai.shell.SendToIp)) return;
  const std::string found = HostToIP(ai, ai.shell.SendToIp);
  if (!found.empty()) m.ResolvedHostIP = found;
  if (!m.ResolvedHostIP.empty()) m.TXIPInUse = m.ResolvedHostIP;
}

// Cell 809 carries this machine's address in field 8.
void OwnAddressToSendCell(Mind& ai) {
  plat::Hold hold(ai.BDHold);
  ReadCellOrEmpty(ai, msgkit::kSendCell);
  ai.bd.NNExpandedFields.Translation8 = ai.shell.ReceiveFromIp;
  WriteCell(ai, msgkit::kSendCell);
}

// Record 43 of the settings file takes the new own address.
void SaveReceiveFromIp(Mind& ai) {
  bool saved = SettingsFileOpen(ai, true);
  if (saved) {
    SettingsGet(ai, rec::kReceiveFromIp);
    ai.bd.DaRevidazoRecord.text = ai.shell.ReceiveFromIp;
    saved = SettingsPut(ai, rec::kReceiveFromIp);
  }
  SettingsFileClose(ai);
  if (!saved) Scrole(ai, "UDP: AUTO:  the settings file could not take the RX IP");
}

// One socket of UDPCreate; a failure closes everything.
void MakeSocket(Mind& ai, int& socket, std::string& info, const std::string& head) {
  Messaging& m = ai.msg;
  info = head + "socket OK";
  socket = Net(ai).MakeUdp();
  if (socket < 0) {
    m.UDPInfo = head + "INVALID SOCKET";
    UDPCloseDown(ai);
    m.UDPErrorSkip = 1;
  }
  StatusText(ai, m.UDPErrorSkip == 1 ? m.UDPInfo : info);
}

// Room on the receive socket for a burst of thousands of datagrams, so that
// a peer's text behind a stranger's burst waits there until it is read,
// however long a busy machine keeps the reader from the socket. A system
// that gives less is said in the log.
void WidenReceiveRoom(Mind& ai) {
  const int room = Net(ai).ReceiveRoom(ai.msg.RXSocket, kReceiveRoom);
  if (room >= 0 && room < kReceiveRoom)
    Scrole(ai, "UDP: RX:    receive buffer capped by the system at " + common::BareNum(room) + " bytes (" +
                   common::BareNum(kReceiveRoom) + " asked for): a burst may push datagrams out");
}

int SwitchNonBlocking(Mind& ai, int socket) { return socket < 0 ? -1 : Net(ai).NonBlocking(socket); }

}  // namespace

namespace msgkit {

std::int32_t PortNumber(Mind& ai) { return TextToInt32(ai.shell.UDPPort); }

void RestartTransport(Mind& ai) {
  Messaging& m = ai.msg;
  Scrole(ai, "UDP: CLOSE: reset restart UDP...");
  Trace(ai, "UDP UDPErrorSkip:" + common::NumText(m.UDPErrorSkip));
  if (m.UDPErrorSkip == 0) UDPCloseDown(ai);
  FreshTransportValues(ai);
  m.UDPStep = 0;
}

}  // namespace msgkit

void UDPStartUp(Mind& ai) {
  Messaging& m = ai.msg;
  m.UDPErrorSkip = 0;
  ++ai.shell.ProcessCounters[105];
  // The system's sockets need no library started: this step always works.
  m.UDPInfo = "Start Winsock2...";
  if (m.UDPStartData.size() != msgkit::kStartDataSize) m.UDPStartData.assign(msgkit::kStartDataSize, '\0');
  StatusText(ai, m.UDPInfo);
  if (ai.shell.LearnSwitch[13] == 1) UDPHostInfo(ai);
}

void UDPCreate(Mind& ai) {
  Messaging& m = ai.msg;
  ++ai.shell.ProcessCounters[106];
  MakeSocket(ai, m.TXSocket, m.UDPTXInfo, "UDP: TX:    Make TX ");
  // The receive socket is made even after the send socket failed.
  MakeSocket(ai, m.RXSocket, m.UDPRXInfo, "UDP: RX:    Make RX ");
}

void BindIt(Mind& ai) {
  Messaging& m = ai.msg;
  ++ai.shell.ProcessCounters[107];
  ResolvePeer(ai);
  m.RXAddress = ai.shell.ReceiveFromIp;
  m.TXAddress = m.TXIPInUse;
  m.UDPInfo = "binding sockets...";
  const bool bound = m.RXSocket >= 0 && Net(ai).BindUdp(m.RXSocket, m.RXAddress, m.UDPPortNumber);
  m.UDPInfo = "S Socket = " + common::BareNum(m.RXSocket);
  if (!bound) {
    m.UDPInfo = "UDP: ERROR: BindIt INVALID SOCKET";
    Scrole(ai, m.UDPInfo);
    UDPCloseDown(ai);
    m.UDPErrorSkip = 1;
  } else {
    // Packets leave from this machine's own address too, so that a peer on
    // the same host tells its sender apart (any free port).
    if (m.TXSocket >= 0) Net(ai).BindUdp(m.TXSocket, m.RXAddress, 0);
    WidenReceiveRoom(ai);
    msgkit::StartUdpReader(ai);
  }
  StatusText(ai, m.UDPInfo);
  const int server = SwitchNonBlocking(ai, m.RXSocket);
  const int client = SwitchNonBlocking(ai, m.TXSocket);
  m.UDPInfo = "UDP: INFO:  server:" + common::NumText(server) + " client:" + common::NumText(client) +
              " general:" + common::NumText(Net(ai).LastError()) + " socket:" + common::NumText(m.RXSocket);
  msgkit::LogAndKeep(ai, m.UDPInfo);
  StatusText(ai, m.UDPInfo);
}

void UDPCloseDown(Mind& ai) {
  Messaging& m = ai.msg;
  Trace(ai, "UDP CloseDown");
  ++ai.shell.ProcessCounters[115];
  msgkit::StopUdpReading(ai);
  if (m.RXSocket >= 0) Net(ai).Close(m.RXSocket);
  if (m.TXSocket >= 0) Net(ai).Close(m.TXSocket);
  m.RXSocket = -1;
  m.TXSocket = -1;
  m.UDPStartData.clear();
}

void UDPHostInfo(Mind& ai) {
  Messaging& m = ai.msg;
  Shell& sh = ai.shell;
  if (sh.EnableUDP == 1 && m.UDPErrorSkip == 0) {
    if (msgkit::ReadsAsNumber(sh.SendToIp)) {
      m.ResolvedHostIP.clear();
    } else {
      m.TXIPInUse = m.ResolvedHostIP;
      m.ResolvedHostIP = HostToIP(ai, sh.SendToIp);
      Scrole(ai, m.ResolvedHostIP.empty() ? std::string("UDP: INFO:  host not found")
                                          : "UDP: INFO:  host: " + sh.SendToIp + ", ip: " + m.ResolvedHostIP);
    }
    const std::string name = OwnHostName(ai);
    m.LocalIP = HostToIP(ai, name);
    Scrole(ai, "UDP: INFO:  name: " + name + ", local IP: " + m.LocalIP + ", RX IP: " + sh.ReceiveFromIp +
                   ", TX IP: " + sh.SendToIp);
  }
  if (sh.LearnSwitch[13] == 1) {
    std::string line = "UDP: AUTO:  ";
    if (m.LocalIP.empty()) {
      // No own address known: the RX address stays as it is.
      line += "no local IP found, RX IP not changed";
    } else if (sh.ReceiveFromIp != m.LocalIP) {
      line += "RX IP changed to: " + m.LocalIP;
      m.UDPStep = -1;
      sh.ReceiveFromIp = m.LocalIP;
      SaveReceiveFromIp(ai);
    } else {
      line += "RX and local IP same no change made";
    }
    Scrole(ai, line);
  }
  OwnAddressToSendCell(ai);
}

std::string OwnHostName(Mind& ai) { return common::Cut(Net(ai).HostName(), kHostNameMax); }

// The look-up runs while the windows are served, with the database and the
// log let go; it is given up at its time limit (with a log line) or at a
// close request.
std::string HostToIP(Mind& ai, const std::string& host) {
  if (host.empty()) return "";
  const std::unique_ptr<plat::HostLookUp> lookUp = Net(ai).StartLookUp(host);
  const std::int32_t limitMs = std::max<std::int32_t>(0, ai.msg.LookUpLimitMs);
  const std::int64_t end = ai.os.clock.Ticks() + limitMs;
  bool ended = lookUp->Ended(0);
  if (!ended) {
    WithLocksLetGo(ai, [&] {
      ended = lookUp->Ended(kLookUpFirstWaitMs);
      while (!ended && ai.shell.Run != 0 && ai.os.clock.Ticks() < end) {
        WaitForEvents(ai, kLookUpStepMs);
        ended = lookUp->Ended(0);
      }
    });
  }
  if (ended) return lookUp->Address();
  if (ai.shell.Run != 0)
    Scrole(ai, common::Cut("KEY:        host look-up stopped at its time limit of" + common::NumText(limitMs) +
                               " ms: " + host,
                           common::kScrollLineMax));
  return "";
}

// ---- Keyword effects ---------------------------------------------------------------

void UDPRestart(Mind& ai) { ai.msg.UDPStep = -1; }

void IPRXAuto(Mind& ai) {
  ai.msg.UDPStep = -1;
  ai.shell.LearnSwitch[13] = 1;
}

void IPRXToFile(Mind& ai) {
  const std::string path = common::StartPath(ai.StartFolder, ai.kw.SendToCreateAReply02);
  // Only a regular file is written: a FIFO with no reader would hold the Ai
  // for good, a device never holds the line.
  common::FileRefusal why{};
  const int fd = common::OpenRegularFile(path, O_WRONLY | O_CREAT | O_TRUNC, why);
  const std::string line = ai.shell.ReceiveFromIp + "\r\n";
  bool written = fd >= 0 && ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  if (fd >= 0 && ::close(fd) != 0) written = false;
  if (!written) Scrole(ai, "UDP:        could not write the RX IP to: " + ai.kw.SendToCreateAReply02);
}

void SendToIPKeyword(Mind& ai) {
  Messaging& m = ai.msg;
  Scrole(ai, "UDP:        new send to ip number: " + ai.kw.KeywordF10 + " ");
  ai.shell.SendToIp = ai.kw.KeywordF10;
  m.UDPStep = 0;
  UDPCloseDown(ai);
  m.UDPErrorSkip = 0;
  FreshTransportValues(ai);
}

void HostToIPKeyword(Mind& ai) {
  // Window events run during the look-up: the cell is the one asked for
  // before it.
  const std::int32_t cell = ai.kw.KeywordCell;
  const std::string address = HostToIP(ai, ai.kw.KeywordF10);
  plat::Hold hold(ai.BDHold);
  ReadCellOrEmpty(ai, cell);
  ai.bd.NNExpandedFields.Translation8 = address;
  WriteCell(ai, cell);
}
