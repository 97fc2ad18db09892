// The state of webgate, the small web server in front of the Ai: its
// settings, its window, the client slots, the texts of the request being
// served and the activity log. One struct, owned by main(); every routine
// takes it first.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/tcp_kit.h"

namespace webgate {

// The client slots: 0..255 serve browsers, the last entry holds a refused
// connection only while it is closed. Every slot is read and written without
// waiting, so a slow or silent browser holds its own slot and nothing else.
inline constexpr int kServingSlots = 256;
inline constexpr int kSlotEntries = kServingSlots + 1;
inline constexpr int kRefuseEntry = kServingSlots;
inline constexpr int kLastServingSlot = kServingSlots - 1;
inline constexpr int kNoSlotYet = -1;
inline constexpr int kReadRoom = 4080;    // bytes of one request at most
inline constexpr int kReadPieceMs = 100;  // wait for each further piece
// A connection that has not brought its whole request by then is closed:
// the wait of the first disconnect scan.
inline constexpr int kRequestWaitMs = 10000;
// A browser that takes no byte of its page for that long is let go: the
// network kit's twelve tries 250 ms apart.
inline constexpr int kPutStallMs = 3000;
inline constexpr size_t kOutChunk = 65536;  // bytes of a file queued at a time
inline constexpr int kBacklog = 64;
// The longest a text to the Ai may hold up the server: a text written whole
// into the Ai's connection is taken by the Ai even after the send gave up.
inline constexpr int kAiSendLimitMs = 500;
// Forwards that may await the Ai at once, from one visitor address and in
// all; a visitor past either gets a short "busy" page at once.
inline constexpr size_t kForwardsPerAddress = 3;
inline constexpr size_t kForwardsInAll = 32;
// The disconnect scan runs this often while any slot is held.
inline constexpr int kScanRepeatMs = 1000;

// Window messages and timers of the server window.
inline constexpr unsigned kAcceptNotice = 20480;
inline constexpr unsigned kReadNotice = 20481;    // + slot
inline constexpr unsigned kWriteNotice = 21000;   // + slot
inline constexpr int kDisconnectScanTimer = 4096;  // tmr_disconnectScan
inline constexpr int kSlotTimer = 4097;            // the waits of the slots
inline constexpr int kSlotTickMs = 100;
inline constexpr int kReplyTimer = 10;             // no answer came in time
inline constexpr int kAnswerTimer = 11;            // an answer has come
inline constexpr int kLogBoxId = 256;
inline constexpr int kStatusBarId = 10;

inline constexpr int kRingSize = 997;
inline constexpr size_t kFileBufferSize = 8000000;
inline constexpr size_t kFileListMax = 8140;
inline constexpr size_t kFlaiListMax = 250;
inline constexpr size_t kTextMax = 254;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// What one client slot holds besides its socket: the request as it comes in
// and the response as it goes out.
struct Connection {
  std::string in;            // the request so far, at most kReadRoom bytes
  bool taken = false;        // the request is whole; nothing more is read
  std::int64_t openedAt = 0;     // clock ticks of the accept
  std::int64_t lastPieceAt = 0;  // and of the last piece read
  std::string out;           // bytes the socket has not taken yet, from outAt
  size_t outAt = 0;
  std::unique_ptr<std::FILE, FileCloser> file;  // the rest of the file being sent
  long long fileLeft = 0;
  bool closeWhenSent = false;
  std::int64_t lastSentAt = 0;
  std::string address;       // of the browser, dotted decimal
  bool headOnly = false;     // a HEAD request: the header without the body
  bool continued = false;    // "100 Continue" has been sent
};

struct Webgate {
  Webgate(plat::Platform& platform, plat::TcpKit& tcp, std::string startFolder)
      : plat(platform), kit(tcp), StartFolder(std::move(startFolder)) {
    ClientSockets.fill(-1);
  }

  plat::Platform& plat;
  plat::TcpKit& kit;
  std::string StartFolder;  // ends with "/"
  // The address the server listens on; empty: every local address.
  std::string ServerHost;

  // Settings ("webgateINI.ini").
  std::string CurrentPage = "main.html";
  std::string TargetWin = "NoName - RaR020u";
  std::string TargetWinTwo;
  int Port = 80;
  std::string ServerName = "webgateV020";
  std::string CookieAge = "300";
  int TimeOut = 20000;
  int Debug = 1;
  std::string FileList;  // "main.html chat.html ": every entry ends in a blank
  std::string FlaiList;
  int AiMode = 0;
  // 1: a visitor's text may give the Ai commands (change its settings or
  // debug mode, run cells by number); 0: it is conversation only.
  int VisitorCommands = 0;
  // The code the Ai's input channel takes as input from a web page.
  std::string AiCode = "pw: i-i";

  // The server window and its place ("DaRevidazoINI2").
  plat::WindowId ServerWindow = 0;
  int WindowLeft = 0, WindowTop = 0;

  // Client slots and the request being read.
  int ServerSocket = -1;
  std::array<int, kSlotEntries> ClientSockets{};
  int SocketSlot = 0;
  int PreviousSocketSlot = kNoSlotYet;
  std::string ClientIP;
  std::string ReadTestString;
  std::string PreviousPage;
  std::string LogPage;
  // Each connection a slot takes gets a new serial, so that a slot given to
  // a newer browser is not taken for the one that had it before.
  std::array<std::uint64_t, kSlotEntries> SlotSerial{};
  std::uint64_t NextSerial = 0;
  std::array<Connection, kSlotEntries> Connections;
  // When the disconnect scan and the slots' timer are due (clock ticks; -1:
  // not armed). An armed timer is never put off by later traffic.
  std::int64_t ScanDue = -1;
  std::int64_t SlotDue = -1;

  // Forwarding to the Ai and its answer.
  std::string TextToAi;
  std::string LastTextToAi;
  std::string IncomingMessage;
  int SendReplyBallence = 0;
  int WaitingForAi = 0;
  // The connection whose request was forwarded (-1: none awaits a page).
  int AwaitedSlot = -1;
  std::uint64_t AwaitedSerial = 0;
  // Each forwarded text carries a number of its own ("webid:"), which the
  // Ai's answer brings back: an answer is served only to the visitor whose
  // number it carries.
  std::uint64_t AwaitedTag = 0;
  // Numbers start at a random place in every run (StartWebgate), so that an
  // answer to a visitor of an earlier run matches no visitor of this one.
  std::uint64_t NextTag = 0;
  // What the awaited visitor's request brought: the page it named, its
  // cookie and its address.
  std::string AwaitedPage;
  std::string AwaitedCookie;
  std::string AwaitedAddress;
  // Forwards that came in while an answer was awaited, in arrival order;
  // each goes to the Ai in its turn once the awaited page has gone out.
  // Requests that need no answer of the Ai are served at once.
  struct WaitingRequest {
    int slot = 0;
    std::uint64_t serial = 0;
    std::string text;
    std::string address;
  };
  std::deque<WaitingRequest> WaitingRequests;

  // Responses.
  std::string CookieText;
  std::string HeaderText;

  // The activity log and hit statistics.
  std::string ActivityLine;
  std::array<std::string, kRingSize + 1> AddressRing;  // positions 1..997
  int RingIndex = 0;
  std::int32_t HitsTotal = 0, FileSendOK = 0, FileSendError = 0;
  std::string FileSendResult;
};

}  // namespace webgate
