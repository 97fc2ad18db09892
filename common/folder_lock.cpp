/*
 * Locks a folder with flock on a descriptor of the folder itself; fd_ keeps that descriptor for as
 * long as the lock is held.
 */
#include "common/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace common {

FolderLock::Result FolderLock::Take(const std::string& folder) {
  if (fd_ >= 0) return Result::Taken;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Result::Unavailable;
  int locked;
  do {
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    // errno is read before close, which may overwrite it.
    const bool another = errno == EWOULDBLOCK;
    ::close(fd);
    return another ? Result::HeldByAnother : Result::Unavailable;
  }
  fd_ = fd;
  return Result::Taken;
}

void FolderLock::Release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace common
