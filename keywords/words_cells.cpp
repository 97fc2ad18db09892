// Not built yet: the blocks of the keyword words of cells, the Brain Database
// and the neural engine run nothing. The chain still ends the run after its
// returning words.
#include "keywords/internal.h"

namespace keywords {

bool CellsWord(Mind& ai, const std::string& word) { return false; }

}  // namespace keywords
