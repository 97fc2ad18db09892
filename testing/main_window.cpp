/*
 * Builds a main window on the memory toolkit and enters it in the shell's state, so that routines
 * which look up the window there write into this one. The status bar and the scroll box exist only
 * on the full display.
 */
#include "testing/main_window.h"

#include <utility>

#include "log/log.h"


plat::WindowId OpenTestAiWin(TestMind& t, int clientHeight, bool smallDisplay, plat::Handler handler) {
  using plat::ControlKind;
  plat::WindowDesc d;
  d.caption = "Ai - test";
  d.width = smallDisplay ? 280 : 630;
  d.height = clientHeight;
  d.controls = {
      {ControlKind::Picture, aiwin::kCanvas, "", 0, 0, d.width, d.height},
      {ControlKind::EditMulti, aiwin::kOutputBox, "", 25, 72, 597, 42},
      {ControlKind::EditMulti, aiwin::kInputBox, "", 25, 114, 597, 41},
      {ControlKind::Button, aiwin::kButtonOK, "OK", 560, 160, 60, 24},
  };
  if (!smallDisplay) {
    d.controls.push_back({ControlKind::StatusBar, aiwin::kStatusBar, "Status...", 0, 0, 0, 0});
    d.controls.push_back({ControlKind::RichEdit, aiwin::kScrollBox, "output box", 27, 10, 590, 60});
  }
  // An empty handler is replaced by one that answers 0 to every event, so the window always has
  // something to call.
  if (!handler) handler = [](plat::WindowId, const plat::Event&) -> std::intptr_t { return 0; };
  t.ai.shell.SmallDisplay = smallDisplay ? 1 : 0;
  t.ai.shell.AiWin = t.mem.ui.CreateWindow(d, std::move(handler));
  WorkerLinesGoTo(t.ai, t.ai.shell.AiWin);
  return t.ai.shell.AiWin;
}
