// Not built yet: the grey-level classification does nothing.
#include "mind/mind.h"
#include "senses/senses.h"

void CPGreyType(Mind& ai) {}
