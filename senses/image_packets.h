// Image packets over UDP, as the UDP receiver hands them in.
#pragma once

#include <cstdint>

struct Mind;

// Takes a picture packet of `bytes` bytes from the UDP receive buffer; 1 when
// it began a new picture, else 0 (senses/image_packets.cpp).
std::int32_t ICSReceive(Mind& ai, std::int32_t bytes);
