// Stand-in for the keyword interpreter, until it is written: does nothing.
#include "keywords/interpreter.h"

void Keywords(Mind& ai) {}
