/*
 * Turns the kit's wish to watch a socket into a Qt notifier, and the notifier's signal into a
 * Readable or Writable call on the kit, whose notices then reach the window as private messages.
 * Reading and writing keep separate maps, so one socket can be watched for both. The kit and the
 * Ui are held by reference and must outlive this object.
 */
#include "platform/qt/qt_tcp_watch.h"

namespace plat::qt {

QtTcpWatch::QtTcpWatch(TcpKit& kit, Ui& ui) : kit_(kit) {
  kit_.SetNotice([&ui](WindowId w, unsigned msg) { ui.SendPrivate(w, msg, 0, 0); });
  kit_.SetWatch([this](int fd, bool on) { Watch(notifiers_, QSocketNotifier::Read, fd, on); });
  kit_.SetWriteWatch([this](int fd, bool on) { Watch(writeNotifiers_, QSocketNotifier::Write, fd, on); });
  // Sockets the kit already watches get their notifiers here.
  for (int fd : kit_.WatchedFds()) Watch(notifiers_, QSocketNotifier::Read, fd, true);
  for (int fd : kit_.WriteWatchedFds()) Watch(writeNotifiers_, QSocketNotifier::Write, fd, true);
}

QtTcpWatch::~QtTcpWatch() {
  kit_.SetWatch(nullptr);
  kit_.SetWriteWatch(nullptr);
  kit_.SetNotice(nullptr);
  for (auto& [fd, n] : notifiers_) delete n.data();
  for (auto& [fd, n] : writeNotifiers_) delete n.data();
}

void QtTcpWatch::Watch(Notifiers& notifiers, QSocketNotifier::Type type, int fd, bool on) {
  auto it = notifiers.find(fd);
  // Asking again for a watched socket replaces its notifier, so a map holds at most one per
  // socket.
  if (it != notifiers.end()) {
    // A notifier may be the one whose signal runs now: it goes later.
    if (it->second) {
      it->second->setEnabled(false);
      it->second->deleteLater();
    }
    notifiers.erase(it);
  }
  if (!on) return;
  auto* n = new QSocketNotifier(fd, type);
  const bool read = type == QSocketNotifier::Read;
  QObject::connect(n, &QSocketNotifier::activated, n, [this, fd, read] {
    if (read) kit_.Readable(fd);
    else kit_.Writable(fd);
  });
  notifiers[fd] = n;
}

}  // namespace plat::qt
