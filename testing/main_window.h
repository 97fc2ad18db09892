// A stand-in main window for tests of the routines that write into it: the
// controls of the full or the small display, made through the memory toolkit
// and kept as the Ai's main window.
#pragma once

#include "log/main_window_ids.h"
#include "platform/platform.h"
#include "testing/test_mind.h"

// Opens the stand-in with the given client height; `handler` gets its events
// (none are handled without one).
plat::WindowId OpenTestAiWin(TestMind& t, int clientHeight, bool smallDisplay = false,
                             plat::Handler handler = {});
