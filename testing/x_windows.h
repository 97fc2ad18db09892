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
// The shown window whose title is `title` (waited for as testkit::WaitFor
// does); 0 when none came.
unsigned long XWindowNamed(const std::string& title, const std::string& display = "");
// VirtualDisplay::TypeLine on the X server `display` (":N").
bool TypeLine(const std::string& display, const std::string& title, const std::string& line);

}  // namespace testkit
