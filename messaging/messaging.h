// State and routines of UDP and the window-message text channel.
#pragma once

#include <string>

struct Mind;

struct Messaging {
};

// One step of the messaging driver: the window-message sender (skipped while
// SendWindowDone is 1), then one step of UDP (messaging/messaging_step.cpp).
void DoUDP(Mind& ai);

// ---- Called by the tag interpreter; not built yet, they do nothing --------------
// Sends a cell activation with NNOut to the UDP peer (messaging/udp_tag_senders.cpp).
void UDPCellSend(Mind& ai);
// Sends SwopVar to the UDP peer as output (messaging/udp_tag_senders.cpp).
void SwopVarUDPSend(Mind& ai);
