// A twin of the machine's file system for tests: every call goes through to
// the real one (in a test's temporary folder), and a test can
//   - make a chosen call fail with a chosen errno (FailWhen), and
//   - cut the power at a chosen call (Watch, then CutPowerAt): before that
//     call is made, the watched folders are put back to what a power cut
//     leaves on the disk, and the test ends the program there and starts it
//     again on what is left.
//
// What a power cut leaves, in each watched folder:
//   - the names as the last sync of the folder left them, followed by the
//     first `keptNames` name changes made since (a new file, a rename in or
//     out, a link, a removal), in the order they were made: a journalling
//     file system keeps a folder's changes in order, but any number of the
//     last ones may be lost; a rename within a folder is one change, the
//     folders of a rename between two are each on their own;
//   - every file as its last sync left its data, but for the pages (4096
//     bytes) written since that the cut chooses to keep: by default none, so
//     that a file written since has its old data back and a file never
//     synced is empty; a choice of some pages tears a write at a page, as a
//     disk that wrote some of a file's pages before the power went does.
//     A file longer than its last sync left it keeps the new length up to
//     its last kept page; what lies between reads as zeros.
// A sync of the file system makes everything followed durable: the names of
// every watched folder and the data of every file (the watched folders and
// the vault are on one file system). Every descriptor opened through this
// interface is followed, also one opened before Watch (a database held open
// all along); only what goes through it is: a file changed by other means
// keeps its data.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace plat {

enum class FileCall { Open, Write, WriteAt, Truncate, Size, Sync, Close, SyncFolder, SyncFileSystem, Rename, Link, Unlink };

// Which of a file's pages written since its last sync a power cut keeps, by
// the page's number in the file (its offset / kCutPage).
using PagesKept = std::function<bool(off_t page)>;
inline constexpr off_t kCutPage = 4096;

class FaultyFiles final : public FileSystem {
 public:
  FaultyFiles();

  // Every call from now on asks `fault` first: an errno makes the call fail
  // with it, nothing done; 0 lets it through. Empty: no faults.
  void FailWhen(std::function<int(FileCall call, const std::string& path)> fault);
  // The calls made since the last Watch (or since the start).
  long Calls() const;

  // From now on, what reaches the disk in `folders` is followed; everything
  // in them now counts as durable. `vault`: a folder on the same file system,
  // outside them, where the twin keeps what a cut may bring back.
  void Watch(const std::vector<std::string>& folders, const std::string& vault);
  // Cuts the power before call number `call` (counted from 1 since Watch):
  // the watched folders are put back as above, keeping the unsynced pages
  // that `pagesKept` chooses (none when empty), then `afterCut` runs. Every
  // later call fails with EIO.
  void CutPowerAt(long call, size_t keptNames, std::function<void()> afterCut, PagesKept pagesKept = {});

  int Open(const std::string& path, int flags, mode_t mode) override;
  ssize_t Write(int fd, const void* data, size_t size) override;
  ssize_t WriteAt(int fd, const void* data, size_t size, off_t at) override;
  int Truncate(int fd, off_t length) override;
  off_t Size(int fd) override;
  int Sync(int fd) override;
  int Close(int fd) override;
  int SyncFolder(const std::string& folder) override;
  int SyncFileSystem(const std::string& path) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Link(const std::string& from, const std::string& to) override;
  int Unlink(const std::string& path) override;

 private:
  // A name change of a watched folder: the name now holds the file
  // `id` (0: no file); a rename within the folder also removes `gone`, in
  // the same change.
  struct NameChange {
    std::string name;
    std::uint64_t id;
    std::string gone;
  };
  struct Folder {
    std::map<std::string, std::uint64_t> durable;
    std::vector<NameChange> pending;
  };

  // True (the call counted) when nothing is set: the call goes straight
  // through.
  bool Straight();
  // Notes whether nothing is set, after a change of what is.
  void Settle();
  // Counts the call, cuts the power when it is the chosen one, and asks the
  // fault; false (errno set) when the call is not to be made.
  bool Admit(FileCall call, const std::string& path);
  Folder* Watched(const std::string& path, std::string& name);
  void Keep(std::uint64_t id, const std::string& path);
  void SaveData(std::uint64_t id, bool empty);
  // Notes the pages of [at, at + size) of the followed descriptor as written
  // since the file's last sync.
  void Wrote(int fd, off_t at, size_t size);
  // The file's data as its last sync left it, and the pages written since
  // that the cut keeps.
  void PutBack(std::uint64_t id);
  void Changed(const std::string& path, std::uint64_t id, const std::string& gone = "");
  // The folder's names as they are now count as durable.
  void SyncFolderNames(const std::string& path);
  void Cut();

  std::unique_ptr<FileSystem> real_;
  mutable std::recursive_mutex mutex_;
  std::function<int(FileCall, const std::string&)> fault_;
  std::atomic<long> calls_ = 0;
  std::atomic<bool> straight_ = true;
  std::map<std::string, Folder> folders_;
  std::string vault_;
  // Files kept in the vault (under their identity), files whose data was
  // saved there before a write since their last sync (with the pages
  // written since), the identity of each open file of a watched folder, and
  // the path each descriptor opened through the twin was opened by.
  std::set<std::uint64_t> kept_;
  std::map<std::uint64_t, std::set<off_t>> saved_;
  std::map<int, std::uint64_t> open_;
  std::map<int, std::string> opened_;
  long cutAt_ = 0;
  size_t keptNames_ = 0;
  PagesKept pagesKept_;
  std::function<void()> afterCut_;
  bool dead_ = false;
};

}  // namespace plat
