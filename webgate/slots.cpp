// The client slots: accepting connections, reading each request once,
// finding its page and routing it, and the scan that frees the slots whose
// browsers have gone.
#include "common/common.h"
#include "webgate/webgate.h"

namespace webgate {

namespace {

// The data socket of a slot, -1 for a free slot or a slot number out of range.
int SocketOf(const Webgate& g, int slot) {
  return slot >= 0 && slot < kSlotEntries ? g.ClientSockets[slot] : -1;
}

void ArmScan(Webgate& g, int ms) { g.plat.ui.SetTimer(g.ServerWindow, kDisconnectScanTimer, ms); }

// A connection no slot may take is accepted and closed at once.
void Refuse(Webgate& g) {
  int status = g.kit.Accept(g.ServerSocket);
  if (status < 0) return;
  g.ClientSockets[kRefuseEntry] = status;
  g.kit.Close(status);
  g.ClientSockets[kRefuseEntry] = -1;
}

void Accept(Webgate& g) {
  g.PreviousSocketSlot = g.PreviousSocketSlot == kNoSlotYet ? 1 : g.SocketSlot;
  g.SocketSlot = FindFreeSlot(g);
  if (g.SocketSlot < 0 || g.SocketSlot > kLastServingSlot) {
    Refuse(g);
    return;
  }
  int status = g.kit.Accept(g.ServerSocket);
  Trace(g, "AcceptConnection...ncsStatus:" + common::NumText(status));
  if (status < 0) {
    AddLogLine(g, "ERROR accepting a connect from a TC client, Errorcode " +
                      common::NumText(g.kit.LastError()));
    return;
  }
  g.ClientSockets[g.SocketSlot] = status;
  g.SlotSerial[g.SocketSlot] = ++g.NextSerial;
  g.kit.AskNotice(g.ServerWindow, status, kReadNotice + static_cast<unsigned>(g.SocketSlot));
  g.ClientIP = g.kit.RemoteAddress(status);
  HitLine(g, g.ClientIP);
  PDFC(g, g.SocketSlot);
  ArmScan(g, 1000);
  g.FileSendResult.clear();
}

// The page named by the request line after `word` ("GET" or "POST"): the
// characters after the word, its blank and "/" up to the first "HTTP".
void TakePage(Webgate& g, const std::string& text, const std::string& word, const std::string& trace) {
  size_t at = common::InStr(text, word);
  if (at == 0) return;
  size_t from = at + word.size() + 2;
  size_t http = common::InStr(text, "HTTP");
  std::string line = http == 0 || http < from ? common::Mid(text, from) : common::Mid(text, from, http - from);
  Trace(g, trace + line);
  g.PreviousPage = g.CurrentPage;
  if (!common::Trim(line).empty()) g.CurrentPage = common::Cut(line, kTextMax);
}

void Route(Webgate& g, std::string text) {
  const std::string lower = common::Lower(text);
  bool forward = common::Contains(lower, "postvar=") || common::Contains(lower, "aicell");
  if (!forward && common::Contains(g.FlaiList, g.CurrentPage)) {
    text = "postvar=" + common::Trim(g.CurrentPage) + "&";
    forward = true;
  }
  g.ReadTestString = text;
  if (forward) {
    g.plat.ui.SetTimer(g.ServerWindow, kReplyTimer, g.TimeOut);
    SendToAi(g);
    return;
  }
  if (!text.empty()) SendPage(g, g.CurrentPage, "aint no PostVar or AiCell");
  ArmScan(g, 10);
}

}  // namespace

void Serve(Webgate& g, const std::string& text) {
  // The cookie belongs to this request alone.
  g.CookieText = common::Contains(common::Lower(text), "cookie:") ? GetCookie(g) : std::string();
  TakePage(g, text, "GET", "PDFC...GET found page: ");
  TakePage(g, text, "POST", "PDFC...POST found page: ");
  g.LogPage = common::Trim(g.CurrentPage);
  Route(g, text);
}

void ServeWaitingRequests(Webgate& g) {
  while (g.WaitingForAi == 0 && !g.WaitingRequests.empty()) {
    const Webgate::WaitingRequest request = g.WaitingRequests.front();
    g.WaitingRequests.pop_front();
    if (SocketOf(g, request.slot) == -1 || g.SlotSerial[request.slot] != request.serial) continue;
    g.SocketSlot = request.slot;
    g.ReadTestString = request.text;
    Serve(g, request.text);
  }
}

int FindFreeSlot(const Webgate& g) {
  for (int slot = 0; slot < kRefuseEntry; ++slot)
    if (g.ClientSockets[slot] == -1) return slot;
  return -1;
}

void AcceptConnection(Webgate& g, unsigned msg) {
  if (msg == kAcceptNotice) {
    Accept(g);
    return;
  }
  if (msg >= kReadNotice && msg < kReadNotice + kRefuseEntry) PDFC(g, static_cast<int>(msg - kReadNotice));
}

void PDFC(Webgate& g, int slot) {
  g.ReadTestString.clear();
  const int socket = SocketOf(g, slot);
  std::string bytes;
  const int n = socket == -1 ? -1 : g.kit.Read(socket, bytes, kReadRoom, kReadPieceMs);
  // The request ends at its first NUL byte.
  std::string text = n > 0 ? bytes.substr(0, bytes.find('\0')) : std::string();
  if (static_cast<int>(text.size()) != n) Trace(g, "IE fix triggered");
  g.ReadTestString = text;
  Trace(g, "PDFC...ReadTestString: " + text);

  if (g.WaitingForAi == 1) {
    // Served once the awaited page has gone out.
    if (!text.empty() && slot >= 0 && slot < kSlotEntries)
      g.WaitingRequests.push_back({slot, g.SlotSerial[slot], text});
    ArmScan(g, 1000);
  } else {
    Serve(g, text);
  }

  if (n < kReadRoom) {
    Trace(g, "PDFC packet rejected...SocketSlot:" + common::NumText(g.SocketSlot));
    if (text.empty())
      Trace(g, "PDFC packet rejected...ReadTestString...EMPTY...SocketSlot:" + common::NumText(g.SocketSlot));
    else
      Trace(g, "PDFC packet rejected...ReadTestString:" + text);
    return;
  }
  const int again = SocketOf(g, slot);
  if (again != -1) g.kit.AskNotice(g.ServerWindow, again, kReadNotice + static_cast<unsigned>(slot));
}

void DisconnectClient(Webgate& g, int slot) {
  if (slot < 0 || slot >= kSlotEntries) return;
  if (g.ClientSockets[slot] != -1) g.kit.Close(g.ClientSockets[slot]);
  g.ClientSockets[slot] = -1;
  Trace(g, "DisconnectClient...Client:" + common::NumText(slot));
}

void DisconnectScan(Webgate& g) {
  g.plat.ui.KillTimer(g.ServerWindow, kDisconnectScanTimer);
  Status(g, "Timer...DisconnectScan");
  std::string list;
  for (int slot = 0; slot < kRefuseEntry; ++slot) {
    if (g.ClientSockets[slot] == -1 || g.kit.Connected(g.ClientSockets[slot]) != 0) continue;
    DisconnectClient(g, slot);
    list += common::NumText(slot);
  }
  Trace(g, "Timer...tmr_disconnectScan...DisconnectSockets: " + list);
}

}  // namespace webgate
