// Stand-ins for shell routines that other subsystems call and that are not
// written yet: each does nothing.
#include "shell/shell.h"

void NNWinFontsColours(Mind& ai) {}
