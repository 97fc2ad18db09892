// The UDP reader and its inbox: a thread of the messaging state keeps the
// receive socket drained, so that a stranger's stream can't fill the
// system's buffer and push the peer's packets out, and the receive poll takes
// the datagrams from the inbox in the order they came.
//
// What the inbox keeps:
// - every text packet that holds the own pass exactly behind its first " pw:"
//   (the pass check of the poll), and every picture from the peer's address;
// - of each run of other datagrams (texts without the pass, strangers'
//   pictures) only the newest, which the poll still logs, writes to cell 1111
//   and shows the hook cell as it would any packet; the rest are dropped.
// While kInboxItems kept datagrams or kInboxBytes wait, nothing more is read:
// only the peer, who has the pass, can send that much, and the system then
// keeps or drops what follows as it would without the reader.
//
// Both the reader and the poll read the socket, always under the inbox's
// lock, so the order of the datagrams stays the order they came in; the
// poll's own read takes what the reader has not reached yet.
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "common/common.h"
#include "messaging/internal.h"
#include "mind/mind.h"
#include "platform/sockets.h"

namespace {

constexpr std::size_t kInboxItems = 1024;
constexpr std::size_t kInboxBytes = 8u << 20;
// Datagrams one read of the reader takes at most before it lets go of the
// lock.
constexpr int kReadsAtOnce = 256;
// Datagrams a poll reads at most before it takes the first: more than the
// socket's room holds, so a burst that the reader could not keep up with
// is read whole, and the peer's text behind it reaches this poll.
constexpr int kPollReadsMax = 1 << 16;
// How long the reader waits for a datagram at a time: also how long a
// closed socket may keep it waiting.
constexpr int kWaitMs = 50;
constexpr std::size_t kPictureSize = 255;

bool IsPicture(const std::string& data) {
  return data.size() >= kPictureSize || (data.size() > 1 && static_cast<unsigned char>(data[1]) == 255);
}

bool Kept(const UDPInbox& in, const std::string& data, const std::string& from) {
  if (IsPicture(data)) return !in.peer.empty() && from == in.peer;
  return msgkit::PassAccepted(data, in.ownPass);
}

// Reads what waits on the socket into the inbox, at most `reads`
// datagrams; the caller holds its lock.
void ReadIntoInbox(UDPInbox& in, int reads = kReadsAtOnce) {
  for (int i = 0; i < reads && in.socket >= 0; ++i) {
    if (in.keptItems >= kInboxItems || in.keptBytes >= kInboxBytes) return;
    UDPInbox::Item item;
    if (!in.sockets->ReceiveUdp(in.socket, item.data, item.from)) return;
    item.kept = Kept(in, item.data, item.from);
    if (item.kept) {
      ++in.keptItems;
      in.keptBytes += item.data.size();
    } else if (!in.items.empty() && !in.items.back().kept) {
      in.items.back() = std::move(item);
      continue;
    }
    in.items.push_back(std::move(item));
  }
}

void ReaderLoop(UDPInbox& in, std::stop_token stop) {
  std::unique_lock hold(in.lock);
  while (!stop.stop_requested()) {
    if (!in.changed.wait(hold, stop, [&] { return in.socket >= 0; })) return;
    const int socket = in.socket;
    plat::Sockets* sockets = in.sockets;
    hold.unlock();
    sockets->WaitUdp(socket, kWaitMs);
    hold.lock();
    // A socket closed meanwhile is not read: its number may be another's.
    if (in.socket == socket) ReadIntoInbox(in);
  }
}

void SetFilter(Mind& ai, UDPInbox& in) {
  in.ownPass = ai.shell.OwnPass;
  in.peer = ai.msg.TXIPInUse;
}

}  // namespace

namespace msgkit {

bool PassAccepted(const std::string& packet, const std::string& own) {
  if (own.empty()) return false;
  const size_t pw = common::InStr(packet, " pw:");
  if (pw == 0) return false;
  const size_t doAt = common::InStr(packet, "do:", pw + 4);
  if (doAt == 0) return false;
  return common::Mid(packet, pw + 4, doAt - pw - 4) == own;
}

void StartUdpReader(Mind& ai) {
  Messaging& m = ai.msg;
  UDPInbox& in = m.Inbox;
  {
    std::lock_guard hold(in.lock);
    in.sockets = &ai.os.sockets;
    in.socket = m.RXSocket;
    SetFilter(ai, in);
  }
  in.changed.notify_all();
  if (m.UDPReader.joinable()) return;
  try {
    m.UDPReader = std::jthread([&in](std::stop_token stop) { ReaderLoop(in, stop); });
  } catch (const std::system_error&) {
    // Without the reader each poll still reads what the system kept.
  }
}

void StopUdpReading(Mind& ai) {
  UDPInbox& in = ai.msg.Inbox;
  std::lock_guard hold(in.lock);
  in.socket = -1;
  in.items.clear();
  in.keptItems = 0;
  in.keptBytes = 0;
}

bool TakeDatagram(Mind& ai, std::string& data, std::string& from) {
  UDPInbox& in = ai.msg.Inbox;
  std::lock_guard hold(in.lock);
  SetFilter(ai, in);
  if (in.socket != ai.msg.RXSocket) {
    // A socket the reader was not given: the poll reads it alone.
    in.items.clear();
    in.keptItems = 0;
    in.keptBytes = 0;
    in.sockets = &ai.os.sockets;
    in.socket = ai.msg.RXSocket;
  }
  // What the socket holds first: a stranger's burst folds into one item,
  // with the peer's texts behind it.
  ReadIntoInbox(in, kPollReadsMax);
  if (in.items.empty()) return false;
  UDPInbox::Item& item = in.items.front();
  if (item.kept) {
    --in.keptItems;
    in.keptBytes -= item.data.size();
  }
  data = std::move(item.data);
  from = std::move(item.from);
  in.items.pop_front();
  return true;
}

}  // namespace msgkit
