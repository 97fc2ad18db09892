#include "platform/file_system.h"

#include <cerrno>

namespace plat {

namespace {

// The loop of WriteAll and WriteAllAt; `at` < 0: at the descriptor's place.
bool WriteLoop(FileSystem& files, int fd, const void* data, size_t size, off_t at) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (size > 0) {
    const ssize_t n = at < 0 ? files.Write(fd, bytes, size) : files.WriteAt(fd, bytes, size, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
    if (at >= 0) at += n;
  }
  return true;
}

}  // namespace

bool WriteAll(FileSystem& files, int fd, const void* data, size_t size) { return WriteLoop(files, fd, data, size, -1); }

bool WriteAllAt(FileSystem& files, int fd, const void* data, size_t size, off_t at) {
  // A place before the file's start is the system's error, not "here".
  if (at < 0) {
    errno = EINVAL;
    return false;
  }
  return WriteLoop(files, fd, data, size, at);
}

}  // namespace plat
