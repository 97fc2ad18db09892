// Not built yet: the blocks of the keyword words of devices, media and images
// run nothing. The chain still ends the run after its returning words.
#include "keywords/internal.h"

namespace keywords {

bool DevicesWord(Mind& ai, const std::string& word) { return false; }

}  // namespace keywords
