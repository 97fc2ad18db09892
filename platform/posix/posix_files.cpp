// The file system of the machine, call for call.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/file_system.h"

namespace plat {

namespace {

class PosixFileSystem final : public FileSystem {
 public:
  int Open(const std::string& path, int flags, mode_t mode) override {
    // Close-on-exec keeps the descriptor out of programs started later.
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    // open reduces the mode by the umask, so 0666 under 022 would become 0644; this sets the mode
    // exactly as asked. With O_CREAT it also applies to a file that already existed.
    if (fd >= 0 && (flags & O_CREAT) != 0) ::fchmod(fd, mode);
    return fd;
  }
  // May write fewer bytes than asked; the count is passed on for the caller to handle.
  ssize_t Write(int fd, const void* data, size_t size) override { return ::write(fd, data, size); }
  // Leaves the descriptor's own position unmoved.
  ssize_t WriteAt(int fd, const void* data, size_t size, off_t at) override { return ::pwrite(fd, data, size, at); }
  int Truncate(int fd, off_t length) override { return ::ftruncate(fd, length); }
  off_t Size(int fd) override {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? st.st_size : -1;
  }
  int Sync(int fd) override { return ::fsync(fd); }
  int Close(int fd) override { return ::close(fd); }
  // Syncing a folder makes its entries durable, such as a new or renamed file's name.
  int SyncFolder(const std::string& folder) override {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    const int synced = ::fsync(fd);
    return ::close(fd) == 0 ? synced : -1;
  }
  int SyncFileSystem(const std::string& path) override {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    // Flushes the whole file system that holds the path, not just that file.
    const int synced = ::syncfs(fd);
    return ::close(fd) == 0 ? synced : -1;
  }
  // Replaces an existing target in one step, whereas Link fails if the target exists.
  int Rename(const std::string& from, const std::string& to) override { return std::rename(from.c_str(), to.c_str()); }
  int Link(const std::string& from, const std::string& to) override { return ::link(from.c_str(), to.c_str()); }
  int Unlink(const std::string& path) override { return ::unlink(path.c_str()); }
};

}  // namespace

std::unique_ptr<FileSystem> MakeRealFileSystem() { return std::make_unique<PosixFileSystem>(); }

}  // namespace plat
