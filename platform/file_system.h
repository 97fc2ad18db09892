// The file system as the brain's files need it, and the one way a file that
// holds what the Ai learned or was told is written: whole.
//
// Everything that makes those files durable (the database and its work
// files, the sort and its journal, training files, the settings file, the
// imports and the backups) reaches the disk through FileSystem, so that a
// test can put a twin in its place that fails a chosen call or cuts the
// power at one (platform/memory/faulty_files.h). Reads are not its business.
//
// Replacing a file whole: the new content goes into a temporary file beside
// the old one; every write and the close are checked, the data is synced to
// the disk, and only then is the temporary file renamed over the old one and
// the folder synced. On any failure the old file stays as it was.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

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

// The folder of a path.
std::string FolderOf(const std::string& path);

// Writes all `size` bytes at the descriptor's place (WriteAll) or at `at`
// (WriteAllAt): a write cut short goes on from where it stopped, and one
// interrupted by a signal is made again. False (errno set) when a write
// fails, or takes no byte at all (EIO then): a disk that takes nothing would
// otherwise be asked for ever.
bool WriteAll(FileSystem& files, int fd, const void* data, size_t size);
bool WriteAllAt(FileSystem& files, int fd, const void* data, size_t size, off_t at);

// For content that arrives piece by piece (a download):
//   FileReplacer out(files);
//   if (!out.Begin(path)) ...;  out.Write(piece) ...;  if (!out.Commit()) ...
// A replacer dropped without Commit() removes its temporary file. Without a
// FileSystem it works on the machine's own.
class FileReplacer {
 public:
  FileReplacer();
  explicit FileReplacer(FileSystem& files) : files_(&files) {}
  ~FileReplacer() { Abandon(); }
  FileReplacer(const FileReplacer&) = delete;
  FileReplacer& operator=(const FileReplacer&) = delete;

  // Creates the temporary file beside `path`. False when it can't, or when
  // `path` names, itself or through a link, something other than a file (a
  // device, a FIFO, a folder), which is never replaced.
  bool Begin(const std::string& path);
  // The same, the new file getting `mode` (a replaced file keeps its own
  // mode with the one above).
  bool Begin(const std::string& path, mode_t mode);
  // The same, the temporary file under the fixed name `workPath` (one left
  // there by a kill is replaced), so that a later start can find it.
  bool Begin(const std::string& path, mode_t mode, const std::string& workPath);
  // False once any write failed; later writes are skipped.
  bool Write(std::string_view bytes);
  // Syncs, closes, renames over the target and syncs the folder. False
  // when any step, or an earlier write, failed: the target is untouched,
  // unless only the folder's sync failed (the new file is in place then,
  // but a power cut may take it back).
  bool Commit();
  // The same; with durable false nothing is synced to the disk (readers
  // still see the old file or the new one, whole).
  bool Commit(bool durable);
  // Closes the temporary file without a sync and leaves it under its work
  // name, for the caller to make durable (with others, at once) and rename.
  // False when a write or the close failed; the temporary file is removed
  // then.
  bool CloseLeavingTheWork();
  // Like Commit, but the new file takes its name only when no file has it
  // (a link, not a rename): an existing target is never replaced. False
  // when the name was taken or a step failed; the temporary file is gone
  // either way.
  bool CommitNew();
  // Removes the temporary file; the target stays as it was.
  void Abandon();

 private:
  // Syncs (when durable) and closes the temporary file; false when that or
  // an earlier write failed.
  bool Close(bool durable);
  // Closes as above and renames the temporary file over the target.
  bool Rename(bool durable);

  std::unique_ptr<FileSystem> own_;
  FileSystem* files_;
  std::string target_;
  std::string temp_;
  int fd_ = -1;
  bool ok_ = false;
};

// True when `name` (a file name without its folder) is one FileReplacer gave
// the temporary file of a replacement ("<file>.<process>.<count>") in a
// process that no longer runs: what a kill or a power cut in the middle of a
// replacement leaves beside the file.
bool IsLeftReplacementWork(std::string_view name);

// Replaces the file at `path` with `bytes`; false (the old file kept) on any
// failure.
bool ReplaceFile(const std::string& path, std::string_view bytes);
// The same, on the given file system and with the new file's mode given
// (owner-only unless said otherwise), for files that hold what the Ai
// learned.
bool ReplaceFileWith(FileSystem& files, const std::string& path, std::string_view bytes, mode_t mode = 0600);

// For a work file the caller built and wrote itself under a fixed name (so
// that a later start can find one left by a kill): syncs it, renames it over
// `path` and syncs the folder. False when a step failed; `path` is then as it
// was (or the work file in its place, its name maybe not yet durable) and the
// work file is left for the caller.
bool PutInPlace(FileSystem& files, const std::string& workPath, const std::string& path);

// Makes the names in the folder of `path` (a rename, a new file, a removal)
// reach the disk; false when the folder can't be synced.
bool SyncFolderOf(FileSystem& files, const std::string& path);
// Removes the file and makes its removal reach the disk; false when either
// failed (a file that was not there counts as removed).
bool RemoveDurably(FileSystem& files, const std::string& path);

}  // namespace plat
