// Not built yet: pictures are neither played nor written as sound.
#include "mind/mind.h"
#include "senses/senses.h"

void ImageAudio(Mind& ai, std::int32_t mode, const std::string& inputFile, const std::string& outputFile) {}
