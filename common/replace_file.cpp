#include "common/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace common {

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A new file gets the permissions an ordinary create would give it; a
// replaced file keeps its own.
mode_t ModeFor(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Opens the path with `flags` and syncs it.
bool SyncPath(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

}  // namespace

bool FileReplacer::Begin(const std::string& path) { return Begin(path, ModeFor(path)); }

bool FileReplacer::Begin(const std::string& path, mode_t mode) {
  Abandon();
  // Only a file is replaced: a device, a FIFO or a folder of that name (a
  // name from outside input), or a link to one, is left alone.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
  target_ = path;
  temp_ = path + ".XXXXXX";
  fd_ = ::mkstemp(temp_.data());
  if (fd_ < 0) {
    temp_.clear();
    return false;
  }
  ok_ = ::fchmod(fd_, mode) == 0;
  return ok_;
}

bool FileReplacer::Write(std::string_view bytes) {
  if (fd_ < 0 || !ok_) return false;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return ok_ = false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool FileReplacer::Commit() { return Commit(true); }

bool FileReplacer::Commit(bool durable) {
  if (fd_ < 0) return false;
  bool ok = ok_ && (!durable || ::fsync(fd_) == 0);
  ok = ::close(fd_) == 0 && ok;
  fd_ = -1;
  if (!ok || ::rename(temp_.c_str(), target_.c_str()) != 0) {
    Abandon();
    return false;
  }
  temp_.clear();
  // The rename itself reaches the disk with its folder.
  if (durable) SyncFolderOf(target_);
  return true;
}

void FileReplacer::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  ok_ = false;
}

bool ReplaceFile(const std::string& path, std::string_view bytes) {
  FileReplacer out;
  return out.Begin(path) && out.Write(bytes) && out.Commit();
}

bool ReplaceFileWith(const std::string& path, std::string_view bytes, mode_t mode) {
  FileReplacer out;
  return out.Begin(path, mode) && out.Write(bytes) && out.Commit();
}

bool PutInPlace(const std::string& workPath, const std::string& path) {
  if (!SyncPath(workPath, O_RDONLY)) return false;
  if (::rename(workPath.c_str(), path.c_str()) != 0) return false;
  return SyncFolderOf(path);
}

bool SyncFolderOf(const std::string& path) { return SyncPath(FolderOf(path), O_RDONLY | O_DIRECTORY); }

}  // namespace common
