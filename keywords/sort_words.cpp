// Word-list and text-file sorting tools. Not built yet: do nothing.
#include "keywords/keywords.h"
#include "mind/mind.h"

void FileSort(Mind& ai, const std::string& file) {}
void SortWords(Mind& ai, const std::string& file) {}
