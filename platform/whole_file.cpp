#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>

namespace plat {

namespace {

// A new file gets the permissions an ordinary create would give it; a
// replaced file keeps its own.
mode_t ModeFor(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Opens the file and makes its data reach the disk.
bool SyncPath(FileSystem& files, const std::string& path) {
  const int fd = files.Open(path, O_RDONLY, 0);
  if (fd < 0) return false;
  const bool ok = files.Sync(fd) == 0;
  return files.Close(fd) == 0 && ok;
}

// Only a file is replaced: a device, a FIFO or a folder of that name (a name
// from outside input), or a link to one, is left alone.
bool Replaceable(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode);
}

}  // namespace

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

FileReplacer::FileReplacer() : own_(MakeRealFileSystem()), files_(own_.get()) {}

bool FileReplacer::Begin(const std::string& path) { return Begin(path, ModeFor(path)); }

bool FileReplacer::Begin(const std::string& path, mode_t mode) {
  Abandon();
  if (!Replaceable(path)) return false;
  // A name of its own beside the target: the process and a count.
  const std::string base = path + "." + std::to_string(::getpid()) + ".";
  for (int k = 0; k < 1000 && fd_ < 0; ++k) {
    temp_ = base + std::to_string(k);
    fd_ = files_->Open(temp_, O_WRONLY | O_CREAT | O_EXCL, mode);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    temp_.clear();
    return false;
  }
  target_ = path;
  ok_ = true;
  return true;
}

bool FileReplacer::Begin(const std::string& path, mode_t mode, const std::string& workPath) {
  Abandon();
  if (!Replaceable(path) || !Replaceable(workPath)) return false;
  if (files_->Unlink(workPath) != 0 && errno != ENOENT) return false;
  fd_ = files_->Open(workPath, O_WRONLY | O_CREAT | O_EXCL, mode);
  if (fd_ < 0) return false;
  temp_ = workPath;
  target_ = path;
  ok_ = true;
  return true;
}

bool FileReplacer::Write(std::string_view bytes) {
  if (fd_ < 0 || !ok_) return false;
  return ok_ = WriteAll(*files_, fd_, bytes.data(), bytes.size());
}

bool FileReplacer::Commit() { return Commit(true); }

bool FileReplacer::Close(bool durable) {
  bool ok = ok_ && (!durable || files_->Sync(fd_) == 0);
  ok = files_->Close(fd_) == 0 && ok;
  fd_ = -1;
  return ok;
}

bool FileReplacer::Commit(bool durable) {
  // The rename itself reaches the disk with its folder; when that fails the
  // new file is in place but may be lost to a power cut: not a success.
  return Rename(durable) && (!durable || SyncFolderOf(*files_, target_));
}

bool FileReplacer::Rename(bool durable) {
  if (fd_ < 0) return false;
  if (!Close(durable) || files_->Rename(temp_, target_) != 0) {
    Abandon();
    return false;
  }
  temp_.clear();
  return true;
}

bool FileReplacer::CloseLeavingTheWork() {
  if (fd_ < 0) return false;
  if (!Close(false)) {
    Abandon();
    return false;
  }
  temp_.clear();
  return true;
}

bool FileReplacer::CommitNew() {
  if (fd_ < 0) return false;
  // A link fails when the name is taken: the name is given once, whole.
  const bool linked = Close(true) && files_->Link(temp_, target_) == 0;
  Abandon();
  return linked && SyncFolderOf(*files_, target_);
}

void FileReplacer::Abandon() {
  if (fd_ >= 0) files_->Close(fd_);
  fd_ = -1;
  if (!temp_.empty()) files_->Unlink(temp_);
  temp_.clear();
  ok_ = false;
}

bool IsLeftReplacementWork(std::string_view name) {
  // The count and the process, read back from the end.
  auto digits = [&name](size_t most) -> std::string_view {
    size_t n = 0;
    while (n < name.size() && n <= most && name[name.size() - 1 - n] >= '0' && name[name.size() - 1 - n] <= '9') ++n;
    if (n == 0 || n > most || n == name.size() || name[name.size() - 1 - n] != '.') return {};
    const std::string_view found = name.substr(name.size() - n);
    name.remove_suffix(n + 1);
    return found;
  };
  if (digits(3).empty()) return false;
  const std::string_view process = digits(9);
  if (process.empty() || name.empty()) return false;
  const pid_t pid = static_cast<pid_t>(std::stol(std::string(process)));
  // A running process of that number (this one among them) may be writing it.
  return pid <= 0 || (::kill(pid, 0) != 0 && errno == ESRCH);
}

bool ReplaceFile(const std::string& path, std::string_view bytes) {
  FileReplacer out;
  return out.Begin(path) && out.Write(bytes) && out.Commit();
}

bool ReplaceFileWith(FileSystem& files, const std::string& path, std::string_view bytes, mode_t mode) {
  FileReplacer out(files);
  return out.Begin(path, mode) && out.Write(bytes) && out.Commit();
}

bool PutInPlace(FileSystem& files, const std::string& workPath, const std::string& path) {
  if (!SyncPath(files, workPath)) return false;
  if (files.Rename(workPath, path) != 0) return false;
  return SyncFolderOf(files, path);
}

bool SyncFolderOf(FileSystem& files, const std::string& path) { return files.SyncFolder(FolderOf(path)) == 0; }

bool RemoveDurably(FileSystem& files, const std::string& path) {
  if (files.Unlink(path) != 0 && errno != ENOENT) return false;
  return SyncFolderOf(files, path);
}

}  // namespace plat
