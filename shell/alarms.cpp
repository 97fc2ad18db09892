// The alarms. Not written yet: scanning the alarm cells does nothing.
#include "shell/mind.h"

void AlarmScan(Mind& ai) {}
