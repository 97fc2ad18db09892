// Every service of a program on the real desktop: Qt windows, the real
// clock, random numbers, program starts, debug output to standard error and
// the window-message channel over sockets.
//
//   int main(int argc, char** argv) {
//     QApplication app(argc, argv);
//     plat::QtPlatform qt;
//     Mind ai(qt.platform(), common::ProgramFolder());
//     ...
//     qt.platform().ui.Run();
//   }
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/posix/channel_socket.h"

namespace plat {

// True when windows can be seen: a display (X11 or Wayland) and a platform
// other than offscreen or minimal. Without one a program's message boxes
// should not wait for a click nobody can give.
bool HasDesktop();

class QtPlatform {
 public:
  // Needs a QApplication. channelFolder "": the channel's default folder.
  explicit QtPlatform(const std::string& channelFolder = "");
  ~QtPlatform();
  QtPlatform(const QtPlatform&) = delete;
  QtPlatform& operator=(const QtPlatform&) = delete;

  Platform& platform();
  // The sockets of the channel, for the settings of a program's own.
  SocketChannel& channelSockets();

 private:
  struct Services;
  std::unique_ptr<Services> services_;
};

}  // namespace plat
