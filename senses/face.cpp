// The talking face. Not built yet: do nothing.
#include "mind/mind.h"
#include "senses/senses.h"

void StartTalkFace(Mind& ai) {}
