// Held keys on an X server: without being asked, X repeats a held key as a
// release and a press again and again, and the toolkit tells a repeat from a
// real pair only when the press has already arrived with the release. Asked
// for detectable auto-repeat, X sends the repeats as presses alone, so the
// one release comes when the key is let go. Kept apart from the toolkit's
// headers: X's own define names that clash with them.
#include <QGuiApplication>
#include <qguiapplication_platform.h>

#include <X11/XKBlib.h>

#include "platform/qt/qt_x11_keys.h"

namespace plat::qt {

bool AskDetectableAutoRepeat() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 ? x11->display() : nullptr;
  if (!display) return false;
  int supported = 0;
  return XkbSetDetectableAutoRepeat(display, 1, &supported) && supported;
}

}  // namespace plat::qt
