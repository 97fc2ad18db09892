// The board's inputs. Not written yet: nothing is read.
#include "shell/mind.h"

void ReadDigitalInputs(Mind& ai) {}

void ReadAnalogInputs(Mind& ai) {}
