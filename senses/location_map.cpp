// Not built yet: the location map is neither built, scanned nor shown.
#include "mind/mind.h"
#include "senses/senses.h"

std::int32_t LocationMap(Mind& ai, std::int32_t position, float direction, std::int32_t mode, std::int32_t step) {
  return 0;
}
