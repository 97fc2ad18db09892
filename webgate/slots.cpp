// The client slots: accepting connections, reading each request as its
// pieces come, finding its page and routing it, sending the response as the
// socket takes it, and the scans that free the slots whose browsers have gone
// or keep them waiting too long. Nothing here waits on a socket, so a slow or
// silent browser never holds up another.
#include <algorithm>

#include "common/common.h"
#include "webgate/webgate.h"

namespace webgate {

namespace {

// The data socket of a slot, -1 for a free slot or a slot number out of range.
int SocketOf(const Webgate& g, int slot) {
  return slot >= 0 && slot < kSlotEntries ? g.ClientSockets[slot] : -1;
}

void ArmScan(Webgate& g, int ms) { g.plat.ui.SetTimer(g.ServerWindow, kDisconnectScanTimer, ms); }
void ArmSlotTimer(Webgate& g) { g.plat.ui.SetTimer(g.ServerWindow, kSlotTimer, kSlotTickMs); }
std::int64_t Now(const Webgate& g) { return g.plat.clock.Ticks(); }
bool HasOutput(const Connection& c) { return c.outAt < c.out.size() || c.fileLeft > 0; }

// A connection no slot may take is accepted and closed at once.
void Refuse(Webgate& g) {
  int status = g.kit.Accept(g.ServerSocket);
  if (status < 0) return;
  g.ClientSockets[kRefuseEntry] = status;
  g.kit.Close(status);
  g.ClientSockets[kRefuseEntry] = -1;
}

// With every slot taken, the oldest connection that has not yet brought its
// request makes room: a crowd of silent connections cannot lock visitors out.
int MakeRoom(Webgate& g) {
  int oldest = -1;
  for (int slot = 0; slot <= kLastServingSlot; ++slot) {
    if (g.ClientSockets[slot] == -1 || g.Connections[slot].taken) continue;
    if (oldest == -1 || g.SlotSerial[slot] < g.SlotSerial[oldest]) oldest = slot;
  }
  if (oldest == -1) return -1;
  Trace(g, "AcceptConnection...quiet connection closed for a new one, slot:" + common::NumText(oldest));
  DropClient(g, oldest);
  return oldest;
}

void Accept(Webgate& g) {
  g.PreviousSocketSlot = g.PreviousSocketSlot == kNoSlotYet ? 1 : g.SocketSlot;
  int slot = FindFreeSlot(g);
  if (slot < 0) slot = MakeRoom(g);
  if (slot < 0 || slot > kLastServingSlot) {
    Refuse(g);
    return;
  }
  g.SocketSlot = slot;
  int status = g.kit.Accept(g.ServerSocket);
  Trace(g, "AcceptConnection...ncsStatus:" + common::NumText(status));
  if (status < 0) {
    AddLogLine(g, "ERROR accepting a connect from a TC client, Errorcode " +
                      common::NumText(g.kit.LastError()));
    return;
  }
  g.ClientSockets[slot] = status;
  g.SlotSerial[slot] = ++g.NextSerial;
  g.Connections[slot] = Connection{};
  g.Connections[slot].openedAt = g.Connections[slot].lastPieceAt = Now(g);
  g.kit.AskNotice(g.ServerWindow, status, kReadNotice + static_cast<unsigned>(slot));
  g.ClientIP = g.kit.RemoteAddress(status);
  HitLine(g, g.ClientIP);
  PDFC(g, slot);
  ArmScan(g, 1000);
  ArmSlotTimer(g);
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
  // Headers (a Referer, a cookie) never speak for the visitor's form.
  std::string form = FormPart(text);
  const std::string lower = common::Lower(form);
  bool forward = common::Contains(lower, "postvar=") || common::Contains(lower, "aicell");
  if (!forward && common::Contains(g.FlaiList, g.CurrentPage)) {
    form = "postvar=" + common::Trim(g.CurrentPage) + "&";
    forward = true;
  }
  g.ReadTestString = forward ? form : text;
  if (forward) {
    g.plat.ui.SetTimer(g.ServerWindow, kReplyTimer, g.TimeOut);
    SendToAi(g);
    return;
  }
  if (!text.empty()) SendPage(g, g.CurrentPage, "aint no PostVar or AiCell");
  ArmScan(g, 10);
}

// Where the header of a request ends (the blank line's last byte + 1), or
// npos when it has not ended yet.
size_t HeaderEnd(const std::string& text) {
  size_t at = text.find("\r\n\r\n");
  if (at != std::string::npos) return at + 4;
  at = text.find("\n\n");
  return at == std::string::npos ? at : at + 2;
}

// The request of a slot is whole: it is routed now, or kept in its turn
// while an answer is awaited. Nothing more is read from the connection.
void TakeRequest(Webgate& g, int slot) {
  Connection& c = g.Connections[slot];
  c.taken = true;
  g.kit.StopNotice(g.ClientSockets[slot]);
  const size_t n = c.in.size();
  // The request ends at its first NUL byte.
  std::string text = c.in.substr(0, c.in.find('\0'));
  std::string().swap(c.in);
  if (text.size() != n) Trace(g, "IE fix triggered");
  g.ReadTestString = text;
  Trace(g, "PDFC...ReadTestString: " + text);
  if (g.WaitingForAi == 1) {
    // Served once the awaited page has gone out.
    g.WaitingRequests.push_back({slot, g.SlotSerial[slot], text});
    ArmScan(g, 1000);
    return;
  }
  g.SocketSlot = slot;
  Serve(g, text);
}

}  // namespace

bool RequestComplete(const std::string& text) {
  const size_t end = HeaderEnd(text);
  if (end == std::string::npos) return false;
  const std::string header = common::Lower(text.substr(0, end));
  if (const size_t at = common::InStr(header, "\ncontent-length:")) {
    const long long length = common::TextToInt(common::Mid(header, at + 16));
    return static_cast<long long>(text.size() - end) >= std::clamp<long long>(length, 0, kReadRoom);
  }
  // Without a length the request has no body beyond what came with it.
  return true;
}

std::string FormPart(const std::string& text) {
  const size_t lineEnd = text.find_first_of("\r\n");
  if (lineEnd == std::string::npos) return text;
  const size_t end = HeaderEnd(text);
  std::string form = text.substr(0, lineEnd);
  if (end != std::string::npos) form += "\r\n" + text.substr(end);
  return form;
}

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
  for (int slot = 0; slot <= kLastServingSlot; ++slot)
    if (g.ClientSockets[slot] == -1) return slot;
  return -1;
}

