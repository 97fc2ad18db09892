#include "braindb/file_copy.h"

#include <cstdio>
#include <filesystem>

namespace braindb {

bool CopyFileOver(const std::string& from, const std::string& to) {
  const std::string part = to + ".part";
  std::error_code failed;
  std::filesystem::copy_file(from, part, std::filesystem::copy_options::overwrite_existing, failed);
  if (!failed && std::rename(part.c_str(), to.c_str()) == 0) return true;
  std::remove(part.c_str());
  return false;
}

}  // namespace braindb
