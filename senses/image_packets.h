// Image packets over UDP: the DX picture mirrored to the peer instance.
//
// A packet is one datagram: a marker byte, then column entries (255 and the
// column within its half, 1..160), each followed by the pairs of that column
// (row 1..240, value 1..246). Markers: 252 the left half and 253 the right
// half of a grey picture's changes; 250 grey, 249 red, 248 green, 247 blue
// for the first two quarters of a full picture, 253 for its last two; 254
// (and 251) mean nothing and are skipped. The second byte of every picture
// packet is 255, which is how the receiver tells it from a text packet.
#pragma once

#include <cstdint>
#include <string>

struct Mind;

// Sends the first `length` bytes of the UDP buffer to the peer while UDP is
// on; true when they went out.
bool ICSSend(Mind& ai, std::int32_t length);

// Takes a picture packet of `bytes` bytes from the UDP receive buffer; 1 when
// it began a new picture, else 0 (senses/image_packets.cpp).
std::int32_t ICSReceive(Mind& ai, std::int32_t bytes);

// True when a picture packet from `sender` may be drawn: it comes from the
// peer this instance sends to. The first packet of each other sender in a
// row is logged as dropped.
bool ICSFromPeer(Mind& ai, const std::string& sender);
