// The talking face. Not built yet: do nothing.
#include "shell/mind.h"

void StartTalkFace(Mind& ai) {}
