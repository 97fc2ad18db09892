// Replacing a file whole: what was learned or told is never left half
// written. The new content goes into a work file beside the old one
// ("<name>.new"); every write and the close are checked, the work file is
// synced and renamed over the old one, and the folder is synced so that the
// rename itself lasts. On any failure the old file stays byte for byte as it
// was, the work file is removed and false comes back.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace common {

bool ReplaceFileWith(const std::string& path, std::string_view bytes, mode_t mode = 0600);

}  // namespace common
