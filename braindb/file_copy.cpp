#include "braindb/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/file_system.h"

namespace braindb {

namespace {
constexpr size_t kCopyPiece = size_t{1} << 20;
}  // namespace

bool CopyFileOver(plat::FileSystem& files, const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st {};
  // Copies of the database hold the FTP pass: owner-only.
  plat::FileReplacer out(files);
  bool ok = ::fstat(in, &st) == 0 && S_ISREG(st.st_mode) && out.Begin(to, 0600);
  std::vector<char> piece(ok ? kCopyPiece : 0);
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
  // A source that changed size meanwhile was not copied whole.
  return ok && copied == st.st_size && out.Commit();
}

bool CopyFileNew(plat::FileSystem& files, const std::string& from, const std::string& to) {
  const std::string part = to + ".part";
  bool ok = CopyFileOver(files, from, part);
  // A link fails when the name is taken: the name is given once, whole.
  ok = ok && files.Link(part, to) == 0;
  files.Unlink(part);
  return ok && plat::SyncFolderOf(files, to);
}

}  // namespace braindb
