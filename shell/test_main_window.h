// A stand-in main window for tests of the routines that write into it: the
// controls of the full or the small display, made through the memory toolkit.
#pragma once

#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "shell/test_mind.h"

inline plat::WindowId OpenTestAiWin(TestMind& t, int clientHeight, bool smallDisplay = false) {
  using plat::ControlKind;
  plat::WindowDesc d;
  d.caption = "Ai - test";
  d.width = smallDisplay ? 280 : 630;
  d.height = clientHeight;
  d.controls = {
      {ControlKind::Picture, aiwin::kCanvas, "", 0, 0, d.width, d.height},
      {ControlKind::EditMulti, aiwin::kOutputBox, "", 25, 72, 597, 42},
      {ControlKind::EditMulti, aiwin::kInputBox, "", 25, 114, 597, 41},
  };
  if (!smallDisplay) {
    d.controls.push_back({ControlKind::StatusBar, aiwin::kStatusBar, "Status...", 0, 0, 0, 0});
    d.controls.push_back({ControlKind::RichEdit, aiwin::kScrollBox, "output box", 27, 10, 590, 60});
  }
  t.ai.shell.SmallDisplay = smallDisplay ? 1 : 0;
  t.ai.shell.AiWin = t.mem.ui.CreateWindow(d, [](plat::WindowId, const plat::Event&) { return 0; });
  return t.ai.shell.AiWin;
}

// The lines of a text file as written (without their CR LF), "" when missing.
inline std::vector<std::string> FileLines(const std::string& path) {
  std::vector<std::string> lines;
  common::ReadLines(path, lines);
  return lines;
}
