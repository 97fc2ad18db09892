// Stand-ins for the tag interpreter, until it is written: the tag program is
// not read; NNETags runs only the stand-in that a test sets.
#include "shell/mind.h"

void NNETags(Mind& ai) {
  if (ai.cells.TagsStandIn) ai.cells.TagsStandIn(ai);
}

void NNETagsChangeInCode(Mind& ai) {}
