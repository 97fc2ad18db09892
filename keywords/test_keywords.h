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

  // Runs the keyword of `cell`, then types a line: 0 when the line was taken
  // (seen in the traces, which "debugoff" turns off), else 4.
  int KeywordThenNextLine(std::int32_t cell) {
    DoCellKeyword(ai, cell);
    ClearTraces();
    ai.log.DebugMode = 1;
    Type("hello there");
    ui().PressEnter(ai.shell.AiWin, aiwin::kInputBox);
    return WasLogged("IN:         hello there") ? 0 : 4;
  }

  std::string& ToPrint() { return ai.engine.ToPrint; }
};
