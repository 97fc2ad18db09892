// State and routines of UDP and the window-message text channel.
#pragma once

#include <string>

struct Mind;

struct Messaging {
};
