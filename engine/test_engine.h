// A TestBrain with 2100 cells and the stand-in main window, whose handler
// runs the main pass the way the main window does: timer 1 runs Timer1Input,
// Enter in the input box or the OK button runs EnterInput. For the tests of
// the conversation engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "common/common.h"
#include "engine/engine.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "testing/main_window.h"
#include "testing/test_brain.h"
#include "testing/traces.h"

class EngineTest : public TestBrain {
 protected:
  static constexpr std::int32_t kLastCell = 2100;

  explicit EngineTest(bool realNetwork = false) : TestBrain(true, realNetwork) {}

  void SetUp() override {
    TestBrain::SetUp();
    SetLastCell(kLastCell);
    SetUpState();
  }

  // The set-up of the Mind beside its Brain Database.
  void SetUpState() {
    // Traces carry the status texts ("Notifications:") and the scroll lines
    // ("Scrole...") in their order.
    ai.log.DebugMode = 1;
    ai.shell.Run = 1;
    // The idle housekeeping's periodic block every 12th idle pass, as a usual
    // "Timer loop" setting has it, not on every other tick.
    ai.shell.TimerLoopText = "10";
    OpenMainWindow();
  }

  void OpenMainWindow() {
    OpenTestAiWin(t, 480, false, [this](plat::WindowId, const plat::Event& e) -> std::intptr_t {
      if (e.kind == plat::EventKind::Timer && e.id == 1) MainPass();
      if (e.kind == plat::EventKind::Command &&
          ((e.id == aiwin::kInputBox && e.code == plat::Notify::Enter) ||
           (e.id == aiwin::kButtonOK && e.code == plat::Notify::Clicked))) {
        EnterInput(ai);
      }
      return 0;
    });
    ui().SetTimer(ai.shell.AiWin, 1, ai.shell.MainTimerMs);
  }
  // The busy branch of the main pass.
  void MainPass() {
    ui().KillTimer(ai.shell.AiWin, 1);
    ++passes;
    Timer1Input(ai);
    ai.engine.AiInput.clear();
    if (ai.shell.Run == 0) return;
    if (ai.shell.HoldMainTimer != 1) ui().SetTimer(ai.shell.AiWin, 1, ai.shell.MainTimerMs);
  }

  plat::MemoryUi& ui() { return t.mem.ui; }
  void Type(const std::string& text) { ui().TypeText(ai.shell.AiWin, aiwin::kInputBox, text); }
  void Tick() { ui().AdvanceTime(ai.shell.MainTimerMs); }
  std::string Box(int id) { return ui().Control(ai.shell.AiWin, id)->text; }

  // Trace lines that start with `prefix` (after "[Ai name] "), the prefix cut off.
  std::vector<std::string> TracesOf(const std::string& prefix) { return t.TracesOf(prefix); }
  std::vector<std::string> Logged() { return TracesOf("Scrole..."); }
  std::vector<std::string> Statuses() { return TracesOf("Notifications:"); }
  bool WasLogged(const std::string& line) { return testkit::HasLine(Logged(), line); }
  void ClearTraces() { t.mem.debug.lines.clear(); }

  // The input dissected as the main road does it, then ToPrint and the reply
  // quality cleared for the stage under test.
  void DissectForStage(const std::string& input) {
    ai.engine.AiInput = input;
    ai.engine.ToPrint = input;
    DisectInput(ai);
    ai.engine.ToPrint.clear();
    ai.engine.ReplyQuality = 0;
  }

  int passes = 0;
};
