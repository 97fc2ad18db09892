// The file system as the brain's files need it: the system calls that make
// them durable, and the loop that writes all of a buffer through them.
//
// Everything that makes those files durable (the database and its work
// files, the sort and its journal, training files, the settings file, the
// imports and the backups) reaches the disk through FileSystem, so that a
// test can put a twin in its place that fails a chosen call or cuts the
// power at one (platform/memory/faulty_files.h). Reads are not its business.
// The one way such a file is written, whole: platform/whole_file.h.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

namespace plat {

// Each call is the system call of its name: -1 with errno set on failure.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // A file created gets exactly `mode`, whatever the umask.
  virtual int Open(const std::string& path, int flags, mode_t mode) = 0;
  virtual ssize_t Write(int fd, const void* data, size_t size) = 0;
  // Writes at a place of the file (pwrite).
  virtual ssize_t WriteAt(int fd, const void* data, size_t size, off_t at) = 0;
  // Sets the file's length (ftruncate): what lies past it is cut off, a
  // longer file reads zeros up to it.
  virtual int Truncate(int fd, off_t length) = 0;
  // The file's length (fstat): what a writer that sets or checks it goes by.
  virtual off_t Size(int fd) = 0;
  // Makes the file's data reach the disk (fsync).
  virtual int Sync(int fd) = 0;
  virtual int Close(int fd) = 0;
  // Makes the names in a folder (a new file, a rename, a removal) reach the
  // disk.
  virtual int SyncFolder(const std::string& folder) = 0;
  // Makes everything written on the file system that holds `path` reach the
  // disk at once: every file's data and every name (syncfs). Cheaper than a
  // sync of each of many files written together.
  virtual int SyncFileSystem(const std::string& path) = 0;
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  virtual int Link(const std::string& from, const std::string& to) = 0;
  virtual int Unlink(const std::string& path) = 0;
};

// The machine's own file system.
std::unique_ptr<FileSystem> MakeRealFileSystem();

// Writes all `size` bytes at the descriptor's place (WriteAll) or at `at`
// (WriteAllAt): a write cut short goes on from where it stopped, and one
// interrupted by a signal is made again. False (errno set) when a write
// fails, or takes no byte at all (EIO then): a disk that takes nothing would
// otherwise be asked for ever.
bool WriteAll(FileSystem& files, int fd, const void* data, size_t size);
bool WriteAllAt(FileSystem& files, int fd, const void* data, size_t size, off_t at);

}  // namespace plat
