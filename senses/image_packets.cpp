// Image packets over UDP. Not built yet: a picture packet is read and
// dropped; no new picture ever begins.
#include "mind/mind.h"
#include "senses/image_packets.h"

std::int32_t ICSReceive(Mind& ai, std::int32_t bytes) { return 0; }
