// The Mind as it is made: the hooks through which the log, the engine, cell
// activation and the receiver call up into the shell and the Brain editor, set for every
// Mind, so that a test's Mind calls up as the program's does.
#include "mind/mind.h"

#include "braineditor/braineditor.h"
#include "shell/shell.h"

Mind::Mind(plat::Platform& platform, std::string startFolder)
    : os(platform), StartFolder(std::move(startFolder)) {
  log.Hooks.PrintOnAiWin = PrintOnAiWin;
  engine.Hooks.ShowStats = ShowStats;
  engine.Hooks.StuffOnTimer = StuffOnTimer;
  engine.Hooks.StatusStrip = StatusStrip;
  engine.Hooks.CheckRun = CheckRun;
  cells.Hooks.NNWinFontsColours = NNWinFontsColours;
  cells.Hooks.NNEAddCodeLine = NNEAddCodeLine;
  cells.Hooks.NNEGoToCell = NNEGoToCell;
  msg.Hooks.RestoreAiWin = RestoreAiWin;
}
