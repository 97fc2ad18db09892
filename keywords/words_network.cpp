// Not built yet: the blocks of the keyword words of network, windows, downloads
// and programs run nothing. The chain still ends the run after its returning
// words.
#include "keywords/internal.h"

namespace keywords {

bool NetworkWord(Mind& ai, const std::string& word) { return false; }

}  // namespace keywords
