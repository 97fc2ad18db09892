// Lets the Qt event loop watch the sockets of a TcpKit: a readable socket
// becomes the kit's notice, handed to the window's handler on the GUI thread.
#pragma once

#include <QPointer>
#include <QSocketNotifier>

#include <map>

#include "platform/platform.h"
#include "platform/tcp_kit.h"

namespace plat::qt {

class QtTcpWatch {
 public:
  QtTcpWatch(TcpKit& kit, Ui& ui);
  ~QtTcpWatch();
  QtTcpWatch(const QtTcpWatch&) = delete;
  QtTcpWatch& operator=(const QtTcpWatch&) = delete;

 private:
  using Notifiers = std::map<int, QPointer<QSocketNotifier>>;
  void Watch(Notifiers& notifiers, QSocketNotifier::Type type, int fd, bool on);

  TcpKit& kit_;
  Notifiers notifiers_, writeNotifiers_;
};

}  // namespace plat::qt
