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

std::int64_t Now(const Webgate& g) { return g.plat.clock.Ticks(); }

// The timers are only ever brought forward, never put off: reads and
// accepts, however many, can't keep a deadline from being checked.
void ArmScan(Webgate& g, int ms) {
  const std::int64_t due = Now(g) + ms;
  if (g.ScanDue >= 0 && g.ScanDue <= due) return;
  g.ScanDue = due;
  g.plat.ui.SetTimer(g.ServerWindow, kDisconnectScanTimer, ms);
}

void ArmSlotTimer(Webgate& g) {
  if (g.SlotDue >= 0) return;
  g.SlotDue = Now(g) + kSlotTickMs;
  g.plat.ui.SetTimer(g.ServerWindow, kSlotTimer, kSlotTickMs);
}

bool HasOutput(const Connection& c) { return c.outAt < c.out.size() || c.fileLeft > 0; }

// A connection no slot may take is accepted and closed at once.
void Refuse(Webgate& g) {
  int status = g.kit.Accept(g.ServerSocket);
  if (status < 0) return;
  g.ClientSockets[kRefuseEntry] = status;
  g.kit.Close(status);
  g.ClientSockets[kRefuseEntry] = -1;
  ArmScan(g, kScanRepeatMs);
}

// The slot of the connection whose answer the Ai is working on, -1 for none.
int AwaitedOpenSlot(const Webgate& g) {
  const int slot = g.AwaitedSlot;
  if (g.WaitingForAi != 1 || slot < 0 || slot >= kSlotEntries || g.ClientSockets[slot] == -1) return -1;
  return g.SlotSerial[slot] == g.AwaitedSerial ? slot : -1;
}

// With every slot taken, the oldest connection that has not yet brought its
// request makes room: a crowd of silent connections cannot lock visitors
// out. When every one has brought its request (a crowd of slow readers, of
// queued forwards), the oldest of all but the one the Ai works on goes.
int MakeRoom(Webgate& g) {
  const int awaited = AwaitedOpenSlot(g);
  int quiet = -1, any = -1;
  for (int slot = 0; slot <= kLastServingSlot; ++slot) {
    if (g.ClientSockets[slot] == -1) continue;
    if (!g.Connections[slot].taken && (quiet == -1 || g.SlotSerial[slot] < g.SlotSerial[quiet])) quiet = slot;
    if (slot != awaited && (any == -1 || g.SlotSerial[slot] < g.SlotSerial[any])) any = slot;
  }
  const int oldest = quiet != -1 ? quiet : any;
  if (oldest == -1) return -1;
  Trace(g, "AcceptConnection...oldest connection closed for a new one, slot:" + common::NumText(oldest));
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
  g.Connections[slot].address = g.ClientIP;
  HitLine(g, g.ClientIP);
  PDFC(g, slot);
  ArmScan(g, 1000);
  ArmSlotTimer(g);
  g.FileSendResult.clear();
}

// The page named by the request line after `word` ("GET" or "POST"): the
// characters after the word, its blank and "/" up to the first "HTTP".
// False when the text does not hold the word.
bool PageLine(const std::string& text, const std::string& word, std::string& line) {
  size_t at = common::InStr(text, word);
  if (at == 0) return false;
  size_t from = at + word.size() + 2;
  size_t http = common::InStr(text, "HTTP");
  line = http == 0 || http < from ? common::Mid(text, from) : common::Mid(text, from, http - from);
  return true;
}

void TakePage(Webgate& g, const std::string& text, const std::string& word, const std::string& trace) {
  std::string line;
  if (!PageLine(text, word, line)) return;
  Trace(g, trace + line);
  g.PreviousPage = g.CurrentPage;
  if (!common::Trim(line).empty()) g.CurrentPage = common::Cut(line, kTextMax);
}

// The page a request names, without taking it: the current page when it
// names none.
std::string PageOf(const Webgate& g, const std::string& text) {
  std::string page = g.CurrentPage;
  for (const char* word : {"GET", "POST"}) {
    std::string line;
    if (PageLine(text, word, line) && !common::Trim(line).empty()) page = common::Cut(line, kTextMax);
  }
  return page;
}

bool HeadOnly(const Webgate& g, int slot) {
  return slot >= 0 && slot < kSlotEntries && g.Connections[slot].headOnly;
}

