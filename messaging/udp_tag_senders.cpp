// The UDP senders of the tags "o-udp-cell:" and "swopvar-udp". Not built
// yet: they do nothing.
#include "messaging/messaging.h"
#include "mind/mind.h"

void UDPCellSend(Mind& ai) {}

void SwopVarUDPSend(Mind& ai) {}
