// The translation passes over the TF zone. Not built yet: do nothing.
#include "shell/mind.h"

void TransInputUsingTF(Mind& ai) {}