void Route(Webgate& g, const std::string& text) {
  // A HEAD request is answered with the header of its page: it never asks
  // the Ai.
  const std::string forward = HeadOnly(g, g.SocketSlot) ? "" : ForwardedForm(g, text, g.CurrentPage);
  if (!forward.empty()) {
    g.ReadTestString = forward;
    g.plat.ui.SetTimer(g.ServerWindow, kReplyTimer, g.TimeOut);
    SendToAi(g);
    return;
  }
  // No visitor's text to forward (none, or an empty one): the page at once.
  g.ReadTestString = text;
  SendPage(g, g.CurrentPage, "aint no PostVar or AiCell");
  ArmScan(g, 10);
}

// The forwards awaiting the Ai, kept while its connection is still theirs.
void PruneWaiting(Webgate& g) {
  auto& queue = g.WaitingRequests;
  queue.erase(std::remove_if(queue.begin(), queue.end(),
                             [&g](const Webgate::WaitingRequest& r) {
                               return SocketOf(g, r.slot) == -1 || g.SlotSerial[r.slot] != r.serial;
                             }),
              queue.end());
}

const char kBusyPage[] =
    "<html><head><title>Busy</title></head><body><p>The Ai is busy with other visitors. "
    "Please try again in a moment.</p></body></html>";

// A forward that came while the Ai works on another: it waits its turn, or,
// past the caps for its address or in all, gets the "busy" page at once.
void QueueForward(Webgate& g, int slot, const std::string& text) {
  PruneWaiting(g);
  const std::string& address = g.Connections[slot].address;
  size_t mine = AwaitedOpenSlot(g) != -1 && g.AwaitedAddress == address ? 1 : 0;
  for (const auto& r : g.WaitingRequests) mine += r.address == address ? 1 : 0;
  if (mine >= kForwardsPerAddress || g.WaitingRequests.size() + 1 >= kForwardsInAll) {
    Trace(g, "PDFC...the Ai is busy, SocketSlot:" + common::NumText(slot));
    SendStatus(g, slot, "503 Service Unavailable", "Retry-After: 10\r\n", kBusyPage);
    return;
  }
  g.WaitingRequests.push_back({slot, g.SlotSerial[slot], text, address});
  ArmScan(g, 1000);
}

const char kAllowed[] = "Allow: GET, HEAD, POST, OPTIONS\r\n";

// A request that will not be served as a page gets its own answer: false
// when it is to be routed. Every request thus ends with a response.
bool AnsweredByStatus(Webgate& g, int slot, const std::string& method, std::string& text) {
  if (method.empty()) {
    Trace(g, "PDFC...no request line, SocketSlot:" + common::NumText(slot));
    SendStatus(g, slot, "400 Bad Request", "", "Bad request");
    return true;
  }
  const size_t end = HeaderEnd(text);
  if (end != std::string::npos) {
    if (const std::string fault = FramingFault(text); !fault.empty()) {
      SendStatus(g, slot, "400 Bad Request", "", fault);
      return true;
    }
    const std::string coding = HeaderValue(text, "transfer-encoding");
    if (!coding.empty() && coding != "chunked") {
      SendStatus(g, slot, "501 Not Implemented", "", "Transfer-Encoding not supported");
      return true;
    }
    std::string body;
    if (ReadBody(text, &body) == BodyState::kBad) {
      SendStatus(g, slot, "400 Bad Request", "", "Bad chunked body");
      return true;
    }
    // The body as it was sent, without its chunks' framing.
    if (!coding.empty()) text = text.substr(0, end) + body;
  }
  if (method == "OPTIONS") {
    SendStatus(g, slot, "200 OK", kAllowed, "");
    return true;
  }
  if (method != "GET" && method != "HEAD" && method != "POST") {
    SendStatus(g, slot, "501 Not Implemented", kAllowed, "Method not implemented");
    return true;
  }
  g.Connections[slot].headOnly = method == "HEAD";
  return false;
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
  if (AnsweredByStatus(g, slot, RequestMethod(text), text)) return;
  // Only what needs the Ai waits for it; everything else is served now.
  if (g.WaitingForAi == 1 && !HeadOnly(g, slot) && !ForwardedForm(g, text, PageOf(g, text)).empty()) {
    QueueForward(g, slot, text);
    return;
  }
  g.SocketSlot = slot;
  Serve(g, text);
}

}  // namespace

