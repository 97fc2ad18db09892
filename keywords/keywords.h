// State and routines of the keyword commands and file tools.
#pragma once

#include <string>

struct Mind;

struct Keywords {
};
