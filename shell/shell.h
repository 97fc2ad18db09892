// State and routines of the shell: start-up, the main window, timers, logging and settings.
#pragma once

#include <string>

struct Mind;

struct Shell {
};
