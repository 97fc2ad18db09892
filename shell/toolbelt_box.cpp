// The message box that TOOLBELT borrows from its host program: BDVariableSwop
// shows its box through the desktop of the Ai that lent it, and waits there.
//
// The library calls a plain C function with no way to say which program's
// desktop it means, so the lending Ai is found through one thread-local
// pointer, set by ToolbeltBoxLoan for the thread that runs the Ai's window
// handlers (the only thread that may show a box) and given back when the
// loan ends.
#include <cstdio>

#include "mind/mind.h"
#include "shell/shell.h"
#include "toolbelt/toolbelt.h"

namespace {

// The desktop lent on this thread; null while none is. The one piece of
// state outside the Mind: the library's call carries no context (as the
// lock depth of platform/hold.h, it is per thread).
thread_local plat::Ui* lentUi = nullptr;

}  // namespace

ToolbeltBoxLoan::ToolbeltBoxLoan(Mind& ai) : ui_(&ai.os.ui), before_(lentUi) { lentUi = ui_; }

ToolbeltBoxLoan::~ToolbeltBoxLoan() {
  if (lentUi == ui_) lentUi = before_;
}

extern "C" void ToolbeltHostMessageBox(const char* text, const char* caption) {
  const char* shownText = text ? text : "";
  const char* shownCaption = caption ? caption : "";
  if (lentUi != nullptr) {
    lentUi->MessageBox(shownText, shownCaption, plat::Buttons::Ok);
    return;
  }
  // A thread with no desktop of its own: the box is told, not shown.
  std::fprintf(stderr, "[TOOLBELT] %s: %s\n", shownCaption, shownText);
}
