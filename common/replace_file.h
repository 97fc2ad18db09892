// Replacing a file whole: the new content goes into a temporary file beside
// the old one; every write and the close are checked, the data is flushed to
// the disk, and only then is the temporary file renamed over the old one and
// the folder flushed. On any failure the old file stays as it was.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace common {

// For content that arrives piece by piece (a download):
//   FileReplacer out;
//   if (!out.Begin(path)) ...;  out.Write(piece) ...;  if (!out.Commit()) ...
// A replacer dropped without Commit() removes its temporary file.
class FileReplacer {
 public:
  FileReplacer() = default;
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
  // False once any write failed; later writes are skipped.
  bool Write(std::string_view bytes);
  // Flushes, closes and renames over the target. False (and the target
  // untouched) when any step, or an earlier write, failed.
  bool Commit();
  // The same; with durable false nothing is flushed to the disk (readers
  // still see the old file or the new one, whole).
  bool Commit(bool durable);
  // Removes the temporary file; the target stays as it was.
  void Abandon();

 private:
  std::string target_;
  std::string temp_;
  int fd_ = -1;
  bool ok_ = false;
};

// Replaces the file at `path` with `bytes`; false (the old file kept) on any
// failure.
bool ReplaceFile(const std::string& path, std::string_view bytes);
// The same as ReplaceFile with the new file's mode given (owner-only unless said otherwise),
// for files that hold what the Ai learned.
bool ReplaceFileWith(const std::string& path, std::string_view bytes, mode_t mode = 0600);

// For a work file the caller built and wrote itself under a fixed name (so
// that a later start can find one left by a kill): syncs it, renames it over
// `path` and syncs the folder. False when the sync or the rename failed;
// `path` is then as it was and the work file is left for the caller.
bool PutInPlace(const std::string& workPath, const std::string& path);

// Makes the names in the folder of `path` (a rename, a new file, a removal)
// reach the disk; false when the folder can't be synced.
bool SyncFolderOf(const std::string& path);

}  // namespace common
