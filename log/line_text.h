// Texts on their way into a log line, a trace or a status text may carry what
// a peer, a page or a file sent: every control character but the tab (which
// the log's own lines use) becomes a blank, so each stays one line with no
// terminal escape of its own.
#pragma once

#include <string>
#include <string_view>

#include "common/common.h"

namespace logline {

inline std::string Plain(std::string_view text) { return common::BlankControls(text, true); }

}  // namespace logline
