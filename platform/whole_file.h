// The one way a file that holds what the Ai learned or was told is written:
// whole, through the file system of platform/file_system.h.
//
// Replacing a file whole: the new content goes into a temporary file beside
// the old one; every write and the close are checked, the data is synced to
// the disk, and only then is the temporary file renamed over the old one and
// the folder synced. On any failure the old file stays as it was.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace plat {

// The folder of a path.
std::string FolderOf(const std::string& path);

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
