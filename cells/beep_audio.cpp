// The beep and the tones of the tone cells. Not built yet: do nothing.
#include "cells/cells.h"
#include "mind/mind.h"

void BeepAudio(Mind& ai) {}
