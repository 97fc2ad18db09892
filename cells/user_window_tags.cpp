// The User Window's tags "uwimage", "uwtextin", "uwlist", "uwfile" and
// "uwprint". They come with the User Window: until then they do nothing.
#include "cells/cells.h"
#include "mind/mind.h"

void NNETagsUWImage(Mind& ai) {}

void NNETagsUWTextIn(Mind& ai) {}

void NNETagsUWList(Mind& ai) {}

void NNETagsUWFile(Mind& ai) {}

void NNETagsUWPrint(Mind& ai) {}
