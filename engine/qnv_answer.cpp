// The QNV answer. Not built yet: do nothing.
#include "shell/mind.h"

void ThirdPassTF(Mind& ai) {}
