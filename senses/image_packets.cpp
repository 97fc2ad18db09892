// Image packets over UDP. Not built yet: nothing is sent; a picture packet is read and
// dropped; no new picture ever begins.
#include "mind/mind.h"
#include "senses/image_packets.h"
#include "senses/senses.h"

std::int32_t ICSReceive(Mind& ai, std::int32_t bytes) { return 0; }

void ImageChangeSend(Mind& ai, std::int32_t mode) {}
