// Not built yet: the region-code scan and the instruction file do nothing.
#include "mind/mind.h"
#include "senses/senses.h"

void ColourProcessor(Mind& ai, const std::string& keyword) {}

void ImageInstructions(Mind& ai) {}
