// The intake of the main pass. Not written yet: a pass takes no input.
#include "shell/mind.h"

void Timer1Input(Mind& ai) {}

void EnterInput(Mind& ai) {}
