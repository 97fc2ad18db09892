// Opening a file named by a cell, a tag, a keyword, a peer or a typed line:
// only a regular file is opened, the open never waits (a FIFO with no writer
// would hold us, a device would never end), and a whole read is capped.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace common {

// The most a whole read of a named file takes, unless its use says less.
inline constexpr std::uint64_t kNamedFileCap = 64ull << 20;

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