std::string ForwardedForm(const Webgate& g, const std::string& text, const std::string& page) {
  const std::string form = FormPart(text);
  const std::string lower = common::Lower(form);
  if (common::Contains(lower, "aicell")) return form;
  if (FieldValueAt(lower, "postvar") != std::string::npos) return FormText(form).empty() ? "" : form;
  if (!page.empty() && common::Contains(g.FlaiList, page)) return "postvar=" + common::Trim(page) + "&";
  return "";
}

void Serve(Webgate& g, const std::string& text) {
  // The cookie belongs to this request alone.
  g.CookieText = common::Contains(common::Lower(text), "cookie:") ? GetCookie(g) : std::string();
  if (HeadOnly(g, g.SocketSlot)) TakePage(g, text, "HEAD", "PDFC...HEAD found page: ");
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

namespace {

// A client that waits for leave to send its body ("Expect: 100-continue")
// gets it once its header is in; one that expects anything else is told it
// can't be met. True when the slot was answered and closed.
bool AskedToContinue(Webgate& g, int slot) {
  Connection& c = g.Connections[slot];
  const std::string expect = HeaderValue(c.in, "expect");
  if (expect.empty() || c.continued) return false;
  if (expect != "100-continue") {
    c.taken = true;
    g.kit.StopNotice(g.ClientSockets[slot]);
    SendStatus(g, slot, "417 Expectation Failed", "", "Expectation failed");
    return true;
  }
  c.continued = true;
  PutToSlot(g, slot, "HTTP/1.1 100 Continue\r\n\r\n");
  return false;
}

}  // namespace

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
  if (!gone && HeaderEnd(c.in) != std::string::npos && AskedToContinue(g, slot)) return;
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
  g.ScanDue = -1;
  Status(g, "Timer...DisconnectScan");
  std::string list;
  for (int slot = 0; slot < kRefuseEntry; ++slot) {
    if (g.ClientSockets[slot] == -1 || g.kit.Connected(g.ClientSockets[slot]) != 0) continue;
    DropClient(g, slot);
    list += common::NumText(slot);
  }
  Trace(g, "Timer...tmr_disconnectScan...DisconnectSockets: " + list);
  // A visitor who went while the Ai worked on its text waits for nothing:
  // the next forward goes to the Ai now.
  if (g.WaitingForAi == 1 && g.AwaitedSlot != -1 && AwaitedOpenSlot(g) == -1) {
    g.plat.ui.KillTimer(g.ServerWindow, kReplyTimer);
    g.WaitingForAi = 0;
    g.AwaitedSlot = -1;
    ServeWaitingRequests(g);
  }
  // Runs again while any slot is held: a browser that went is always found.
  for (int slot = 0; slot < kRefuseEntry; ++slot) {
    if (g.ClientSockets[slot] == -1) continue;
    ArmScan(g, kScanRepeatMs);
    break;
  }
}

void SlotWaits(Webgate& g) {
  g.plat.ui.KillTimer(g.ServerWindow, kSlotTimer);
  g.SlotDue = -1;
  const std::int64_t now = Now(g);
  bool again = false;
  for (int slot = 0; slot < kRefuseEntry; ++slot) {
    if (g.ClientSockets[slot] == -1) continue;
    Connection& c = g.Connections[slot];
    // A header that has ended promises the body it announces (it would be
    // whole, and taken, otherwise): that body is waited for up to the
    // request's limit, however slowly it comes.
    const bool bodyPromised = !c.taken && HeaderEnd(c.in) != std::string::npos;
    if (!c.taken && !bodyPromised && !c.in.empty() && now - c.lastPieceAt >= kReadPieceMs) {
      // No further piece came in time: the request is what has come.
      TakeRequest(g, slot);
    } else if (!c.taken && now - c.openedAt >= kRequestWaitMs) {
      Trace(g, "PDFC...no whole request in time, SocketSlot:" + common::NumText(slot));
      if (c.in.empty()) {
        DropClient(g, slot);
        continue;
      }
      // A browser that sent part of its request learns why it gets no page.
      c.taken = true;
      g.kit.StopNotice(g.ClientSockets[slot]);
      SendStatus(g, slot, "408 Request Timeout", "",
                 bodyPromised ? "The request's body did not come in time" : "The request did not come whole in time");
      if (g.ClientSockets[slot] == -1) continue;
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
