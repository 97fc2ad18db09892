// The window-message channel as the library uses it: it only sends, to the
// windows of every program of this user, through the desktop's sockets. The
// library has no windows of its own to listen for.
#pragma once

#include <mutex>
#include <string>

#include "platform/posix/channel_socket.h"
#include "platform/platform.h"

namespace toolbelt {

class WindowSender : public plat::Channel {
 public:
  explicit WindowSender(std::string folder = plat::DefaultChannelFolder()) : socket_(std::move(folder)) {}

  bool WindowExists(const std::string& caption) override;
  bool SendMessages(const std::string& caption, unsigned msg,
                    const std::vector<std::pair<std::intptr_t, std::intptr_t>>& wl) override;

 private:
  // The MIDI thread and the caller's thread may both send.
  std::mutex lock_;
  plat::SocketChannel socket_;
};

}  // namespace toolbelt
