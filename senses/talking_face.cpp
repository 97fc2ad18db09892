// The talking face. Not written yet: nothing is drawn.
#include "mind/mind.h"
#include "senses/senses.h"

void TalkFaceStep(Mind& ai) {}
