// The window-message channel of a Qt program: windows of this program are
// reached directly, those of other programs through their sockets. The
// program's own sockets are watched by the Qt event loop, so messages from
// other programs reach the handlers on the GUI thread.
#pragma once

#include <QPointer>
#include <QSocketNotifier>

#include <map>
#include <string>

#include "platform/posix/channel_socket.h"
#include "platform/platform.h"
#include "platform/qt/qt_ui.h"

namespace plat::qt {

class QtChannel : public Channel {
 public:
  // folder "": the default folder of the channel.
  QtChannel(QtUi& ui, const std::string& folder);
  ~QtChannel() override;

  bool WindowExists(const std::string& caption) override;
  bool SendMessages(const std::string& caption, unsigned msg,
                    const std::vector<std::pair<std::intptr_t, std::intptr_t>>& wl) override;

  std::string ListenProblem(const std::string& caption) override;

  SocketChannel& sockets() { return socket_; }

 private:
  bool Deliver(const std::string& caption, unsigned msg, std::intptr_t wParam,
               std::intptr_t lParam);

  QtUi& ui_;
  SocketChannel socket_;
  std::map<int, QPointer<QSocketNotifier>> notifiers_;
};

}  // namespace plat::qt
