// State and routines of cell activation, the tag language and the neural engine.
#pragma once

#include <string>

struct Mind;

struct Cells {
};
