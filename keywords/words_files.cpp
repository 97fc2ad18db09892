// Not built yet: the blocks of the keyword words of files and text run nothing.
// The chain still ends the run after its returning words.
#include "keywords/internal.h"

namespace keywords {

bool FilesWord(Mind& ai, const std::string& word) { return false; }

}  // namespace keywords
