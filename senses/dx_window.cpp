// The DX image window. Not written yet: the window is never opened.
#include "mind/mind.h"
#include "senses/senses.h"

void OpenDXWindow(Mind& ai) {}

void ReleaseDXScreen(Mind& ai) {}

// Not built yet: the image window takes no events.
std::intptr_t ImageWinHandler(Mind& ai, plat::WindowId w, const plat::Event& e) { return 0; }
