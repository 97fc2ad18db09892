// Speech. Not built yet: does nothing.
#include "shell/mind.h"

void Speak(Mind& ai, const std::string& text, std::int32_t number, std::int32_t mode) {}
