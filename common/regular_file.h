// Opening a file named by a cell or by outside input: only a regular file
// is read, and the open never waits (a FIFO with no writer would hold us).
#pragma once

#include <cstdint>
#include <string>

namespace common {

// A descriptor open for reading, or -1 for a device, a FIFO, a folder or a
// file that can't be opened. `size` (when given) gets the file's size. The
// caller closes the descriptor.
int OpenRegularFile(const std::string& path, std::int64_t* size = nullptr);

}  // namespace common
