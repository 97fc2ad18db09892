// Start-folder paths and text files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>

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
  bytes.clear();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

bool WriteFileBytes(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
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
  lines.clear();
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) return false;
  SplitLines(bytes, lines, true);
  return true;
}

int OpenRegularFile(const std::string& path, std::int64_t* size) {
  // Opened without waiting, so that a FIFO with no writer does not hold us.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  if (size) *size = st.st_size;
  return fd;
}

bool ReadRegularFileLines(const std::string& path, std::vector<std::string>& lines, size_t cap) {
  lines.clear();
  const int fd = OpenRegularFile(path);
  if (fd < 0) return false;
  std::string bytes(cap, '\0');
  size_t got = 0;
  bool ok = true;
  while (got < cap) {
    const ssize_t n = ::read(fd, bytes.data() + got, cap - got);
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

// ---- TextFile ----------------------------------------------------------------

bool TextFile::Open(const std::string& path, std::string_view mode) {
  Close();
  std::string m;
  for (char c : mode) m += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const char* how = m == "r" ? "rb" : m == "w" ? "wb" : m == "a" ? "a+b" : m == "r+" ? "r+b" : nullptr;
  if (!how) return false;
  file_ = std::fopen(path.c_str(), how);
  writing_ = false;
  return file_ != nullptr;
}

bool TextFile::Close() {
  const bool ok = file_ != nullptr && std::fclose(file_) == 0;
  file_ = nullptr;
  return ok;
}

// A stream that switches between reading and writing must be positioned first.
void TextFile::Turn(bool write) {
  if (writing_ != write) std::fseek(file_, 0, SEEK_CUR);
  writing_ = write;
}

bool TextFile::ReadLine(std::string& line) {
  line.clear();
  if (!file_) return false;
  Turn(false);
  int c = std::fgetc(file_);
  if (c == EOF) return false;
  while (c != EOF && c != '\r' && c != '\n') {
    line += static_cast<char>(c);
    c = std::fgetc(file_);
  }
  if (c == '\r') {
    int next = std::fgetc(file_);
    if (next != '\n' && next != EOF) std::ungetc(next, file_);
  }
  return true;
}

bool TextFile::AtEnd() {
  if (!file_) return true;
  Turn(false);
  int c = std::fgetc(file_);
  if (c == EOF) return true;
  std::ungetc(c, file_);
  return false;
}

bool TextFile::Write(std::string_view text) {
  if (!file_) return false;
  Turn(true);
  return std::fwrite(text.data(), 1, text.size(), file_) == text.size();
}

bool TextFile::WriteLine(std::string_view line) {
  return Write(line) && Write("\r\n");
}

}  // namespace common
