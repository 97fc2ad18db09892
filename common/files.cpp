// Start-folder paths and text files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <utility>

#include "common/common.h"
#include "common/regular_file.h"

namespace common {

namespace {

std::string Normalise(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    if (c == '\\') c = '/';
    if (c == '/' && !out.empty() && out.back() == '/') continue;
    out += c;
  }
  return out;
}

}  // namespace

std::string StartPath(std::string_view startFolder, std::string_view name) {
  std::string path = Normalise(name);
  if ((!path.empty() && path[0] == '/') || path.find(':') != std::string::npos) return path;
  std::string folder = Normalise(startFolder);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return Normalise(folder + path);
}

std::string ProgramFolder() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "./";
  std::string folder = exe.parent_path().string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool FolderExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeFolder(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return FolderExists(path);
}

bool ReadFileBytes(const std::string& path, std::string& bytes) {
  return ReadBoundedFile(path, bytes, kNamedFileCap) == FileRefusal::kNone;
}

bool WriteFileBytes(const std::string& path, std::string_view bytes) {
  // Through the bounded opener: a FIFO, a device or a folder of that name is
  // refused at once, never waited on or written into.
  FileRefusal why = FileRefusal::kNone;
  const int fd = OpenRegularFile(path, O_WRONLY | O_CREAT | O_TRUNC, why);
  if (fd < 0) return false;
  bool ok = true;
  while (ok && !bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) bytes.remove_prefix(static_cast<size_t>(n));
  }
  return ::close(fd) == 0 && ok;
}

namespace {

// CR, LF or CR LF end a line; the text after the last end is a line of its
// own unless `keepLast` is false.
void SplitLines(std::string_view bytes, std::vector<std::string>& lines, bool keepLast) {
  lines.clear();
  std::string line;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c != '\r' && c != '\n') {
      line += c;
      continue;
    }
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    lines.push_back(std::move(line));
    line.clear();
  }
  if (keepLast && !line.empty()) lines.push_back(std::move(line));
}

}  // namespace

bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
  return ReadNamedLines(path, lines) == FileRefusal::kNone;
}

FileRefusal ReadNamedLines(const std::string& path, std::vector<std::string>& lines, std::uint64_t cap) {
  lines.clear();
  std::string bytes;
  const FileRefusal why = ReadBoundedFile(path, bytes, cap);
  if (why == FileRefusal::kNone) SplitLines(bytes, lines, true);
  return why;
}

int OpenRegularFile(const std::string& path, int flags, FileRefusal& why, std::int64_t* size, int createMode) {
  // Opened without waiting, so that a FIFO with no writer (or no reader)
  // does not hold us; what is not a regular file is refused once open.
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, static_cast<mode_t>(createMode));
  if (fd < 0) {
    why = errno == ENXIO ? FileRefusal::kNotRegular : FileRefusal::kCannotOpen;
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    why = FileRefusal::kNotRegular;
    return -1;
  }
  const int fl = ::fcntl(fd, F_GETFL);
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  if (size) *size = st.st_size;
  why = FileRefusal::kNone;
  return fd;
}

int OpenRegularFile(const std::string& path, std::int64_t* size) {
  FileRefusal why = FileRefusal::kNone;
  return OpenRegularFile(path, O_RDONLY, why, size);
}

std::FILE* OpenRegularStream(const std::string& path) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) ::close(fd);
  return f;
}

FileRefusal ReadBoundedFile(const std::string& path, std::string& bytes, std::uint64_t cap) {
  bytes.clear();
  FileRefusal why = FileRefusal::kNone;
  std::int64_t size = 0;
  const int fd = OpenRegularFile(path, O_RDONLY, why, &size);
  if (fd < 0) return why;
  if (static_cast<std::uint64_t>(size) > cap) {
    ::close(fd);
    return FileRefusal::kTooLarge;
  }
  // The file is read as far as it was at the open: one that another program
  // keeps appending to is not followed.
  bytes.resize(static_cast<size_t>(size));
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) why = FileRefusal::kReadError;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (why != FileRefusal::kNone) {
    bytes.clear();
    return why;
  }
  bytes.resize(got);
  return FileRefusal::kNone;
}

std::string RefusalLine(const std::string& path, FileRefusal why, std::uint64_t cap) {
  switch (why) {
    case FileRefusal::kNone: return {};
    case FileRefusal::kCannotOpen: return "File refused (can't be opened): " + path;
    case FileRefusal::kNotRegular: return "File refused (not a regular file): " + path;
    case FileRefusal::kTooLarge: return "File refused (larger than " + std::to_string(cap) + " bytes): " + path;
    case FileRefusal::kReadError: return "File refused (read error): " + path;
  }
  return {};
}

