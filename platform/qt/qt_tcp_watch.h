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
  void Watch(int fd, bool on);

  TcpKit& kit_;
  std::map<int, QPointer<QSocketNotifier>> notifiers_;
};

}  // namespace plat::qt
