// MIDI input. Not written yet: input is never started.
#include "shell/mind.h"

std::string MidiInputStop(Mind& ai) { return ""; }
