// State of UDP and the window-message text channel.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

struct Mind;

namespace plat {
class Sockets;
}

// What the UDP reader thread keeps of the datagrams that come to the receive
// socket between two receive polls (messaging/udp_inbox.cpp). Every member is
// guarded by `lock`.
struct UDPInbox {
  std::mutex lock;
  // A socket given or taken, or the reader asked to stop.
  std::condition_variable_any changed;
  plat::Sockets* sockets = nullptr;
  // The receive socket being read; -1 while there is none.
  int socket = -1;
  // What the reader keeps by, copied by the GUI thread at each poll: the own
  // pass (a text packet must hold it exactly behind " pw:") and the peer's
  // address (a picture must come from it).
  std::string ownPass;
  std::string peer;
  struct Item {
    std::string data;
    std::string from;
    // False for a datagram of a run of datagrams that are not kept.
    bool kept = false;
  };
  // Oldest first.
  std::deque<Item> items;
  std::size_t keptItems = 0;
  std::size_t keptBytes = 0;
};

// The receiver's call into the shell, the layer above it. Every Mind sets it
// as it is made (mind/mind.cpp).
struct MessagingHooks {
  // Brings the main window back from the tray, or focuses it.
  void (*RestoreAiWin)(Mind& ai) = nullptr;
};

struct Messaging {
  MessagingHooks Hooks;

  // ---- The window-message text channel: filled by the main window --------
  // The text being collected, at most 200 characters.
  std::string incoming_message;
  // Complete texts that newer bursts pushed out of incoming_message, oldest
  // first: each poll handles the oldest waiting text, none is dropped.
  std::deque<std::string> PendingWindowMessages;
  // The text that SendToWindow built last.
  std::string WindowSendText;
  // The visitor's number ("webid:" N) of the last text from the web server,
  // sent back with the answer so that it reaches that visitor alone; empty
  // once sent.
  std::string WebAnswerTag;

  // ---- Receive poll ---------------------------------------------------------
  // The text packet of the current poll, empty when none.
  std::string ReceivedPacket;
  // The last text received over either channel.
  std::string LastReceivedText;
  // The sender address taken from the packet.
  std::string IncomingIP;
  // The payload of the last poll that had a packet, the payload of the
  // previous poll, and the payload for which the hook cell 1506 last fired.
  std::string LastPayload;
  std::string PreviousPollPayload;
  std::string LastHookPayload;
  // First character of the last word query handled (0 at start).
  char LastQueryInitial = 0;
  // 1 = every new payload activates the hook cell 1506.
  std::uint8_t NNEOnUDP = 0;

  // Set while a receive poll runs; a poll started inside it (a step after a
  // query answer, a timer run by a pump) reads on, but takes no further
  // steps itself.
  bool Receiving = false;
  // 1 when a stored query answer asks for a messaging step after its packet.
  std::uint8_t StepAfterAnswer = 0;
  // Datagrams the running poll may still read: a flood waits for the next
  // poll instead of holding the main thread.
  std::int32_t DatagramsLeft = 0;

  // The datagram buffer of a poll (also the picture sender's buffer).
  std::string UDPReceiveBuffer;
  // The datagrams read off the receive socket and not yet taken by a poll.
  UDPInbox Inbox;

  // ---- UDP transport -----------------------------------------------------------
  // The send and receive sockets; -1 while closed (every step skips I/O then).
  int TXSocket = -1;
  int RXSocket = -1;
  // The addresses the sockets were set up with: the peer's (TXIPInUse) and
  // this machine's (ReceiveFromIp), both with UDPPortNumber.
  std::string TXAddress;
  std::string RXAddress;
  // The dotted address found for a host-name SendToIp, and this machine's.
  std::string ResolvedHostIP;
  std::string LocalIP;
  // The longest a host look-up may take in all, in milliseconds.
  std::int32_t LookUpLimitMs = 15000;
  // The start-up block: 404 zero bytes while the transport is started.
  std::string UDPStartData;
  // The last transport, send and receive messages (the status line shows them).
  std::string UDPInfo;
  std::string UDPTXInfo;
  std::string UDPRXInfo;
  // The packet text last built by a sender.
  std::string flightdata;

  // ---- UDP: start values set by the start-up -------------------------------
  // The cell whose fields the UDP sender uses.
  std::int32_t UDPSendCell = 0;
  // 1 = UDPCloseDown has nothing open to close.
  std::int32_t UDPErrorSkip = 0;
  // -1 asks for the UDP set-up on the next UDP step.
  std::int32_t UDPStep = 0;
  // The address sent to, and the port.
  std::string TXIPInUse;
  std::int32_t UDPPortNumber = 0;

  // ---- Read and set by applying settings ------------------------------------
  // 1 after a received UDP text has been handed on as output; cleared by the
  // sender and when the peer's address or the port changes.
  std::uint8_t ReceivedTextFlag = 0;

  // The UDP reader: keeps the receive socket drained between polls, so that
  // the system never drops a packet for want of room. Started by the GUI
  // thread with the first bound socket; it touches nothing but Inbox and the
  // sockets. Last, so that it ends before the Inbox goes.
  std::jthread UDPReader;
};
