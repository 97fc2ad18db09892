/*
 * Forwards file calls to the real file system while recording enough to rebuild a folder as a
 * power cut would leave it. Files in watched folders get a hard link in the vault, named by inode
 * number, and a ".data" copy taken before their first unsynced write. Each call first tries
 * `Straight`, which just counts it when nothing is set; otherwise it takes the mutex, passes
 * `Admit`, makes the real call and then notes what changed. `Admit` also triggers `Cut`, which
 * rebuilds names from the folder records and data from the copies.
 */
#include "platform/memory/faulty_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace plat {

namespace {

// A path with its separators made single and no separator at its end.
std::string Plain(const std::string& path) {
  // "/t//d/" becomes "/t/d", and "/" stays as it is. Links, "." and ".." are not resolved, so a
  // folder must be spelled alike in `Watch` and in later calls.
  std::string out;
  for (const char c : path) {
    if (c == '/' && !out.empty() && out.back() == '/') continue;
    out += c;
  }
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

// The inode number serves as the file's identity. 0 means no regular file there: a missing name, a
// folder or a symbolic link, which `lstat` does not follow.
std::uint64_t IdAt(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? st.st_ino : 0;
}

// Uses raw system calls, so the copy is neither counted nor failed by the twin. An existing `to`
// is overwritten in place: its inode stays, and other hard links to it show the new data.
bool CopyData(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  bool ok = in >= 0 && out >= 0;
  std::vector<char> piece(1 << 16);
  while (ok) {
    const ssize_t n = ::read(in, piece.data(), piece.size());
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    // A short write counts as failure.
    ok = ::write(out, piece.data(), static_cast<size_t>(n)) == n;
  }
  if (in >= 0) ::close(in);
  if (out >= 0) ::close(out);
  return ok;
}

}  // namespace

FaultyFiles::FaultyFiles() : real_(MakeRealFileSystem()) {}

void FaultyFiles::FailWhen(std::function<int(FileCall, const std::string&)> fault) {
  std::lock_guard lock(mutex_);
  fault_ = std::move(fault);
  Settle();
}

// The caller holds `mutex_`. Whatever changes `fault_`, `folders_` or `cutAt_` must call this
// afterwards, or calls would go on taking the wrong path.
void FaultyFiles::Settle() { straight_ = !fault_ && folders_.empty() && cutAt_ == 0; }

// Takes no lock, so calls are not serialised while nothing is set. On false nothing is counted
// here, since `Admit` counts the call instead.
bool FaultyFiles::Straight() {
  if (!straight_) return false;
  ++calls_;
  return true;
}

long FaultyFiles::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

void FaultyFiles::Watch(const std::vector<std::string>& folders, const std::string& vault) {
  std::lock_guard lock(mutex_);
  // Set before the folders are read, because `SyncFolderNames` links their files into the vault.
  vault_ = Plain(vault);
  calls_ = 0;
  for (const std::string& folder : folders) {
    const std::string path = Plain(folder);
    folders_[path] = Folder{};
    SyncFolderNames(path);
  }
  // The files held open since before are followed from now on too.
  for (const auto& [fd, path] : opened_) {
    std::string name;
    struct stat st {};
    // `opened_` holds the path given at opening, which may be stale, so the identity comes from
    // the descriptor itself. A file without a vault link could not be put back and is not
    // followed.
    if (Watched(path, name) != nullptr && ::fstat(fd, &st) == 0 && kept_.count(st.st_ino) != 0)
      open_[fd] = st.st_ino;
  }
  Settle();
}

void FaultyFiles::CutPowerAt(long call, size_t keptNames, std::function<void()> afterCut, PagesKept pagesKept) {
  std::lock_guard lock(mutex_);
  // The count is not reset here and `Admit` tests for equality, so a number already passed does
  // not fire.
  cutAt_ = call;
  keptNames_ = keptNames;
  afterCut_ = std::move(afterCut);
  pagesKept_ = std::move(pagesKept);
  Settle();
}

bool FaultyFiles::Admit(FileCall call, const std::string& path) {
  ++calls_;
  // `dead_` is set before `afterCut_` runs, so calls the callback makes through the twin fail with
  // EIO; the recursive mutex lets them in.
  if (!dead_ && cutAt_ > 0 && calls_ == cutAt_) {
    Cut();
    dead_ = true;
    if (afterCut_) afterCut_();
  }
  const int error = dead_ ? EIO : fault_ ? fault_(call, path) : 0;
  if (error == 0) return true;
  // Set last, since the cut's own system calls may have changed errno.
  errno = error;
  return false;
}

// Matches the direct parent only: with "/t/d" watched, "/t/d/x" gives the name "x", while
// "/t/d/sub/x" gives null. Map entries stay put, so the pointers can be compared, as `Rename`
// does.
FaultyFiles::Folder* FaultyFiles::Watched(const std::string& path, std::string& name) {
  if (folders_.empty()) return nullptr;
  const std::string plain = Plain(path);
  const size_t slash = plain.rfind('/');
  if (slash == std::string::npos) return nullptr;
  const auto found = folders_.find(plain.substr(0, slash));
  if (found == folders_.end()) return nullptr;
  name = plain.substr(slash + 1);
  return &found->second;
}

// The file under `path` gets a name in the vault, so that a cut can bring it
// back under any name it had, whatever happened to it since.
void FaultyFiles::Keep(std::uint64_t id, const std::string& path) {
  // The link keeps the inode in use after its last ordinary name is gone, so its number cannot
  // pass to another file while it serves as a key.
  if (id == 0 || kept_.count(id) != 0) return;
  if (::link(path.c_str(), (vault_ + "/" + std::to_string(id)).c_str()) == 0) kept_.insert(id);
}

// Before the first write since the file's last sync: its data as that sync
// left it (none for a file never synced).
void FaultyFiles::SaveData(std::uint64_t id, bool empty) {
  // An entry in `saved_` marks the file as changed since its last sync, so later writes keep the
  // first copy. `Keep` must come first: a file without a vault link is skipped.
  if (id == 0 || saved_.count(id) != 0 || kept_.count(id) == 0) return;
  const std::string file = vault_ + "/" + std::to_string(id);
  const std::string data = file + ".data";
  if (empty) {
    const int fd = ::open(data.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
  } else {
    CopyData(file, data);
  }
  saved_[id];
}

void FaultyFiles::Wrote(int fd, off_t at, size_t size) {
  const auto found = open_.find(fd);
  // Without the size test, an empty range at offset 0 would mark page 0, as -1 / 4096 rounds to 0.
  if (found == open_.end() || size == 0 || at < 0) return;
  const auto saved = saved_.find(found->second);
  if (saved == saved_.end()) return;
  // The last byte decides the last page: 200 bytes at 4000 end at byte 4199 and mark pages 0 and
  // 1, while 4096 bytes at 0 mark page 0 alone.
  for (off_t page = at / kCutPage; page <= (at + static_cast<off_t>(size) - 1) / kCutPage; ++page)
    saved->second.insert(page);
}

// A file cut shorter since its last sync gets its old length back, whatever
// pages the cut keeps.
void FaultyFiles::PutBack(std::uint64_t id) {
  const std::string file = vault_ + "/" + std::to_string(id);
  // The kept pages as they are now, then the old data with them on it.
  std::vector<std::pair<off_t, std::string>> pages;
  // Read before the copy below, which overwrites this same file.
  if (pagesKept_) {
    const int in = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    for (const off_t page : saved_[id]) {
      if (in < 0 || !pagesKept_(page)) continue;
      std::string bytes(static_cast<size_t>(kCutPage), '\0');
      const ssize_t n = ::pread(in, bytes.data(), bytes.size(), page * kCutPage);
      // A page past the present end, after a truncation, has nothing to keep.
      if (n <= 0) continue;
      // A partial last page keeps its real length, so writing it back does not pad the file.
      bytes.resize(static_cast<size_t>(n));
      pages.emplace_back(page * kCutPage, std::move(bytes));
    }
    if (in >= 0) ::close(in);
  }
  CopyData(file + ".data", file);
  if (pages.empty()) return;
  // With two old pages and 100 bytes kept in page 3, the write lands at 12288: the file grows to
  // 12388 bytes and page 2 becomes a gap of zeros.
  const int out = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
  for (const auto& [at, bytes] : pages)
    if (out < 0 || ::pwrite(out, bytes.data(), bytes.size(), at) != static_cast<ssize_t>(bytes.size())) break;
  if (out >= 0) ::close(out);
}

void FaultyFiles::Changed(const std::string& path, std::uint64_t id, const std::string& gone) {
  std::string name;
  Folder* folder = Watched(path, name);
  if (folder == nullptr) return;
  // The real call must already have succeeded, so that `path` names the file to link. For a
  // removal the id is 0 and `Keep` does nothing.
  Keep(id, path);
  folder->pending.push_back({name, id, gone});
}

void FaultyFiles::SyncFolderNames(const std::string& path) {
  Folder& folder = folders_[path];
  // The names are read afresh instead of applying `pending`, so files put there by other means
  // count too.
  folder.durable.clear();
  folder.pending.clear();
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string file = path + "/" + entry->d_name;
    const std::uint64_t id = IdAt(file);
    if (id == 0) continue;
    Keep(id, file);
    folder.durable[entry->d_name] = id;
  }
  ::closedir(dir);
}

void FaultyFiles::Cut() {
  for (auto& [path, folder] : folders_) {
    std::map<std::string, std::uint64_t> names = folder.durable;
    // With durable {a: 7} and pending "b is 7, a gone" then "c is 9", keeping one change gives {b:
    // 7} and keeping two gives {b: 7, c: 9}.
    for (size_t k = 0; k < folder.pending.size() && k < keptNames_; ++k) {
      const NameChange& change = folder.pending[k];
      if (!change.gone.empty()) names.erase(change.gone);
      if (change.id == 0) {
        names.erase(change.name);
      } else {
        names[change.name] = change.id;
      }
    }
    // Names are gathered first, so the folder does not change while it is being read.
    std::vector<std::string> present;
    if (DIR* dir = ::opendir(path.c_str())) {
      while (const dirent* entry = ::readdir(dir))
        if (IdAt(path + "/" + entry->d_name) != 0) present.emplace_back(entry->d_name);
      ::closedir(dir);
    }
    // The vault's links hold the data while the folder is emptied, then give the surviving names
    // back to the same inodes.
    for (const std::string& name : present) ::unlink((path + "/" + name).c_str());
    for (const auto& [name, id] : names)
      ::link((vault_ + "/" + std::to_string(id)).c_str(), (path + "/" + name).c_str());
  }
  // Data is restored through the vault's name, so it shows under the names just linked.
  for (const auto& entry : saved_) PutBack(entry.first);
}

int FaultyFiles::Open(const std::string& path, int flags, mode_t mode) {
  if (Straight()) {
    const int fd = real_->Open(path, flags, mode);
    std::lock_guard lock(mutex_);
    // Recorded even while nothing is set, so that a later `Watch` can pick the descriptor up.
    if (fd >= 0) opened_[fd] = path;
    return fd;
  }
  std::lock_guard lock(mutex_);
  if (!Admit(FileCall::Open, path)) return -1;
  std::string name;
  const bool watched = Watched(path, name) != nullptr;
  // Taken before the open, as afterwards a file just created looks like one that was there.
  const std::uint64_t before = watched ? IdAt(path) : 0;
  // Data cut short by the open itself is data written.
  if (before != 0 && (flags & O_TRUNC) != 0) {
    Keep(before, path);
    SaveData(before, false);
  }
  const int fd = real_->Open(path, flags, mode);
  if (fd >= 0) opened_[fd] = path;
  if (fd < 0 || !watched) return fd;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return fd;
  // `Changed` goes first because it makes the vault link that `SaveData` requires. The empty copy
  // means that a cut before the first sync leaves the file empty.
  if (before == 0) {
    Changed(path, st.st_ino);
    SaveData(st.st_ino, true);
  }
  Keep(st.st_ino, path);
  open_[fd] = st.st_ino;
  return fd;
}

ssize_t FaultyFiles::Write(int fd, const void* data, size_t size) {
  if (Straight()) return real_->Write(fd, data, size);
  std::lock_guard lock(mutex_);
  // Calls by descriptor hand the fault an empty path, so it can tell them apart by kind but not by
  // file.
  if (!Admit(FileCall::Write, "")) return -1;
  const auto found = open_.find(fd);
  off_t at = -1;
  if (found != open_.end()) {
    SaveData(found->second, false);
    struct stat st {};
    // Found before the write, which moves the position. With O_APPEND the bytes land at the end
    // whatever the position, so the size is used.
    at = (::fcntl(fd, F_GETFL) & O_APPEND) == 0 ? ::lseek(fd, 0, SEEK_CUR) : ::fstat(fd, &st) == 0 ? st.st_size : -1;
  }
  const ssize_t written = real_->Write(fd, data, size);
  if (written > 0) Wrote(fd, at, static_cast<size_t>(written));
  return written;
}

ssize_t FaultyFiles::WriteAt(int fd, const void* data, size_t size, off_t at) {
  if (Straight()) return real_->WriteAt(fd, data, size, at);
  std::lock_guard lock(mutex_);
  if (!Admit(FileCall::WriteAt, "")) return -1;
  const auto found = open_.find(fd);
  if (found != open_.end()) SaveData(found->second, false);
  const ssize_t written = real_->WriteAt(fd, data, size, at);
  if (written > 0) Wrote(fd, at, static_cast<size_t>(written));
  return written;
}

int FaultyFiles::Truncate(int fd, off_t length) {
  if (Straight()) return real_->Truncate(fd, length);
  std::lock_guard lock(mutex_);
  if (!Admit(FileCall::Truncate, "")) return -1;
  const auto found = open_.find(fd);
  struct stat st {};
  // Also fetches the old length, which is gone once the real call is made. Going from 10 to 4
  // bytes marks the range from 4 up to 10, in page 0.
  const bool followed = found != open_.end() && ::fstat(fd, &st) == 0;
  if (followed) SaveData(found->second, false);
  const int result = real_->Truncate(fd, length);
  // The pages between the old end and the new one changed.
  if (result == 0 && followed && st.st_size != length)
    Wrote(fd, std::min(st.st_size, length), static_cast<size_t>(std::max(st.st_size, length) - std::min(st.st_size, length)));
  return result;
}

off_t FaultyFiles::Size(int fd) {
  if (Straight()) return real_->Size(fd);
  std::lock_guard lock(mutex_);
  if (!Admit(FileCall::Size, "")) return -1;
  return real_->Size(fd);
}

int FaultyFiles::Sync(int fd) {
  if (Straight()) return real_->Sync(fd);
  std::lock_guard lock(mutex_);
  if (!Admit(FileCall::Sync, "")) return -1;
  const int result = real_->Sync(fd);
  // A failed sync leaves the copy and its pages in place. A successful one drops both, so the next
  // write copies the data just synced; the file's name stays pending until its folder is synced.
  const auto found = open_.find(fd);
  if (result == 0 && found != open_.end() && saved_.erase(found->second) != 0)
    ::unlink((vault_ + "/" + std::to_string(found->second) + ".data").c_str());
  return result;
}

int FaultyFiles::Close(int fd) {
  if (Straight()) {
    {
      std::lock_guard lock(mutex_);
      // Erased before the real close: once closed, the number may go to another thread's `Open`,
      // whose new entry a later erase would remove.
      opened_.erase(fd);
    }
    return real_->Close(fd);
  }
  std::lock_guard lock(mutex_);
  // The entry in `saved_` stays, since closing a file does not sync its data.
  open_.erase(fd);
  opened_.erase(fd);
  // A close is made even after a cut: the descriptor is let go either way.
  if (!Admit(FileCall::Close, "")) {
    // The real close may change errno, and the caller must see the one `Admit` set.
    const int error = errno;
    real_->Close(fd);
    errno = error;
    return -1;
  }
  return real_->Close(fd);
}

int FaultyFiles::SyncFolder(const std::string& folder) {
  if (Straight()) return real_->SyncFolder(folder);
  std::lock_guard lock(mutex_);
  if (!Admit(FileCall::SyncFolder, folder)) return -1;
  const int result = real_->SyncFolder(folder);
  // Only names become durable; unsynced data in the folder's files can still be lost.
  if (result == 0 && folders_.count(Plain(folder)) != 0) SyncFolderNames(Plain(folder));
  return result;
}

int FaultyFiles::SyncFileSystem(const std::string& path) {
  if (Straight()) return real_->SyncFileSystem(path);
  std::lock_guard lock(mutex_);
  if (!Admit(FileCall::SyncFileSystem, path)) return -1;
  const int result = real_->SyncFileSystem(path);
  if (result != 0) return result;
  for (auto& entry : folders_) SyncFolderNames(entry.first);
  for (const auto& entry : saved_) ::unlink((vault_ + "/" + std::to_string(entry.first) + ".data").c_str());
  saved_.clear();
  return 0;
}

int FaultyFiles::Rename(const std::string& from, const std::string& to) {
  if (Straight()) return real_->Rename(from, to);
  std::lock_guard lock(mutex_);
  if (!Admit(FileCall::Rename, from)) return -1;
  // Read before the rename, after which `from` no longer names the file.
  const std::uint64_t id = folders_.empty() ? 0 : IdAt(from);
  const int result = real_->Rename(from, to);
  if (result != 0 || folders_.empty()) return result;
  std::string fromName, toName;
  const Folder* fromFolder = Watched(from, fromName);
  if (fromFolder != nullptr && fromFolder == Watched(to, toName)) {
    if (fromName != toName) Changed(to, id, fromName);
    return 0;
  }
  // `Changed` ignores an unwatched folder, so a move out of a watched one records just the
  // removal, and a move in just the new name.
  Changed(to, id);
  Changed(from, 0);
  return 0;
}

int FaultyFiles::Link(const std::string& from, const std::string& to) {
  if (Straight()) return real_->Link(from, to);
  std::lock_guard lock(mutex_);
  // The fault is given the new name here, whereas `Rename` gives it the old one.
  if (!Admit(FileCall::Link, to)) return -1;
  const int result = real_->Link(from, to);
  if (result == 0 && !folders_.empty()) Changed(to, IdAt(to));
  return result;
}

int FaultyFiles::Unlink(const std::string& path) {
  if (Straight()) return real_->Unlink(path);
  std::lock_guard lock(mutex_);
  if (!Admit(FileCall::Unlink, path)) return -1;
  const int result = real_->Unlink(path);
  // The vault's link outlives the removal, so a cut that does not keep this change can bring the
  // file back.
  if (result == 0) Changed(path, 0);
  return result;
}

}  // namespace plat
