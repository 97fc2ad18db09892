// MIDI input. Not written yet: input is never started.
#include "mind/mind.h"
#include "senses/senses.h"

std::string MidiInputStop(Mind& ai) { return ""; }
