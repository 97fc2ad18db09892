// The tray icon and its menu: the main window goes into the notification
// area and comes back from it. On a desktop without a tray the window is
// minimised instead, and the menu opens on the main window's right click.
#include "common/common.h"
#include "log/log.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "shell/shell.h"

namespace {

// The platform's tip field keeps this many characters.
constexpr size_t kTipMax = 63;

enum TrayMenuId {
  kMenuUserItem1 = 303,
  kMenuUserItem2 = 304,
  kMenuNothing = 305,
  kMenuSettings = 306,
  kMenuBrainEditor = 307,
  kMenuRestore = 308,
  kMenuRestart = 309,
  kMenuExit = 310,
};

void ShowRestored(Mind& ai) {
  Shell& sh = ai.shell;
  if (sh.AiWin != 0 && ai.os.ui.WindowExists(sh.AiWin)) ai.os.ui.Show(sh.AiWin, plat::ShowMode::Restore);
  sh.AiWinHidden = 0;
  TrayDelete(ai, sh.AiWin);
  FocusInputBox(ai);
}

}  // namespace

void FocusInputBox(Mind& ai) {
  if (ai.shell.AiWinHidden != 1 && ControlReady(ai, ai.shell.AiWin, aiwin::kInputBox))
    ai.os.ui.Focus(ai.shell.AiWin, aiwin::kInputBox);
}

int32_t TrayAdd(Mind& ai, plat::WindowId w, const std::string& tip, const std::string& iconFile) {
  if (iconFile.empty()) return 0;
  ai.os.ui.ShowTrayIcon(w, iconFile, common::Left(tip, kTipMax));
  return 1;
}

void TrayDelete(Mind& ai, plat::WindowId w) {
  if (ai.os.ui.HasTray()) ai.os.ui.RemoveTrayIcon();
}

void ToTray(Mind& ai) {
  Shell& sh = ai.shell;
  plat::Ui& ui = ai.os.ui;
  if (sh.TrayRequest == 1) {
    TrayAdd(ai, sh.AiWin, "Double click to restore " + sh.AiName, sh.TrayIconFile);
    // Hidden without a tray, the window could never be reached again.
    if (sh.AiWin != 0 && ui.WindowExists(sh.AiWin))
      ui.Show(sh.AiWin, ui.HasTray() ? plat::ShowMode::Hide : plat::ShowMode::Minimise);
    sh.AiWinHidden = 1;
    return;
  }
  if (sh.TrayRequest == 0) ShowRestored(ai);
}

void RestoreAiWin(Mind& ai) {
  Shell& sh = ai.shell;
  if (sh.AiWinHidden == 1) {
    ShowRestored(ai);
    return;
  }
  if (sh.Firewall == 1) return;
  // Brought to the front here directly; no outside script is run for it.
  if (sh.AiWin == 0 || !ai.os.ui.WindowExists(sh.AiWin)) return;
  ai.os.ui.Raise(sh.AiWin);
  FocusInputBox(ai);
}

// The two items of cells 905 and 906 show only with a label; without either
// the menu has no empty rows and no doubled separator.
std::vector<plat::MenuItem> TrayMenuItems(Mind& ai) {
  const Shell& sh = ai.shell;
  std::vector<plat::MenuItem> items = {{kMenuNothing, sh.VersionLabel + " - " + sh.AiName}, {0, ""}};
  const size_t before = items.size();
  if (!sh.TrayMenuText1.empty()) items.push_back({kMenuUserItem1, sh.TrayMenuText1});
  if (!sh.TrayMenuText2.empty()) items.push_back({kMenuUserItem2, sh.TrayMenuText2});
  if (items.size() > before) items.push_back({0, ""});
  const std::vector<plat::MenuItem> rest = {
      {kMenuSettings, "Settings"}, {kMenuBrainEditor, "Brain Data Base"},
      {0, ""},
      {kMenuRestore, "Restore"},   {kMenuNothing, "Close menu"},
      {0, ""},
      {kMenuRestart, "Restart"},   {kMenuExit, "Exit"},
  };
  items.insert(items.end(), rest.begin(), rest.end());
  return items;
}

void TrayMenu(Mind& ai) {
  const int chosen = ai.os.ui.PopupMenu(ai.shell.AiWin, TrayMenuItems(ai));
  if (chosen != 0) TrayMenuCommand(ai, chosen);
}

void TrayIconEvent(Mind& ai, plat::Notify code) {
  Shell& sh = ai.shell;
  if (code == plat::Notify::DoubleClick) {
    sh.TrayRequest = 0;
    ToTray(ai);
    return;
  }
  if (code == plat::Notify::RightClick && sh.TrayRequest == 1) TrayMenu(ai);
}

void ToggleBrainEditor(Mind& ai) {
  const bool up = ai.editor.NNEDialog != 0 && ai.os.ui.WindowExists(ai.editor.NNEDialog);
  // The editor is built hidden but counts as shown, so the count alone would
  // make the first press hide a window nobody sees: what is on the screen
  // decides.
  if (up ? ai.os.ui.IsVisible(ai.editor.NNEDialog) : ai.editor.EditorShown == 1) {
    if (up) ai.os.ui.Show(ai.editor.NNEDialog, plat::ShowMode::Hide);
    ai.editor.EditorShown = 0;
    return;
  }
  if (up) ai.os.ui.Show(ai.editor.NNEDialog, plat::ShowMode::Restore);
  ai.editor.EditorShown = 1;
}

void TrayMenuCommand(Mind& ai, int item) {
  Shell& sh = ai.shell;
  switch (item) {
    // The cells are read now: the queued text is field 6 as it is at the
    // choice, while the labels are field 7 as the last system-cell set-up read it.
    case kMenuUserItem1: QueueInput(ai, ReadCellCopy(ai, 905).Translation6); break;
    case kMenuUserItem2: QueueInput(ai, ReadCellCopy(ai, 906).Translation6); break;
    case kMenuSettings: OpenSettings(ai); break;
    case kMenuBrainEditor: ToggleBrainEditor(ai); break;
    case kMenuRestore:
      sh.TrayRequest = 0;
      ToTray(ai);
      break;
    case kMenuRestart:
      ai.senses.WSBClose = 1;
      sh.RestartFlag = 1;
      sh.Run = 0;
      break;
    case kMenuExit:
      ai.senses.WSBClose = 1;
      sh.Run = 0;
      break;
    default: break;
  }
}
