// proclister: writes the captions of the top-level windows, top of the
// stacking order first, into ListPrograms.txt in its program folder, and ends.
//
// A window is listed when its caption is not empty and it has a title bar;
// visible and hidden windows alike.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace proclister {

inline constexpr const char* kListFile = "ListPrograms.txt";
inline constexpr const char* kCaption = "Running programs";
inline constexpr int kList = 1;

struct TopWindow {
  std::string caption;
  bool titleBar = true;
  bool visible = true;
};

struct ProclisterState {
  plat::WindowId Dialog = 0;
  bool VisibleOnly = false;  // the "Visible windows only" switch, off at start
  std::vector<std::string> Listed;
};

// The top-level windows of the X server named by DISPLAY, top first: the
// caption from _NET_WM_NAME, else WM_NAME; a title bar unless the window is
// override-redirect or asks the window manager for no decorations; visible
// when mapped. False when no X server can be reached.
bool X11TopWindows(std::vector<TopWindow>& out);

// The windows reachable on the window-message channel of this user.
std::vector<TopWindow> ChannelWindows(const std::string& channelFolder);

// Builds the dialog hidden.
void MakeDialog(ProclisterState& p, plat::Ui& ui);

// Fills the dialog's list (reverse order) and the list file (in order).
void RefreshPrograms(ProclisterState& p, plat::Ui& ui, const std::vector<TopWindow>& windows,
                     const std::string& programFolder);

}  // namespace proclister
