// A TestBrain with 4000 cells counted, and quick
// ways to lay out cells, for the tests of cell activation and the network.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>

#include "braindb/braindb.h"
#include "mind/mind.h"
#include "testing/test_brain.h"

class CellsTest : public TestBrain {
 protected:
  void SetUp() override {
    TestBrain::SetUp();
    SetHeader(kLast);
    ai.bd.BDLastEntry = kLast;
  }

  // Writes cell n as an empty cell changed by `fill`.
  void Put(std::int32_t n, const std::function<void(CellRecord&)>& fill) {
    CellRecord cell;
    fill(cell);
    buf() = cell;
    ASSERT_TRUE(WriteCell(ai, n));
  }

  // A cell whose action copies its input code to its output code.
  void PutCopyCell(std::int32_t n, const std::string& code) {
    Put(n, [&code](CellRecord& c) {
      c.InputCode = code;
      c.WeightsMiscVar01 = "cell IN to cell OUT";
    });
  }

  CellRecord Get(std::int32_t n) { return Cell(n); }

  // The Brain editor's controls that the neural engine writes, in a window
  // of their own.
  void OpenEditor() {
    plat::WindowDesc desc;
    desc.caption = "Brain editor";
    for (int id : {201, 203, 212, 217, 221, 225, 226, 233})
      desc.controls.push_back({id == 221 ? plat::ControlKind::EditMulti : plat::ControlKind::Label, id, "", 0, 0,
                               10, 10, plat::kStyleNone});
    ai.editor.NNEDialog = t.mem.ui.CreateWindow(desc, [](plat::WindowId, const plat::Event&) { return 0; });
  }
  std::string Editor(int id) { return t.mem.ui.Text(ai.editor.NNEDialog, id); }

  static constexpr std::int32_t kLast = 4000;
};
