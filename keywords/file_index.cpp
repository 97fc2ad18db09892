// The file index of the keyword "fileindex". Not written yet: does nothing.
#include "keywords/keywords.h"

void MakeFileIndex(Mind& ai) {}
