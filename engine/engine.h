// State and routines of the conversation engine.
#pragma once

#include <string>

struct Mind;

struct Engine {
};
