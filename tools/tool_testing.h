// What the tests of the companion programs share: a start folder of their
// own and reading a whole file.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "common/common.h"

namespace tooltest {

// A temporary folder (its path ends in "/"), removed with what it holds.
struct TempFolder {
  explicit TempFolder(const std::string& name = "tool") {
    std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
    path = std::string(::mkdtemp(pattern.data())) + "/";
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string path;
};

// The file's bytes; "" when it can't be read.
inline std::string Read(const std::string& path) {
  std::string bytes;
  common::ReadFileBytes(path, bytes);
  return bytes;
}

}  // namespace tooltest
