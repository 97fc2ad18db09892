// Whether a text shows anything once it is on screen.
#pragma once

#include <string>
#include <string_view>

#include "common/common.h"

namespace common {

// True when the text shows nothing: once its control characters are blanks
// (as BlankControls makes them for display), it holds only blanks and
// no-break spaces.
inline bool ShowsNothing(std::string_view text) {
  return BlankControls(text).find_first_not_of(std::string_view(" \xA0", 2)) == std::string::npos;
}

}  // namespace common
