// Text extraction from files and pages. Not built yet: do nothing.
#include "keywords/keywords.h"
#include "mind/mind.h"

void ExtractWordsFile(Mind& ai, const std::string& file, std::int32_t mode) {}
