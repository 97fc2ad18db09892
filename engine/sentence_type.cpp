// Sentence types and their tags. Not built yet: no candidate.
#include "shell/mind.h"

std::string SentenceType(Mind& ai, const std::string& text, const std::string& caller) { return ""; }
