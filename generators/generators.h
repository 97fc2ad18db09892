// State and routines of the reply generators and learning.
#pragma once

#include <string>

struct Mind;

struct Generators {
};
