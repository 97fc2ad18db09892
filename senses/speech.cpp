// Speech. Not built yet: does nothing.
#include "mind/mind.h"
#include "senses/senses.h"

void Speak(Mind& ai, const std::string& text, std::int32_t number, std::int32_t mode) {}
