// Stand-ins for engine routines that cell activation calls and that are not
// written yet: each does nothing.
#include "engine/engine.h"

void TransInputUsingField3(Mind& ai) {}
