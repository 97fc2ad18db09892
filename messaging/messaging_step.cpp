// The messaging driver's step. Not built yet: do nothing.
#include "messaging/messaging.h"
#include "mind/mind.h"

void DoUDP(Mind& ai) {}

void RecvIt(Mind& ai) {}
