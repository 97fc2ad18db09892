/*
 * Passes both calls on to one SocketChannel under a shared mutex, so checks and sends from
 * different threads take turns on it.
 */
#include "toolbelt/window_sender.h"

namespace toolbelt {

bool WindowSender::WindowExists(const std::string& caption) {
  std::lock_guard<std::mutex> hold(lock_);
  return socket_.Exists(caption);
}

bool WindowSender::SendMessages(const std::string& caption, unsigned msg,
                                const std::vector<std::pair<std::intptr_t, std::intptr_t>>& wl) {
  std::lock_guard<std::mutex> hold(lock_);
  return socket_.Send(caption, msg, wl);
}

}  // namespace toolbelt
