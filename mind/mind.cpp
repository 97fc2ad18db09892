// The Mind itself holds no code yet; the shell's routines will live beside it.
#include "mind/mind.h"