void AcceptConnection(Webgate& g, unsigned msg) {
  if (msg == kAcceptNotice) {
    Accept(g);
    return;
  }
  if (msg >= kReadNotice && msg < kReadNotice + kRefuseEntry) PDFC(g, static_cast<int>(msg - kReadNotice));
  if (msg >= kWriteNotice && msg < kWriteNotice + kRefuseEntry) Flush(g, static_cast<int>(msg - kWriteNotice));
}

void PDFC(Webgate& g, int slot) {
  const int socket = SocketOf(g, slot);
  if (socket == -1) return;
  Connection& c = g.Connections[slot];
  if (c.taken) return;
  // What has arrived, at most the room of one request.
  char buffer[kReadRoom];
  int last = 0;
  while (c.in.size() < static_cast<size_t>(kReadRoom)) {
    last = g.kit.GetData(socket, buffer, kReadRoom - static_cast<int>(c.in.size()));
    if (last <= 0) break;
    c.in.append(buffer, static_cast<size_t>(last));
    c.lastPieceAt = Now(g);
  }
  const bool gone = last < 0;
  if (RequestComplete(c.in) || c.in.size() >= static_cast<size_t>(kReadRoom) || (gone && !c.in.empty())) {
    TakeRequest(g, slot);
    return;
  }
  if (gone) {
    // The browser went without a word.
    Trace(g, "PDFC packet rejected...ReadTestString...EMPTY...SocketSlot:" + common::NumText(slot));
    DropClient(g, slot);
    return;
  }
  ArmSlotTimer(g);
}

