// Sorting the database. Not written yet: the database stays as it is.
#include "shell/mind.h"

void SortBrain(Mind& ai, const std::string& caller) {}
