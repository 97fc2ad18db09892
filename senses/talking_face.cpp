// The talking face. Not written yet: nothing is drawn.
#include "shell/mind.h"

void TalkFaceStep(Mind& ai) {}
