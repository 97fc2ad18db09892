// Not built yet: the point play and the analogue plot do nothing.
#include "mind/mind.h"
#include "senses/senses.h"

void ImagePlay(Mind& ai) {}

void ImageAnalog(Mind& ai, std::int32_t input, std::int32_t step, std::int32_t mode, std::int32_t relax,
                 std::int32_t largestChange) {}
