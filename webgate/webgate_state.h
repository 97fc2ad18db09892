// The state of webgate, the small web server in front of the Ai: its
// settings, its window, the client slots, the texts of the request being
// served and the activity log. One struct, owned by main(); every routine
// takes it first.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include "platform/platform.h"
#include "platform/tcp_kit.h"

namespace webgate {

// The client slots: 0..8 serve browsers, 9 is never given out, 10 holds a
// refused connection only while it is closed.
inline constexpr int kSlotEntries = 11;
inline constexpr int kRefuseEntry = 10;
inline constexpr int kLastServingSlot = 8;
inline constexpr int kNoSlotYet = 20;
inline constexpr int kReadRoom = 4080;    // bytes of one read
inline constexpr int kReadPieceMs = 100;  // wait for each further piece
inline constexpr int kBacklog = 12;

// Window messages and timers of the server window.
inline constexpr unsigned kAcceptNotice = 20480;
inline constexpr unsigned kReadNotice = 20481;  // + slot
inline constexpr int kDisconnectScanTimer = 4096;  // tmr_disconnectScan
inline constexpr int kReplyTimer = 10;
inline constexpr int kLogBoxId = 256;
inline constexpr int kStatusBarId = 10;

inline constexpr int kRingSize = 997;
inline constexpr size_t kFileBufferSize = 8000000;
inline constexpr size_t kFileListMax = 8140;
inline constexpr size_t kFlaiListMax = 250;
inline constexpr size_t kTextMax = 254;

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

  // Forwarding to the Ai and its answer.
  std::string TextToAi;
  std::string LastTextToAi;
  std::string IncomingMessage;
  int SendReplyBallence = 0;
  int WaitingForAi = 0;
  // The connection whose request was forwarded (-1: none awaits a page).
  int AwaitedSlot = -1;
  std::uint64_t AwaitedSerial = 0;
  // Requests that came in while an answer was awaited, in arrival order;
  // each is served in its turn once the awaited page has gone out.
  struct WaitingRequest {
    int slot = 0;
    std::uint64_t serial = 0;
    std::string text;
  };
  std::deque<WaitingRequest> WaitingRequests;

  // Responses.
  std::string CookieText;
  std::string HeaderText;
  std::string FileBuffer;

  // The activity log and hit statistics.
  std::string ActivityLine;
  std::array<std::string, kRingSize + 1> AddressRing;  // positions 1..997
  int RingIndex = 0;
  std::int32_t HitsTotal = 0, FileSendOK = 0, FileSendError = 0;
  std::string FileSendResult;
};

}  // namespace webgate