bool ReadRegularFileLines(const std::string& path, std::vector<std::string>& lines, size_t cap) {
  lines.clear();
  std::int64_t size = 0;
  const int fd = OpenRegularFile(path, &size);
  if (fd < 0) return false;
  // The buffer is sized by the file, not by the cap: a cap of 64 MB zeroed
  // for every small file read cost most of a second. A file that grows
  // while it is read is read on, up to the cap.
  const std::uint64_t sized = static_cast<std::uint64_t>(std::max<std::int64_t>(size, 0)) + 1;
  std::string bytes(static_cast<size_t>(std::min<std::uint64_t>(sized, cap)), '\0');
  size_t got = 0;
  bool ok = true;
  while (got < cap) {
    if (got == bytes.size()) bytes.resize(std::min(cap, bytes.size() * 2 + 4096));
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (!ok) return false;
  bytes.resize(got);
  SplitLines(bytes, lines, got < cap);
  return true;
}

bool WriteLines(const std::string& path, const std::vector<std::string>& lines,
                std::string_view mode) {
  TextFile file(path, mode);
  if (!file.IsOpen()) return false;
  bool ok = true;
  for (const auto& line : lines) ok = file.WriteLine(line) && ok;
  return file.Close() && ok;
}

// ---- ReadBudget --------------------------------------------------------------

ReadBudget::ReadBudget(std::uint64_t bytes, std::int64_t ms, std::function<std::int64_t()> now)
    : bytes_(bytes), ms_(ms), now_(std::move(now)), start_(now_ ? now_() : 0) {}

bool ReadBudget::Check() {
  if (hit_ == Bound::kNone && ms_ >= 0 && now_ && now_() - start_ >= ms_) hit_ = Bound::kTime;
  return hit_ == Bound::kNone;
}

bool ReadBudget::Fits(std::uint64_t size) {
  if (!Check()) return false;
  if (read_ <= bytes_ && size <= bytes_ - read_) return true;
  hit_ = Bound::kBytes;
  return false;
}

std::uint64_t ReadBudget::Allow(std::uint64_t want) {
  if (!Check()) return 0;
  const std::uint64_t left = read_ >= bytes_ ? 0 : bytes_ - read_;
  if (want > 0 && left == 0) hit_ = Bound::kBytes;
  return std::min(want, left);
}

// ---- TextFile ----------------------------------------------------------------

bool TextFile::Open(const std::string& path, std::string_view mode) {
  Close();
  std::string m;
  for (char c : mode) m += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  int flags = 0;
  const char* how = nullptr;
  if (m == "r") flags = O_RDONLY, how = "rb";
  if (m == "w") flags = O_WRONLY | O_CREAT | O_TRUNC, how = "wb";
  int createMode = 0666;
  if (m == "a") flags = O_RDWR | O_CREAT | O_APPEND, how = "a+b";
  if (m == "a owner") flags = O_RDWR | O_CREAT | O_APPEND, how = "a+b", createMode = 0600;
  if (m == "r+") flags = O_RDWR, how = "r+b";
  if (m == "rewrite") flags = O_RDWR | O_CREAT, how = "r+b";
  writing_ = false;
  failed_ = false;
  cutAtClose_ = m == "rewrite";
  if (!how) return false;
  FileRefusal why = FileRefusal::kNone;
  std::int64_t size = 0;
  const int fd = OpenRegularFile(path, flags, why, &size, createMode);
  if (fd < 0) return false;
  // An owner's file that was made before, or by another program, becomes
  // the owner's alone too; one that can't be made so is not written.
  if (createMode == 0600 && ::fchmod(fd, 0600) != 0) {
    ::close(fd);
    return false;
  }
  // A file read here is read by lines, each kept whole up to kLineCap: one
  // far past the cap for its use is not read at all.
  if ((flags & O_ACCMODE) == O_RDONLY && static_cast<std::uint64_t>(size) > kReadCap) {
    ::close(fd);
    return false;
  }
  file_ = ::fdopen(fd, how);
  if (!file_) ::close(fd);
  // Reading ends where the file ended at the open, with what is written
  // here added: a file another program keeps appending to is not followed.
  readLeft_ = static_cast<std::uint64_t>(std::max<std::int64_t>(size, 0));
  return file_ != nullptr;
}

int TextFile::Get() {
  if (readLeft_ == 0) return EOF;
  const int c = std::fgetc(file_);
  if (c != EOF) --readLeft_;
  return c;
}

void TextFile::Unget(int c) {
  if (std::ungetc(c, file_) != EOF) ++readLeft_;
}

bool TextFile::Close() {
  if (!file_) return false;
  if (cutAtClose_) {
    // What was written replaces the whole of the old text; a text not
    // written whole leaves the file empty rather than cut anywhere.
    const long written = std::fflush(file_) == 0 && !failed_ ? std::ftell(file_) : -1;
    struct stat st {};
    if (written < 0) failed_ = true;
    if (::fstat(::fileno(file_), &st) != 0 ||
        (st.st_size > std::max(written, 0L) && ::ftruncate(::fileno(file_), std::max(written, 0L)) != 0))
      failed_ = true;
  }
  const bool ok = std::fclose(file_) == 0 && !failed_;
  file_ = nullptr;
  failed_ = false;
  cutAtClose_ = false;
  return ok;
}

// A stream that switches between reading and writing must be positioned first.
void TextFile::Turn(bool write) {
  // Turning from writing to reading flushes what was written.
  if (writing_ != write && std::fseek(file_, 0, SEEK_CUR) != 0 && writing_) failed_ = true;
  writing_ = write;
}

bool TextFile::ReadLine(std::string& line) {
  line.clear();
  if (!file_) return false;
  Turn(false);
  int c = Get();
  if (c == EOF) return false;
  while (c != EOF && c != '\r' && c != '\n') {
    if (line.size() < kLineCap) line += static_cast<char>(c);
    c = Get();
  }
  if (c == '\r') {
    int next = Get();
    if (next != '\n' && next != EOF) Unget(next);
  }
  return true;
}

bool TextFile::AtEnd() {
  if (!file_) return true;
  Turn(false);
  int c = Get();
  if (c == EOF) return true;
  Unget(c);
  return false;
}

bool TextFile::Write(std::string_view text) {
  if (!file_) return false;
  Turn(true);
  const bool ok = std::fwrite(text.data(), 1, text.size(), file_) == text.size();
  failed_ = failed_ || !ok;
  readLeft_ += text.size();
  return ok;
}

bool TextFile::WriteLine(std::string_view line) {
  return Write(line) && Write("\r\n");
}

}  // namespace common
