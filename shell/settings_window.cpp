// The Settings window. Not written yet: the window is never shown.
#include "shell/mind.h"

void SettingsWindow(Mind& ai) {}

void OpenSettings(Mind& ai) {}
