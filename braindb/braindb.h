// State and routines of the Brain Database: the cell record, the database file and its tools.
#pragma once

#include <string>

struct Mind;

struct BrainDb {
};
