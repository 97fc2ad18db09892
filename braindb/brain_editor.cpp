// The Brain editor window. Not written yet: there is no editor window.
#include "shell/mind.h"

void BrainEditorWindow(Mind& ai) {}

void ShowCell(Mind& ai) {}
