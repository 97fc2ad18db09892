// The tray icon and its menu. Only hiding the main window into the tray and
// showing it again are written yet; the icon's clicks and the menu do nothing.
#include "common/common.h"
#include "shell/main_window_ids.h"
#include "shell/mind.h"

void ToTray(Mind& ai) {
  Shell& sh = ai.shell;
  plat::Ui& ui = ai.os.ui;
  if (sh.TrayRequest == 1) {
    if (!sh.TrayIconFile.empty()) {
      ui.ShowTrayIcon(sh.AiWin, sh.TrayIconFile, common::Left("Double click to restore Ai " + sh.AiName, 63));
    }
    ui.Show(sh.AiWin, plat::ShowMode::Hide);
    sh.AiWinHidden = 1;
  } else if (sh.TrayRequest == 0) {
    ui.Show(sh.AiWin, plat::ShowMode::Restore);
    sh.AiWinHidden = 0;
    TrayDelete(ai, sh.AiWin);
    if (ControlReady(ai, sh.AiWin, aiwin::kInputBox)) ui.Focus(sh.AiWin, aiwin::kInputBox);
  }
}

void TrayDelete(Mind& ai, plat::WindowId w) {
  if (ai.os.ui.HasTray()) ai.os.ui.RemoveTrayIcon();
}

void TrayIconEvent(Mind& ai, plat::Notify code) {}

void TrayMenuCommand(Mind& ai, int item) {}
