// Answer pages built from template cells. Not built yet: do nothing.
#include "keywords/keywords.h"
#include "mind/mind.h"

void CreateHtmlNew(Mind& ai, std::int32_t cell) {}
