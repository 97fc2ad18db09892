// Stand-ins for the senses and actions that cell activation calls and that
// are not written yet: each does nothing.
#include "senses/senses.h"

std::int32_t VisionBlockSample(Mind& ai, std::int32_t x, std::int32_t y, const std::string& flag) { return 0; }
