// What the tests of the companion programs share: a start folder of their
// own and reading a whole file.
#pragma once

#include <string>

#include "common/common.h"
#include "testing/temp_folder.h"

namespace tooltest {

// A temporary folder (its path ends in "/"), removed with what it holds: the
// test kit's.
using TempFolder = ::TempFolder;

// The file's bytes; "" when it can't be read.
inline std::string Read(const std::string& path) {
  std::string bytes;
  common::ReadFileBytes(path, bytes);
  return bytes;
}

}  // namespace tooltest
