#include "braindb/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "platform/whole_file.h"

namespace braindb {

namespace {

constexpr size_t kCopyPiece = size_t{1} << 20;

// Writes the file `from` into `out`; false when it can't be read whole (a
// source that changed size meanwhile was not copied whole).
bool CopyInto(const std::string& from, plat::FileReplacer& out) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st {};
  bool ok = ::fstat(in, &st) == 0 && S_ISREG(st.st_mode);
  // A piece as large as the file (and one byte to see its end), up to 1 MiB.
  std::vector<char> piece(ok ? static_cast<size_t>(std::min<std::uint64_t>(
                                   kCopyPiece, static_cast<std::uint64_t>(std::max<off_t>(st.st_size, 0)) + 1))
                             : 0);
  std::int64_t copied = 0;
  while (ok) {
    const ssize_t n = ::read(in, piece.data(), piece.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    ok = out.Write({piece.data(), static_cast<size_t>(n)});
    copied += n;
  }
  ::close(in);
  return ok && copied == st.st_size;
}

}  // namespace

// Copies of the database hold the FTP pass: owner-only.
bool CopyFileOver(plat::FileSystem& files, const std::string& from, const std::string& to) {
  plat::FileReplacer out(files);
  return out.Begin(to, 0600, WorkNameOf(to)) && CopyInto(from, out) && out.Commit();
}

bool CopyToWork(plat::FileSystem& files, const std::string& from, const std::string& to) {
  plat::FileReplacer out(files);
  return out.Begin(to, 0600, WorkNameOf(to)) && CopyInto(from, out) && out.CloseLeavingTheWork();
}

bool CopyFileNew(plat::FileSystem& files, const std::string& from, const std::string& to) {
  plat::FileReplacer out(files);
  return out.Begin(to, 0600, WorkNameOf(to)) && CopyInto(from, out) && out.CommitNew();
}

}  // namespace braindb
