// State and routines of the conversation engine.
#pragma once

#include <string>

struct Mind;

struct Engine {
  // Shared scratch text; holds a value across a call only where a routine
  // says it takes its argument there.
  std::string MiscVar;
};
