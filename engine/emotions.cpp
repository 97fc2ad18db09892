// Emotions. Not built yet: no emotion reply, nothing found.
#include "shell/mind.h"

void EmotionFound(Mind& ai) {}
std::string EmotionResponse(Mind& ai, const std::string& caller) { return ""; }
