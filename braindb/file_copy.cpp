#include "braindb/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace braindb {

bool CopyFileOver(const std::string& from, const std::string& to) {
  const std::string part = to + kPartSuffix;
  std::error_code failed;
  std::filesystem::copy_file(from, part, std::filesystem::copy_options::overwrite_existing, failed);
  // Copies of the database hold the FTP pass: owner-only.
  if (!failed && std::filesystem::file_size(part, failed) == std::filesystem::file_size(from, failed) && !failed &&
      ::chmod(part.c_str(), 0600) == 0 && std::rename(part.c_str(), to.c_str()) == 0)
    return true;
  std::remove(part.c_str());
  return false;
}

bool CopyFileNew(const std::string& from, const std::string& to) {
  const std::string part = to + kPartSuffix;
  std::error_code failed;
  std::filesystem::copy_file(from, part, std::filesystem::copy_options::overwrite_existing, failed);
  bool ok = !failed && std::filesystem::file_size(part, failed) == std::filesystem::file_size(from, failed) &&
            !failed && ::chmod(part.c_str(), 0600) == 0;
  if (ok) {
    const int fd = ::open(part.c_str(), O_RDONLY | O_CLOEXEC);
    ok = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
  }
  // A link fails when the name is taken: the name is given once, whole.
  ok = ok && ::link(part.c_str(), to.c_str()) == 0;
  std::remove(part.c_str());
  return ok;
}

}  // namespace braindb
