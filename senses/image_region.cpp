// Not built yet: the region zoom and the merge do nothing.
#include "mind/mind.h"
#include "senses/senses.h"

void ImageRegion(Mind& ai) {}

void ImageMerge(Mind& ai) {}
