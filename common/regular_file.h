// Opening a file named by a cell, a tag, a keyword, a peer or a typed line:
// only a regular file is opened, the open never waits (a FIFO with no writer
// would hold us, a device would never end), and a whole read is capped.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace common {

// The most a whole read of a named file takes, unless its use says less.
inline constexpr std::uint64_t kNamedFileCap = 64ull << 20;

// What one use of named files may read: at most `bytes` bytes, for at most
// `ms` milliseconds of the clock `now` reads (the platform's, so a test can
// drive it). Readers spend from it as they read and stop once it is spent;
// the user of the files says so. A budget made without bounds never ends.
class ReadBudget {
 public:
  enum class Bound { kNone, kBytes, kTime };

  ReadBudget() = default;
  ReadBudget(std::uint64_t bytes, std::int64_t ms, std::function<std::int64_t()> now);

  // How much of `want` bytes a reader may read now, after a look at the
  // clock: 0 once spent; a reader that wants more than is left reaches the
  // byte bound. The reader counts what it got with Count.
  std::uint64_t Allow(std::uint64_t want);
  void Count(std::uint64_t n) { read_ += std::min(n, UINT64_MAX - read_); }
  // Only looks at the clock (for work between reads); false once spent.
  bool Check();
  // For a file of no use unless read whole: false, the byte bound reached,
  // when `size` bytes more would pass it; false too once spent.
  bool Fits(std::uint64_t size);
  bool Spent() const { return hit_ != Bound::kNone; }
  Bound Hit() const { return hit_; }
  std::uint64_t Bytes() const { return bytes_; }
  std::int64_t Ms() const { return ms_; }

 private:
  std::uint64_t bytes_ = UINT64_MAX;
  std::int64_t ms_ = -1;
  std::function<std::int64_t()> now_;
  std::int64_t start_ = 0;
  std::uint64_t read_ = 0;
  Bound hit_ = Bound::kNone;
};

// Why a named file was not read.
enum class FileRefusal { kNone, kCannotOpen, kNotRegular, kTooLarge, kReadError };

// A descriptor open for reading, or -1 for a device, a FIFO, a folder or a
// file that can't be opened. `size` (when given) gets the file's size. The
// caller closes the descriptor.
int OpenRegularFile(const std::string& path, std::int64_t* size = nullptr);
// The same with the flags of open(2) (O_WRONLY | O_CREAT | O_APPEND, ...);
// `why` says why it gave -1. O_NONBLOCK is added for the open and taken off
// after it. A file it makes gets createMode (less the umask).
int OpenRegularFile(const std::string& path, int flags, FileRefusal& why, std::int64_t* size = nullptr,
                    int createMode = 0666);

// A stream of a regular file opened for reading ("rb"), or null.
std::FILE* OpenRegularStream(const std::string& path);

// Reads a whole regular file of at most `cap` bytes into `bytes` (left empty
// when refused). What is read is the file as far as it was at the open: a
// file another program keeps appending to is not followed past that.
FileRefusal ReadBoundedFile(const std::string& path, std::string& bytes, std::uint64_t cap = kNamedFileCap);

// The lines of a whole regular file of at most `cap` bytes (CR, LF or CR LF
// end a line), none when refused; read as ReadBoundedFile reads.
FileRefusal ReadNamedLines(const std::string& path, std::vector<std::string>& lines,
                           std::uint64_t cap = kNamedFileCap);

// The line that says why the file was refused, "" for kNone:
// "File refused (not a regular file): PATH".
std::string RefusalLine(const std::string& path, FileRefusal why, std::uint64_t cap = kNamedFileCap);

}  // namespace common
