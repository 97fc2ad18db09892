// An EngineTest with a keyword cell: Keyword writes cell kCell with the word
// in field 5 and the other fields given, Run runs it the way pattern
// recognition does (the arguments filled, the interpreter run, nothing
// cleared afterwards), so a test sees what the run left.
#pragma once

#include <functional>
#include <string>

#include "engine/test_engine.h"
#include "keywords/interpreter.h"
#include "cells/cells.h"

class KeywordsTest : public EngineTest {
 protected:
  static constexpr std::int32_t kCell = 2050;

  void Keyword(const std::string& word, const std::function<void(CellRecord&)>& fill = {}) {
    EditCell(kCell, [&](CellRecord& c) {
      c = CellRecord{};
      c.Translation5 = word;
      if (fill) fill(c);
    });
  }

  void Run(const std::string& word, const std::function<void(CellRecord&)>& fill = {}) {
    Keyword(word, fill);
    DoCellKeyword(ai, kCell);
  }

  bool TimerArmed(int id) { return ui().TimerArmed(ai.shell.AiWin, id); }

  std::string& ToPrint() { return ai.engine.ToPrint; }
};
