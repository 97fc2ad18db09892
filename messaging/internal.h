// Helpers private to messaging/: the readings of a received text that both
// channels share, and the log line that is also the next daily-log message.
#pragma once

#include <cstdint>
#include <string>

struct Mind;

namespace msgkit {

// The number at the start of a text: blanks skipped, then digits up to the
// first other character; 0 without digits, held to the 32-bit range.
std::int32_t ReadDigits(const std::string& text);

// A cell order in a received text: "ac:" N, with "in:" and nine digits when
// "in:" lies before "pw:" (or there is no "pw:"). Only the part before "pw:"
// is read.
struct CellOrder {
  std::int32_t cell = 0;
  bool hasCode = false;
  std::string code;
};
CellOrder ReadCellOrder(const std::string& text);

// Writes a scroll/log line and keeps it as the message text of the next
// daily-log record.
void LogAndKeep(Mind& ai, const std::string& line);

// ---- UDP -------------------------------------------------------------------------
// The send cell: field 8 the own address, field 9 the verb, field 11 the suffix.
inline constexpr std::int32_t kSendCell = 809;
// A text packet stays below 255 bytes: the peer takes more as a picture.
inline constexpr size_t kPacketMax = 254;
inline constexpr size_t kStartDataSize = 404;

// True for a text whose leading number is not 0: a dotted address, not a name.
bool ReadsAsNumber(const std::string& text);
// The number of the port setting.
std::int32_t PortNumber(Mind& ai);
// DoUDP's restart: close what is open (unless an error closed it), then the
// peer, the port and the start-up block afresh.
void RestartTransport(Mind& ai);
// A packet: front (payload and suffix), " pw:", the peer's pass, "do:", the
// verb, "ip:", the own address, "en:"; the front is cut so that the whole
// stays within kPacketMax bytes.
std::string UDPPacket(Mind& ai, const std::string& front, const std::string& verb);
// The packet with the pass behind its first " pw:" shown as "*****".
std::string MaskPass(const std::string& packet);
// Sends a packet to the peer and logs it; a failed send closes the transport.
bool SendDatagram(Mind& ai, const std::string& packet);
// The pass check: the text between the packet's first " pw:" and the next
// "do:" is the own pass exactly; an empty own pass lets no packet in.
bool PassAccepted(const std::string& packet, const std::string& own);
// The UDP reader (udp_inbox.cpp): given the bound receive socket, it keeps
// it drained into the inbox; StopUdpReading takes the socket from it (before
// the socket is closed) and empties the inbox.
void StartUdpReader(Mind& ai);
void StopUdpReading(Mind& ai);
// The next datagram of the inbox, after what waits on the socket has been
// read into it; false when none waits.
bool TakeDatagram(Mind& ai, std::string& data, std::string& from);
// What one datagram read brought: nothing, a picture not from the peer
// (dropped), the peer's picture, a refused or an accepted text packet.
enum class Datagram { kNone, kDropped, kPicture, kRefused, kAccepted };
// One datagram read and acted on; `payload` is the payload of its text
// packet (empty when none). kNone still set the poll's packet texts.
Datagram ReceiveDatagram(Mind& ai, std::string& payload);

}  // namespace msgkit
