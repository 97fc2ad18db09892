// Words connected to the input words. Not built yet: do nothing.
#include "shell/mind.h"

void ConnectionsSetUp(Mind& ai) {}
