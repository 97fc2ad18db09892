// A TestBrain (its Brain Database left shut) whose main window is open, as
// the running Ai has it, for the tests of the main window and the shutdown.
#pragma once

#include "mind/mind.h"
#include "platform/memory/memory.h"
#include "shell/shell.h"
#include "testing/test_brain.h"

class AiWinTest : public TestBrain {
 protected:
  AiWinTest() : TestBrain(false) {}

  void SetUp() override {
    sh.AiName = "Vesk";
    sh.VersionLabel = "ReV021or";
    sh.AiWinMaxWidth = 630;
    sh.Run = 1;
    OpenAiWin(ai);
    win = sh.AiWin;
  }

  // Opens the main window anew, with the settings as they are now.
  void Reopen() {
    ui.DestroyWindow(sh.AiWin);
    sh.Run = 1;
    OpenAiWin(ai);
    win = sh.AiWin;
  }

  Shell& sh = t.ai.shell;
  plat::MemoryUi& ui = t.mem.ui;
  plat::WindowId win = 0;
};
