// The User Window. Not written yet beyond what the start-up needs of it: it
// closes the start window that occupies its slot, and builds nothing there.
#include "mind/mind.h"
#include "senses/senses.h"

std::intptr_t UserWindowHandler(Mind& ai, plat::WindowId w, const plat::Event& e) { return 0; }

void OpenUserWindow(Mind& ai) {
  plat::Ui& ui = ai.os.ui;
  Senses& se = ai.senses;
  if (se.UserWin != 0 && ui.WindowExists(se.UserWin)) {
    if (ui.ControlExists(se.UserWin, 1)) ui.SetValue(se.UserWin, 1, 300);
    ui.DestroyWindow(se.UserWin);
  }
  se.UserWin = 0;
}