long long PutToSlot(Webgate& g, int slot, std::string_view data) {
  if (SocketOf(g, slot) == -1 || g.Connections[slot].closeWhenSent) return 0;
  Connection& c = g.Connections[slot];
  if (!HasOutput(c)) c.lastSentAt = Now(g);
  c.out.append(data);
  Flush(g, slot);
  return SocketOf(g, slot) == -1 ? -1 : static_cast<long long>(data.size());
}

void Flush(Webgate& g, int slot) {
  const int socket = SocketOf(g, slot);
  if (socket == -1) return;
  Connection& c = g.Connections[slot];
  for (;;) {
    if (c.outAt >= c.out.size()) {
      c.out.clear();
      c.outAt = 0;
      if (!c.file || c.fileLeft <= 0) break;
      // The file goes out a piece at a time, whatever its size.
      c.out.resize(static_cast<size_t>(std::min<long long>(c.fileLeft, kOutChunk)));
      const size_t got = std::fread(c.out.data(), 1, c.out.size(), c.file.get());
      c.out.resize(got);
      c.fileLeft = got == 0 ? 0 : c.fileLeft - static_cast<long long>(got);
      continue;
    }
    const long long n = g.kit.Send(socket, std::string_view(c.out).substr(c.outAt));
    if (n < 0) {
      DropClient(g, slot);
      return;
    }
    if (n == 0) {
      g.kit.AskWriteNotice(g.ServerWindow, socket, kWriteNotice + static_cast<unsigned>(slot));
      ArmSlotTimer(g);
      return;
    }
    c.outAt += static_cast<size_t>(n);
    c.lastSentAt = Now(g);
  }
  c.file.reset();
  c.fileLeft = 0;
  if (c.closeWhenSent) DropClient(g, slot);
}

void DisconnectClient(Webgate& g, int slot) {
  if (slot < 0 || slot >= kSlotEntries) return;
  Trace(g, "DisconnectClient...Client:" + common::NumText(slot));
  if (g.ClientSockets[slot] != -1 && HasOutput(g.Connections[slot])) {
    g.Connections[slot].closeWhenSent = true;
    g.kit.StopNotice(g.ClientSockets[slot]);
    return;
  }
  DropClient(g, slot);
}

void DropClient(Webgate& g, int slot) {
  if (slot < 0 || slot >= kSlotEntries) return;
  if (g.ClientSockets[slot] != -1) g.kit.Close(g.ClientSockets[slot]);
  g.ClientSockets[slot] = -1;
  g.Connections[slot] = Connection{};
}

void DisconnectScan(Webgate& g) {
  g.plat.ui.KillTimer(g.ServerWindow, kDisconnectScanTimer);
  Status(g, "Timer...DisconnectScan");
  std::string list;
  for (int slot = 0; slot < kRefuseEntry; ++slot) {
    if (g.ClientSockets[slot] == -1 || g.kit.Connected(g.ClientSockets[slot]) != 0) continue;
    DropClient(g, slot);
    list += common::NumText(slot);
  }
  Trace(g, "Timer...tmr_disconnectScan...DisconnectSockets: " + list);
}

void SlotWaits(Webgate& g) {
  g.plat.ui.KillTimer(g.ServerWindow, kSlotTimer);
  const std::int64_t now = Now(g);
  bool again = false;
  for (int slot = 0; slot < kRefuseEntry; ++slot) {
    if (g.ClientSockets[slot] == -1) continue;
    Connection& c = g.Connections[slot];
    if (!c.taken && !c.in.empty() && now - c.lastPieceAt >= kReadPieceMs) {
      // No further piece came in time: the request is what has come.
      TakeRequest(g, slot);
    } else if (!c.taken && now - c.openedAt >= kRequestWaitMs) {
      Trace(g, "PDFC...no whole request in time, SocketSlot:" + common::NumText(slot));
      DropClient(g, slot);
      continue;
    }
    if (g.ClientSockets[slot] == -1) continue;
    if (HasOutput(c) && now - c.lastSentAt >= kPutStallMs) {
      Trace(g, "SendImage...browser takes nothing, SocketSlot:" + common::NumText(slot));
      DropClient(g, slot);
      continue;
    }
    again = again || !c.taken || HasOutput(c);
  }
  if (again) ArmSlotTimer(g);
}

}  // namespace webgate
