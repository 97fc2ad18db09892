// Routines of UDP and the window-message text channel.
#pragma once

#include <cstdint>
#include <string>

#include "messaging/messaging_state.h"

struct Mind;

// One step of the messaging driver: the window-message sender (skipped while
// SendWindowDone is 1), then one step of UDP (messaging/messaging_step.cpp).
void DoUDP(Mind& ai);
// Takes a waiting window-message text or UDP packet and acts on it (not built
// yet: does nothing).
void RecvIt(Mind& ai);

// Closes both UDP sockets.
void UDPCloseDown(Mind& ai);

// ---- Called by the tag interpreter; not built yet, they do nothing --------------
// Sends a cell activation with NNOut to the UDP peer (messaging/udp_tag_senders.cpp).
void UDPCellSend(Mind& ai);
// Sends SwopVar to the UDP peer as output (messaging/udp_tag_senders.cpp).
void SwopVarUDPSend(Mind& ai);
// Looks up the peer's host name and this machine's address; with "Auto RX"
// on takes that address as ReceiveFromIp.
void UDPHostInfo(Mind& ai);
