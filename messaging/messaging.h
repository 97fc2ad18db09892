// State and routines of UDP and the window-message text channel.
#pragma once

#include <string>

struct Mind;

struct Messaging {
};

// One step of the messaging driver: the window-message sender (skipped while
// SendWindowDone is 1), then one step of UDP (messaging/messaging_step.cpp).
void DoUDP(Mind& ai);
