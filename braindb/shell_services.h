// What the Brain Database calls of the shell: the scroll/log writer, the
// status line, messages, the daily log, the pass counter and the alarms.
#pragma once

#include <string>

#include "shell/shell.h"

struct Mind;

// Re-reads the alarm cells.
void AlarmScan(Mind& ai);
