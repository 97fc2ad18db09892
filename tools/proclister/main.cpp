// proclister: writes the captions of the open top-level windows into
// ListPrograms.txt in its folder and ends. Under X11 it asks the X server;
// without one it lists the windows reachable on the window-message channel.
#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

#include "common/common.h"
#include "platform/posix/channel_socket.h"
#include "platform/qt/qt_platform.h"
#include "tools/proclister/proclister.h"

namespace {

// The dialog becomes a real (hidden) X window, and the X server has seen it
// before anyone counts the windows.
void MakeRealX11Window(const char* caption) {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->windowTitle() == QString::fromUtf8(caption)) top->winId();
  QGuiApplication::sync();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  plat::QtPlatform qt;
  plat::Ui& ui = qt.platform().ui;
  proclister::ProclisterState state;
  proclister::MakeDialog(state, ui);
  std::vector<proclister::TopWindow> windows;
  const bool x11 = QGuiApplication::platformName() == "xcb";
  if (x11) MakeRealX11Window(proclister::kCaption);
  if (!x11 || !proclister::X11TopWindows(windows)) windows = proclister::ChannelWindows(plat::DefaultChannelFolder());
  proclister::RefreshPrograms(state, ui, windows, common::ProgramFolder());
  // The dialog closes itself once the list is written.
  ui.DestroyWindow(state.Dialog);
  return 0;
}
