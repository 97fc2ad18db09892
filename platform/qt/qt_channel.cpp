/*
 * Ties the socket channel to the Qt event loop and to the captions of the toolkit's windows. A
 * caption change makes the socket channel listen or stop listening; it reports each descriptor it
 * opens or closes, and a notifier on that descriptor calls ServeListener when there is something
 * to read. Messages that arrive this way end in Deliver, as do those sent to a window of this
 * program. The public calls run through OnGui and look for an own window before they turn to the
 * sockets.
 */
#include "platform/qt/qt_channel.h"

namespace plat::qt {

QtChannel::QtChannel(QtUi& ui, const std::string& folder)
    : ui_(ui), socket_(folder.empty() ? DefaultChannelFolder() : folder) {
  socket_.SetDelivery([this](const std::string& caption, unsigned msg, std::intptr_t wParam,
                             std::intptr_t lParam) { return Deliver(caption, msg, wParam, lParam); });
  socket_.SetWatch([this](int fd, bool open) {
    if (open) {
      auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
      QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                       [this, fd] { socket_.ServeListener(fd); });
      notifiers_[fd] = notifier;
      return;
    }
    auto it = notifiers_.find(fd);
    if (it == notifiers_.end()) return;
    // The socket may close while its own notice is being served.
    if (it->second) {
      it->second->setEnabled(false);
      it->second->deleteLater();
    }
    notifiers_.erase(it);
  });
  ui_.SetCaptionWatch([this](const std::string& old, const std::string& now) {
    if (!old.empty()) socket_.Unlisten(old);
    if (!now.empty()) socket_.Listen(now);
  });
}

QtChannel::~QtChannel() {
  // Both callbacks hold this object, so they are cleared before anything is torn down. notifiers_
  // is declared after socket_ and is destroyed first; a watch still set could reach the dead map
  // from the socket's destructor.
  ui_.SetCaptionWatch(nullptr);
  socket_.SetWatch(nullptr);
  for (auto& [fd, notifier] : notifiers_) delete notifier.data();
}

bool QtChannel::Deliver(const std::string& caption, unsigned msg, std::intptr_t wParam,
                        std::intptr_t lParam) {
  WindowId w = ui_.FindWindow(caption);
  if (w == 0) return false;
  if (msg == kCloseMessage) ui_.RequestClose(w);
  else ui_.SendPrivate(w, msg, wParam, lParam);
  return true;
}

std::string QtChannel::ListenProblem(const std::string& caption) {
  return OnGui([&] { return socket_.Problem(caption); });
}

bool QtChannel::WindowExists(const std::string& caption) {
  return OnGui([&] { return ui_.FindWindow(caption) != 0 || socket_.Exists(caption); });
}

bool QtChannel::SendMessages(const std::string& caption, unsigned msg,
                             const std::vector<std::pair<std::intptr_t, std::intptr_t>>& wl) {
  return OnGui([&] {
    if (ui_.FindWindow(caption) == 0) return socket_.Send(caption, msg, wl);
    for (const auto& [wParam, lParam] : wl)
      if (!Deliver(caption, msg, wParam, lParam)) return false;
    return true;
  });
}

}  // namespace plat::qt
