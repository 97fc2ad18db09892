// A page's markup made safe for the toolkit's own HTML layout: its time and
// its stack grow with the depth of nesting (tables most: each level of
// nested tables lays its cells out again), so nesting past a small depth is
// flattened, and what comes out is balanced markup whose depth is known.
#pragma once

#include <string>
#include <string_view>

namespace plat::qt {

// The deepest nesting of elements kept, and of tables among them.
inline constexpr int kPageDepth = 24;
inline constexpr int kPageTableDepth = 4;

struct CleanPage {
  std::string html;
  bool flattened = false;  // some nesting was past the depths above
};

// The page's markup with comments, scripts and declarations left out, every
// element closed, attributes quoted, and the tags of elements past the
// depths above dropped (their text kept, a line break for a block).
CleanPage CleanMarkup(std::string_view page);

}  // namespace plat::qt
