// Pattern recognition and its PR words. Not built yet: do nothing.
#include "shell/mind.h"

void PattenRecognition(Mind& ai) {}
