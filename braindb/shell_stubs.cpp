// Stand-ins for shell routines that are not written yet.
#include "braindb/shell_services.h"

#include "shell/mind.h"

void AlarmScan(Mind& ai) {}
