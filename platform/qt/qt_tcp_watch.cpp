#include "platform/qt/qt_tcp_watch.h"

namespace plat::qt {

QtTcpWatch::QtTcpWatch(TcpKit& kit, Ui& ui) : kit_(kit) {
  kit_.SetNotice([&ui](WindowId w, unsigned msg) { ui.SendPrivate(w, msg, 0, 0); });
  kit_.SetWatch([this](int fd, bool on) { Watch(fd, on); });
  for (int fd : kit_.WatchedFds()) Watch(fd, true);
}

QtTcpWatch::~QtTcpWatch() {
  kit_.SetWatch(nullptr);
  kit_.SetNotice(nullptr);
  for (auto& [fd, n] : notifiers_) delete n.data();
}

void QtTcpWatch::Watch(int fd, bool on) {
  auto it = notifiers_.find(fd);
  if (it != notifiers_.end()) {
    // A notifier may be the one whose signal runs now: it goes later.
    if (it->second) {
      it->second->setEnabled(false);
      it->second->deleteLater();
    }
    notifiers_.erase(it);
  }
  if (!on) return;
  auto* n = new QSocketNotifier(fd, QSocketNotifier::Read);
  QObject::connect(n, &QSocketNotifier::activated, n, [this, fd] { kit_.Readable(fd); });
  notifiers_[fd] = n;
}

}  // namespace plat::qt
