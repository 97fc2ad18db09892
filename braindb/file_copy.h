// Whole-file copies for the database's maintenance routines.
#pragma once

#include <string>

namespace braindb {

// A copy is written under its name with this appended until it is whole.
inline constexpr const char* kPartSuffix = ".part";

// Copies `from` to `to`, replacing `to` only by a whole copy (it is written
// beside it first and renamed into place). False when anything failed; `to`
// is then as it was.
bool CopyFileOver(const std::string& from, const std::string& to);
// Copies `from` to `to` only when no file is there: an existing `to` is never
// replaced. The copy reaches the disk before it takes the name.
bool CopyFileNew(const std::string& from, const std::string& to);

}  // namespace braindb
