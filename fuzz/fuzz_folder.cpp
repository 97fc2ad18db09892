#include "fuzz/fuzz_folder.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "common/common.h"

namespace fuzzkit {

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kWatched = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_DELETE_SELF |
                                   IN_MOVE_SELF | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;
// Events on the skipped file that its own open descriptor does not make.
constexpr std::uint32_t kForeign = IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

constexpr size_t kBlock = 4096;
constexpr std::array<char, kBlock> kZero{};

}  // namespace

void Fail(const std::string& what) {
  fprintf(stderr, "fuzz bench: %s: %s\n", what.c_str(), std::strerror(errno));
  std::abort();
}

std::string Slurp(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) Fail("can't read " + path);
  std::string bytes(static_cast<size_t>(st.st_size), '\0');
  for (size_t at = 0; at < bytes.size();) {
    const ssize_t got = ::pread(fd, bytes.data() + at, bytes.size() - at, static_cast<off_t>(at));
    if (got <= 0) Fail("can't read " + path);
    at += static_cast<size_t>(got);
  }
  ::close(fd);
  return bytes;
}

// Writes the file anew: its length, and only the blocks that are not all
// zero (a database file is mostly holes).
void WriteSparse(const std::string& path, const std::string& bytes, unsigned mode) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) Fail("can't write " + path);
  for (size_t at = 0; at < bytes.size(); at += kBlock) {
    const size_t n = std::min(kBlock, bytes.size() - at);
    if (std::memcmp(bytes.data() + at, kZero.data(), n) == 0) continue;
    if (::pwrite(fd, bytes.data() + at, n, static_cast<off_t>(at)) != static_cast<ssize_t>(n)) Fail("can't write " + path);
  }
  if (::close(fd) != 0) Fail("can't write " + path);
}


// ---- FolderSnapshot ---------------------------------------------------------------

FolderSnapshot::FolderSnapshot(std::string root, std::string skip) : root_(std::move(root)), skip_(std::move(skip)) {
  if (!root_.empty() && root_.back() == '/') root_.pop_back();
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root_)) {
    const std::string rel = fs::relative(e.path(), root_).string();
    if (e.is_directory()) {
      folders_.insert(rel);
    } else if (rel != skip_) {
      if (!e.is_regular_file()) Fail("not a file or folder: " + rel);
      files_[rel] = File{Slurp(e.path()), static_cast<unsigned>(e.status().permissions())};
    }
  }
  inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotify_ < 0) Fail("inotify");
  Watch();
}

FolderSnapshot::~FolderSnapshot() {
  if (inotify_ >= 0) ::close(inotify_);
}

void FolderSnapshot::Watch() {
  watched_.clear();
  for (const std::string& rel : folders_) {
    const std::string path = root_ + "/" + rel;
    const int wd = inotify_add_watch(inotify_, path.c_str(), kWatched);
    if (wd < 0) Fail("can't watch " + path);
    watched_[wd] = rel + "/";
  }
  const int wd = inotify_add_watch(inotify_, root_.c_str(), kWatched);
  if (wd < 0) Fail("can't watch " + root_);
  watched_[wd] = "";
}

void FolderSnapshot::Read() {
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(inotify_, buffer, sizeof buffer);
    if (got <= 0) return;
    for (ssize_t at = 0; at < got;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      const auto folder = watched_.find(e->wd);
      const std::string rel = folder == watched_.end() || e->len == 0 ? "" : folder->second + e->name;
      if (!skip_.empty() && rel == skip_) {
        if ((e->mask & kForeign) != 0) skipTouched_ = true;
      } else {
        changed_ = true;
      }
    }
  }
}

void FolderSnapshot::Drain() {
  Read();
  changed_ = false;
  skipTouched_ = false;
}

bool FolderSnapshot::SkippedFileTouched() {
  Read();
  const bool touched = skipTouched_;
  skipTouched_ = false;
  return touched;
}

bool FolderSnapshot::Holds() const {
  std::set<std::string> folders;
  std::map<std::string, File> files;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root_)) {
    const std::string rel = fs::relative(e.path(), root_).string();
    if (e.is_directory()) {
      folders.insert(rel);
    } else if (rel != skip_) {
      if (!e.is_regular_file()) return false;
      files[rel] = File{Slurp(e.path()), static_cast<unsigned>(e.status().permissions())};
    }
  }
  if (folders != folders_ || files.size() != files_.size()) return false;
  for (const auto& [rel, file] : files_) {
    const auto now = files.find(rel);
    if (now == files.end() || now->second.bytes != file.bytes || now->second.mode != file.mode) return false;
  }
  return true;
}

void FolderSnapshot::Restore() {
  Read();
  if (!changed_) return;
  // What the input made: away. Then every folder and file as it was.
  std::vector<fs::path> extra;
  for (auto it = fs::recursive_directory_iterator(root_); it != fs::recursive_directory_iterator(); ++it) {
    const std::string rel = fs::relative(it->path(), root_).string();
    const bool folder = it->is_directory() && !it->is_symlink();
    if (folder ? folders_.count(rel) == 0 : (rel != skip_ && files_.count(rel) == 0)) {
      extra.push_back(it->path());
      if (folder) it.disable_recursion_pending();
    }
  }
  for (const fs::path& p : extra) fs::remove_all(p);
  for (const std::string& rel : folders_) {
    const fs::path path = root_ + "/" + rel;
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(path, ec))) {
      fs::remove(path, ec);
      fs::create_directories(path);
    }
  }
  for (const auto& [rel, file] : files_) {
    const std::string path = root_ + "/" + rel;
    std::string now;
    struct stat st {};
    const bool same = ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                      (st.st_mode & 07777) == file.mode && static_cast<size_t>(st.st_size) == file.bytes.size() &&
                      common::ReadFileBytes(path, now) && now == file.bytes;
    if (same) continue;
    std::error_code ec;
    if (!S_ISREG(st.st_mode)) fs::remove_all(path, ec);
    WriteSparse(path, file.bytes, file.mode);
    ::chmod(path.c_str(), file.mode);
  }
  Watch();
  Drain();
}

}  // namespace fuzzkit
