// A CellsTest that runs tag programs: Walk puts the program into cell 2005,
// reads it into the record buffer as the activation leaves it and runs the
// interpreter with the given output and input codes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "cells/test_cells.h"
#include "mind/mind.h"

class TagsTest : public CellsTest {
 protected:
  static constexpr std::int32_t kCell = 2005;

  void SetUp() override {
    CellsTest::SetUp();
    // Messages are boxes, so that a test can read them.
    ai.shell.MessageBoxOn = 1;
  }

  void Walk(const std::string& program, const std::string& out = "000000000", const std::string& in = "000000000",
            const std::function<void(CellRecord&)>& fill = {}) {
    Put(kCell, [&](CellRecord& c) {
      if (fill) fill(c);
      c.WeightsMiscVar04 = program;
    });
    ReadCell(ai, kCell);
    ai.cells.ProcessCellNumber = kCell;
    ai.cells.LookUpCell = 0;  // as at the start of every activation pass
    ai.cells.NNOut = out;
    ai.cells.NNIn = in;
    NNETags(ai);
  }

  // "title: text" of every message shown.
  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const auto& box : t.mem.ui.messageBoxes) texts.push_back(box.title + ": " + box.text);
    return texts;
  }

  std::string& ToPrint() { return ai.engine.ToPrint; }
};
