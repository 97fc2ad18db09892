// The board's inputs. Not written yet: nothing is read.
#include "mind/mind.h"
#include "senses/senses.h"

void ReadDigitalInputs(Mind& ai) {}

void ReadAnalogInputs(Mind& ai) {}
