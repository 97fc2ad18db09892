// UDP between two instances. Not written yet: no socket is ever open.
#include "messaging/messaging.h"
#include "mind/mind.h"

void UDPCloseDown(Mind& ai) {}

void UDPHostInfo(Mind& ai) {}
