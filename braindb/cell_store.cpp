// The Brain Database file behind a read-only shared map, with the index of
// field 6.
#include "braindb/cell_store.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

using namespace cellfmt;

namespace {

// The map covers every byte a cell number can address, so the file can grow
// under it without a new map.
constexpr size_t kMapLength = static_cast<size_t>(kMaxCell) * kRecordSize;
constexpr size_t kSmallMap = size_t{64} << 20;

bool WriteAll(int fd, const unsigned char* data, size_t length, off_t offset) {
  while (length > 0) {
    const ssize_t done = pwrite(fd, data, length, offset);
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += done;
    length -= static_cast<size_t>(done);
    offset += done;
  }
  return true;
}

// Other programs may read the file but no other writer may hold it. The lock
// belongs to this open file, not to the process, so another file handle of
// this process (a copy, a backup) can't drop it by closing.
bool LockForWriting(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

}  // namespace

bool CellStore::Open(const std::string& path) {
  Close();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  struct stat st {};
  if (!LockForWriting(fd) || fstat(fd, &st) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  path_ = path;
  fileSize_ = st.st_size;
  if (!MapAtLeast(static_cast<size_t>(fileSize_))) {
    Close();
    return false;
  }
  count_ = static_cast<std::int32_t>(std::min<std::int64_t>(fileSize_ / kRecordSize, kMaxCell));
  partialAtOpen_ = fileSize_ != static_cast<std::int64_t>(count_) * kRecordSize;
#ifdef MADV_POPULATE_READ
  // Fault the pages in now rather than one by one in the first scans.
  if (count_ > 0) madvise(const_cast<unsigned char*>(map_), static_cast<size_t>(count_) * kRecordSize, MADV_POPULATE_READ);
#endif
  for (std::int32_t n = 1; n <= count_; ++n) IndexRecord(n);
  CheckRecord1();
  return true;
}

bool CellStore::MapAtLeast(size_t length) {
  if (map_ != nullptr && mapLength_ >= length) return true;
  // The whole addressable range at once where the address space allows it;
  // else room for the file and as much again.
  size_t want = kMapLength;
  void* map = mmap(nullptr, want, PROT_READ, MAP_SHARED, fd_, 0);
  if (map == MAP_FAILED) {
    want = std::min(kMapLength, std::max(length * 2, kSmallMap));
    map = mmap(nullptr, want, PROT_READ, MAP_SHARED, fd_, 0);
  }
  if (map == MAP_FAILED) return false;
  if (map_ != nullptr) munmap(const_cast<unsigned char*>(map_), mapLength_);
  map_ = static_cast<const unsigned char*>(map);
  mapLength_ = want;
  return true;
}

void CellStore::Close() {
  if (map_ != nullptr) munmap(const_cast<unsigned char*>(map_), mapLength_);
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  map_ = nullptr;
  mapLength_ = 0;
  count_ = 0;
  fileSize_ = 0;
  partialAtOpen_ = false;
  record1Damaged_ = false;
  byWord_.clear();
}

void CellStore::CheckRecord1() {
  record1Damaged_ = false;
  if (count_ < 1) return;
  CellRecord header;
  DecodeCell(RecordBytes(1), header);
  auto outside = [&](std::int32_t v) { return v < 0 || v > count_; };
  record1Damaged_ = outside(header.Node01ToNode);
  for (int k = 1; k <= 9; ++k) record1Damaged_ = record1Damaged_ || outside(header.NodeToCell(k));
}

bool CellStore::Read(std::int32_t n, CellRecord& cell) const {
  if (fd_ < 0 || n < 1 || n > count_) return false;
  DecodeCell(RecordBytes(n), cell);
  if (n == 1 && record1Damaged_) {
    cell.Node01ToNode = std::clamp(cell.Node01ToNode, 0, count_);
    for (int k = 1; k <= 9; ++k) cell.NodeToCell(k) = std::clamp(cell.NodeToCell(k), 0, count_);
  }
  return true;
}

bool CellStore::Write(std::int32_t n, const CellRecord& cell) {
  if (fd_ < 0 || n < 1 || n > kMaxCell) return false;
  unsigned char bytes[kRecordSize];
  EncodeCell(cell, bytes);
  const off_t offset = static_cast<off_t>(n - 1) * kRecordSize;
  if (n <= count_) {
    const std::string before(CellWordOf(RecordBytes(n)));
    const bool ok = WriteAll(fd_, bytes, kRecordSize, offset);
    // Even a failed write may have changed part of the record.
    if (CellWordOf(RecordBytes(n)) != before) {
      Unindex(before, n);
      IndexRecord(n);
    }
    if (n == 1 && ok) record1Damaged_ = false;
    return ok;
  }
  const bool ok = WriteAll(fd_, bytes, kRecordSize, offset);
  struct stat st {};
  Grown(fstat(fd_, &st) == 0 ? st.st_size : fileSize_);
  if (n == 1 && ok) record1Damaged_ = false;
  return ok;
}

void CellStore::Grown(std::int64_t newSize) {
  if (newSize <= fileSize_) return;
  if (!MapAtLeast(static_cast<size_t>(std::min<std::int64_t>(newSize, kMapLength)))) return;
  fileSize_ = newSize;
  const auto newCount = static_cast<std::int32_t>(std::min<std::int64_t>(fileSize_ / kRecordSize, kMaxCell));
  // Records between the old end and the one written read as they lie in the
  // file (all zero, unless a trailing part of a record was there).
  while (count_ < newCount) IndexRecord(++count_);
}

bool CellStore::Sync() {
  return fd_ >= 0 && fsync(fd_) == 0;
}

void CellStore::IndexRecord(std::int32_t n) {
  auto& cells = byWord_[std::string(CellWordOf(RecordBytes(n)))];
  if (cells.empty() || cells.back() < n) {
    cells.push_back(n);
    return;
  }
  const auto at = std::lower_bound(cells.begin(), cells.end(), n);
  if (at == cells.end() || *at != n) cells.insert(at, n);
}

void CellStore::Unindex(std::string_view word, std::int32_t n) {
  const auto found = byWord_.find(std::string(word));
  if (found == byWord_.end()) return;
  auto& cells = found->second;
  const auto at = std::lower_bound(cells.begin(), cells.end(), n);
  if (at != cells.end() && *at == n) cells.erase(at);
  if (cells.empty()) byWord_.erase(found);
}

std::int32_t CellStore::FindWord(std::string_view word, std::int32_t first, std::int32_t last) const {
  const auto found = byWord_.find(std::string(word));
  if (found == byWord_.end()) return 0;
  const auto& cells = found->second;
  const auto at = std::lower_bound(cells.begin(), cells.end(), first);
  if (at == cells.end() || *at > last) return 0;
  return *at;
}
