// A TestMind with its Brain Database open and a main window with the input,
// output, status and scroll boxes, whose handler runs the main pass the way
// the main window does: timer 1 runs Timer1Input, Enter in the input box or
// the OK button runs EnterInput. For the tests of the conversation engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "common/common.h"
#include "engine/engine.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "shell/test_mind.h"

class EngineTest : public ::testing::Test {
 protected:
  static constexpr std::int32_t kLastCell = 2100;

  void SetUp() override {
    ASSERT_TRUE(OpenBrainDatabase(ai));
    buf() = CellRecord{};
    buf().Node01ToCell = kLastCell;
    ASSERT_TRUE(WriteCell(ai, 1));
    buf() = CellRecord{};
    ASSERT_TRUE(WriteCell(ai, kLastCell));
    FindNNELastEntry(ai);
    // Traces carry the status texts ("Notifications:") and the scroll lines
    // ("Scrole...") in their order.
    ai.shell.DebugMode = 1;
    ai.shell.Run = 1;
    // The idle housekeeping's periodic block every 12th idle pass, as a usual
    // "Timer loop" setting has it, not on every other tick.
    ai.shell.TimerLoopText = "10";
    OpenMainWindow();
  }

  CellRecord& buf() { return ai.bd.NNExpandedFields; }

  // Writes cell n afresh with a word in field 6, a type in field 4 and word
  // marks.
  void PutWord(std::int32_t n, const std::string& word, std::int32_t type = 0, const std::string& marks = "") {
    buf() = CellRecord{};
    buf().Translation6 = word;
    buf().Translation4 = type;
    buf().WeightsMiscVar02 = marks;
    ASSERT_TRUE(WriteCell(ai, n));
  }

  // Reads cell n into the buffer and returns it.
  const CellRecord& Cell(std::int32_t n) {
    ReadCell(ai, n);
    return buf();
  }

  // Changes cell n (an empty cell when it is new) and writes it back.
  template <typename Change>
  void EditCell(std::int32_t n, Change change) {
    if (!ReadCell(ai, n)) buf() = CellRecord{};
    change(buf());
    ASSERT_TRUE(WriteCell(ai, n));
  }

  void OpenMainWindow() {
    plat::WindowDesc desc;
    desc.caption = "Ai";
    desc.width = 630;
    desc.height = 480;
    auto add = [&](plat::ControlKind kind, int id) {
      plat::ControlDesc c;
      c.kind = kind;
      c.id = id;
      desc.controls.push_back(c);
    };
    add(plat::ControlKind::Picture, aiwin::kCanvas);
    add(plat::ControlKind::EditMulti, aiwin::kOutputBox);
    add(plat::ControlKind::EditMulti, aiwin::kInputBox);
    add(plat::ControlKind::Button, aiwin::kButtonOK);
    add(plat::ControlKind::Label, aiwin::kStatusBar);
    add(plat::ControlKind::RichEdit, aiwin::kScrollBox);
    ai.shell.AiWin = ui().CreateWindow(desc, [this](plat::WindowId, const plat::Event& e) -> std::intptr_t {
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
  std::vector<std::string> TracesOf(const std::string& prefix) {
    std::vector<std::string> out;
    const std::string head = "[Ai " + ai.shell.AiName + "] " + prefix;
    for (const auto& line : t.mem.debug.lines)
      if (line.rfind(head, 0) == 0) out.push_back(line.substr(head.size()));
    return out;
  }
  std::vector<std::string> Logged() { return TracesOf("Scrole..."); }
  std::vector<std::string> Statuses() { return TracesOf("Notifications:"); }
  bool WasLogged(const std::string& line) {
    for (const auto& l : Logged())
      if (l == line) return true;
    return false;
  }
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

  TestMind t;
  Mind& ai = t.ai;
  int passes = 0;
};
