// Windows on an X server read back from the server itself (xwininfo,
// xdotool), for the tests that check where windows stand and how they are
// stacked, and typing into them.
#pragma once

#include <string>

namespace testkit {

// A window's rectangle on the X screen, as the X server has it.
struct XRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool Inside(const XRect& area) const {
    return x >= area.x && y >= area.y && x + width <= area.x + area.width && y + height <= area.y + area.height;
  }
};
// Reads from the X server (xwininfo, on DISPLAY or on `display`) where the
// window stands: its own rectangle and its frame's, the window manager's
// window around it (the window itself where there is none). False when the
// server has no such window.
bool XWindowPlace(unsigned long window, XRect& client, XRect& frame, const std::string& display = "");
// Where the window manager stacks the window (its frame): its place among
// the root window's children, 0 at the bottom; -1 when it is not there.
int XStackPlace(unsigned long window, const std::string& display = "");
// The window the window manager says is active (_NET_ACTIVE_WINDOW on the
// root window), 0 when none is; false when the window manager keeps no such
// word (twm), so that no test takes "none" from a manager that never says.
bool XActiveWindow(unsigned long& window, const std::string& display = "");
// Holds the window manager of testing/with_tray.sh (WINDOW_MANAGER_PID) still
// for its own life, as a busy one is: requests of a program that maps and
// moves a window meanwhile are taken together when it goes on. Stopped()
// is false when there is no such window manager.
class XWindowManagerHeld {
 public:
  XWindowManagerHeld();
  ~XWindowManagerHeld();
  XWindowManagerHeld(const XWindowManagerHeld&) = delete;
  XWindowManagerHeld& operator=(const XWindowManagerHeld&) = delete;
  bool Stopped() const { return pid_ > 0; }
  // Lets it go on before the end of its life.
  void Release();

 private:
  int pid_ = 0;
};
// The shown window whose title is `title` (waited for as testkit::WaitFor
// does); 0 when none came.
unsigned long XWindowNamed(const std::string& title, const std::string& display = "");
// VirtualDisplay::TypeLine on the X server `display` (":N").
bool TypeLine(const std::string& display, const std::string& title, const std::string& line);

}  // namespace testkit
