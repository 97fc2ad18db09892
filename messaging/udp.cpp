// UDP between two instances. Not written yet: no socket is ever open.
#include "shell/mind.h"

void UDPCloseDown(Mind& ai) {}
