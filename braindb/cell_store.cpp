// The Brain Database file behind a read-only shared map, with its indexes.
#include "braindb/cell_store.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

using namespace cellfmt;

namespace {

// The map covers every byte a cell number can address, so the file can grow
// under it without a new map.
constexpr size_t kMapLength = static_cast<size_t>(kMaxCell) * kRecordSize;
constexpr size_t kSmallMap = size_t{64} << 20;

std::int64_t ModifiedNs(const struct stat& st) {
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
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

// The types whose cells the store lists.
constexpr std::array<std::int32_t, 7> kListedTypes = {32, 60, 61, 135, 136, 137, 138};

int ListOf(std::int32_t type) {
  for (size_t i = 0; i < kListedTypes.size(); ++i)
    if (kListedTypes[i] == type) return static_cast<int>(i);
  return -1;
}

void InsertSorted(std::vector<std::int32_t>& cells, std::int32_t n) {
  if (cells.empty() || cells.back() < n) {
    cells.push_back(n);
    return;
  }
  const auto at = std::lower_bound(cells.begin(), cells.end(), n);
  if (at == cells.end() || *at != n) cells.insert(at, n);
}

void EraseSorted(std::vector<std::int32_t>& cells, std::int32_t n) {
  const auto at = std::lower_bound(cells.begin(), cells.end(), n);
  if (at != cells.end() && *at == n) cells.erase(at);
}

}  // namespace

bool CellStore::Open(const std::string& path) {
  if (!ownFiles_) ownFiles_ = plat::MakeRealFileSystem();
  return Open(*ownFiles_, path);
}

bool CellStore::Open(plat::FileSystem& files, const std::string& path) {
  Close();
  files_ = &files;
  const int fd = files.Open(path, O_RDWR | O_CREAT, 0600);
  if (fd < 0) return false;
  struct stat st {};
  if (!LockForWriting(fd) || fstat(fd, &st) != 0) {
    files.Close(fd);
    return false;
  }
  fd_ = fd;
  path_ = path;
  changedInPlace_ = false;
  NoteOwnChange(st);
  fileSize_ = st.st_size;
  device_ = st.st_dev;
  inode_ = st.st_ino;
  if (!MapAtLeast(static_cast<size_t>(fileSize_))) {
    Close();
    return false;
  }
  count_ = static_cast<std::int32_t>(std::min<std::int64_t>(fileSize_ / kRecordSize, kMaxCell));
  partialAtOpen_ = fileSize_ != static_cast<std::int64_t>(count_) * kRecordSize;
  // Some details spread over the file show which of their parts are common.
  std::vector<std::string_view> sample;
  for (std::int32_t n = 1, step = std::max(1, count_ / 4096); n <= count_; n += step)
    sample.push_back(CellDetailOf(RecordBytes(n)));
  details_.Reset(count_, sample);
  facts_.resize(static_cast<size_t>(count_));
  byWord_.Reset(count_);
  IndexWholeFile();
  CheckRecord1();
  return true;
}

namespace {

// Faults the pages of records first..last in now, all at once, rather than
// one by one as later reads reach them.
void FaultIn(const unsigned char* from, std::int32_t first, std::int32_t last) {
#ifdef MADV_POPULATE_READ
  if (first > last) return;
  // Whole pages: the range's first page starts at or before its first record.
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(from + static_cast<size_t>(first - 1) * kRecordSize) & ~(page - 1);
  const auto end = reinterpret_cast<std::uintptr_t>(from + static_cast<size_t>(last) * kRecordSize);
  madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_READ);
#endif
}

}  // namespace

void CellStore::IndexWholeFile() {
  // The records are read straight from the map. The words and the type
  // lists are filled here, record after record; the facts, the codes and the
  // details of parts of the file by a few threads meanwhile, each part
  // starting a run of the detail index's words of its own.
  constexpr std::int32_t kPartRecords = 8 * DetailIndex::kFillerRecords;
  const std::int32_t parts = std::clamp((count_ + kPartRecords - 1) / kPartRecords, 1, 4);
  std::int32_t share = (count_ + parts - 1) / parts;
  share = (share + DetailIndex::kFillerRecords - 1) / DetailIndex::kFillerRecords * DetailIndex::kFillerRecords;
  struct Part {
    std::int32_t first = 1, last = 0;
    std::vector<std::int32_t> newCodes;
    std::optional<DetailIndex::Filler> filler;
  };
  std::vector<Part> work(static_cast<size_t>(parts));
  for (std::int32_t p = 0; p < parts; ++p) {
    Part& part = work[static_cast<size_t>(p)];
    part.first = p * share + 1;
    part.last = std::min(count_, (p + 1) * share);
    part.filler.emplace(details_);
  }
  auto index = [this](Part& part) {
    FaultIn(map_, part.first, part.last);
    for (std::int32_t n = part.first; n <= part.last; ++n) {
      const unsigned char* record = RecordBytes(n);
      if (FindFacts(n, record, facts_[static_cast<size_t>(n) - 1])) part.newCodes.push_back(n);
      part.filler->Add(n, CellDetailOf(record));
    }
    part.filler->Flush();
  };
  std::vector<std::thread> threads;
  for (size_t p = 1; p < work.size(); ++p) {
    try {
      threads.emplace_back(index, std::ref(work[p]));
    } catch (const std::system_error&) {
      index(work[p]);
    }
  }
  index(work[0]);
  for (std::int32_t n = 1; n <= count_; ++n) {
    const unsigned char* record = RecordBytes(n);
    byWord_.Add(CellWordOf(record), n);
    const int list = ListOf(CellTypeOf(record));
    if (list >= 0) byType_[list].push_back(n);
  }
  for (std::thread& thread : threads) thread.join();
  for (Part& part : work) {
    newCodes_.insert(newCodes_.end(), part.newCodes.begin(), part.newCodes.end());
    details_.Finish(*part.filler);
  }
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
  guard_.Release();
  if (map_ != nullptr) munmap(const_cast<unsigned char*>(map_), mapLength_);
  map_ = static_cast<const unsigned char*>(map);
  mapLength_ = want;
  guard_.Guard(map_, mapLength_, &cutShort_);
  return true;
}

void CellStore::Close() {
  guard_.Release();
  if (map_ != nullptr) munmap(const_cast<unsigned char*>(map_), mapLength_);
  if (fd_ >= 0) files_->Close(fd_);
  fd_ = -1;
  map_ = nullptr;
  mapLength_ = 0;
  count_ = 0;
  fileSize_ = 0;
  partialAtOpen_ = false;
  record1Damaged_ = false;
  cutShort_.store(false);
  replaced_.store(false);
  seenSize_.store(0);
  grownFrom_ = -1;
  device_ = inode_ = 0;
  wholeAt_.store(0);
  byWord_.Reset();
  for (auto& cells : byType_) std::vector<std::int32_t>().swap(cells);
  std::vector<std::int32_t>().swap(newCodes_);
  details_.Reset(0);
  std::vector<RecordFacts>().swap(facts_);
  tracking_ = false;
  std::vector<std::int32_t>().swap(written_);
}

void CellStore::TrackWrites() {
  tracking_ = fd_ >= 0;
  written_.clear();
}

bool CellStore::TakeWrites(std::vector<std::int32_t>& written) {
  const bool kept = tracking_;
  tracking_ = false;
  written.swap(written_);
  written_.clear();
  return kept;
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

namespace {

// How long a pass trusts a size found whole.
constexpr std::int64_t kTrustedNs = 4'000'000;

std::int64_t CoarseNowNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

bool CellStore::SizeHolds() const { return Holds(true); }

bool CellStore::Holds(bool trust) const {
  if (fd_ < 0 || CutShort()) return false;
  const bool inPass = passes_.load(std::memory_order_relaxed) > 0;
  const std::int64_t now = inPass ? CoarseNowNs() : 0;
  if (inPass && trust) {
    const std::int64_t at = wholeAt_.load(std::memory_order_relaxed);
    if (at != 0 && now - at < kTrustedNs) return true;
  }
  // One system call while the name gives the open file: its size and its
  // identity. The map past the file's end must never be read.
  struct stat st {};
  const bool named = ::stat(path_.c_str(), &st) == 0;
  if (named ? st.st_ino != inode_ || st.st_dev != device_ : errno == ENOENT || errno == ENOTDIR)
    replaced_.store(true);
  if ((!named || Replaced()) && ::fstat(fd_, &st) != 0) st.st_size = -1;
  if (st.st_size >= static_cast<std::int64_t>(count_) * kRecordSize) {
    seenSize_.store(st.st_size, std::memory_order_relaxed);
    if (inPass) wholeAt_.store(now, std::memory_order_relaxed);
    return true;
  }
  cutShort_.store(true);
  return false;
}

void CellStore::TakeInGrowth() {
  const std::int64_t seen = seenSize_.load(std::memory_order_relaxed);
  if (seen <= fileSize_ || Replaced() || CutShort()) return;
  const std::int32_t had = count_;
  Grown(seen);
  if (count_ > had && grownFrom_ < 0) grownFrom_ = had;
}

bool CellStore::CheckNow() {
  const bool whole = Holds(false);
  const std::int64_t had = fileSize_;
  TakeInGrowth();
  struct stat st {};
  if (whole && !Replaced() && ::fstat(fd_, &st) == 0) {
    // A growth from outside is taken in as such, its records indexed.
    if (fileSize_ != had) {
      NoteOwnChange(st);
    } else if (ModifiedNs(st) != changedAt_) {
      changedInPlace_ = true;
    }
  }
  return whole && !Replaced() && !changedInPlace_;
}

void CellStore::NoteOwnChange(const struct stat& st) { changedAt_ = ModifiedNs(st); }

std::int32_t CellStore::TakeOutsideGrowth() { return std::exchange(grownFrom_, -1); }

std::string CellStore::OpenFilePath() const { return "/proc/self/fd/" + std::to_string(fd_); }

namespace {

// Makes the test of the cut flag come after the reads of the map before it:
// the flag is set by a handler on this same thread.
void AfterMapReads() { std::atomic_signal_fence(std::memory_order_seq_cst); }

}  // namespace

void CellStore::BeginPass() const {
  // The pass's first read checks.
  if (passes_.fetch_add(1) == 0) wholeAt_.store(0);
}

void CellStore::EndPass() const {
  passes_.fetch_sub(1);
}

bool CellStore::Read(std::int32_t n, CellRecord& cell) const {
  if (fd_ < 0 || n < 1 || n > count_ || CutShort()) return false;
  DecodeCell(RecordBytes(n), cell);
  AfterMapReads();
  if (CutShort()) return false;
  if (n == 1 && record1Damaged_) {
    cell.Node01ToNode = std::clamp(cell.Node01ToNode, 0, count_);
    for (int k = 1; k <= 9; ++k) cell.NodeToCell(k) = std::clamp(cell.NodeToCell(k), 0, count_);
  }
  return true;
}

bool CellStore::Write(std::int32_t n, const CellRecord& cell) {
  if (fd_ < 0 || n < 1 || n > kMaxCell || !SizeHolds() || Replaced()) return false;
  TakeInGrowth();
  unsigned char bytes[kRecordSize];
  EncodeCell(cell, bytes);
  const off_t offset = static_cast<off_t>(n - 1) * kRecordSize;
  // A record written as it stands changes nothing: no write.
  const bool same = n <= count_ && std::memcmp(RecordBytes(n), bytes, kRecordSize) == 0;
  AfterMapReads();
  if (CutShort()) return false;
  if (same && !(n == 1 && record1Damaged_)) return true;
  if (tracking_) written_.push_back(n);
  if (n <= count_) {
    const Indexed before = IndexedOf(n);
    const bool ok = plat::WriteAllAt(*files_, fd_, bytes, kRecordSize, offset);
    // Even a failed write may have changed part of the record.
    Reindex(before, n);
    struct stat st {};
    if (::fstat(fd_, &st) == 0) NoteOwnChange(st);
    if (n == 1 && ok) record1Damaged_ = false;
    return ok;
  }
  const bool ok = plat::WriteAllAt(*files_, fd_, bytes, kRecordSize, offset);
  // A failed addition (a full disk, a size limit) may have written part of
  // the record: the file goes back to its whole records.
  if (!ok && files_->Truncate(fd_, fileSize_) != 0) return false;
  struct stat st {};
  const bool stated = fstat(fd_, &st) == 0;
  if (stated) NoteOwnChange(st);
  Grown(stated ? st.st_size : fileSize_);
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
  while (count_ < newCount) {
    ++count_;
    IndexRecord(count_, RecordBytes(count_));
    details_.Add(count_, CellDetailOf(RecordBytes(count_)));
  }
}

bool CellStore::Sync() {
  return fd_ >= 0 && files_->Sync(fd_) == 0;
}

CellStore::Indexed CellStore::IndexedOf(std::int32_t n) const {
  const unsigned char* record = RecordBytes(n);
  return {std::string(CellWordOf(record)), CellTypeOf(record), std::string(CellDetailOf(record))};
}

void CellStore::IndexRecord(std::int32_t n, const unsigned char* record) {
  byWord_.Add(CellWordOf(record), n);
  const int list = ListOf(CellTypeOf(record));
  if (list >= 0) InsertSorted(byType_[list], n);
  NoteFacts(n, record);
}

void CellStore::NoteFacts(std::int32_t n, const unsigned char* record) {
  if (facts_.size() < static_cast<size_t>(n)) facts_.resize(static_cast<size_t>(n));
  if (FindFacts(n, record, facts_[static_cast<size_t>(n) - 1])) {
    InsertSorted(newCodes_, n);
  } else {
    EraseSorted(newCodes_, n);
  }
}

bool CellStore::FindFacts(std::int32_t n, const unsigned char* record, RecordFacts& facts) {
  facts.type = CellTypeOf(record);
  facts.badFields = static_cast<std::uint8_t>(OutOfBoundFields(record));
  facts.largestLink = 0;
  facts.selfLinks = 0;
  for (int k = 1; k <= 9; ++k) {
    const std::int32_t link = CellLinkOf(record, k);
    facts.largestLink = std::max(facts.largestLink, link);
    facts.selfLinks += link == n;
  }
  char name[16];
  const auto end = std::to_chars(name, name + sizeof name, n).ptr;
  const std::string_view training = CellTextOf(record, kWeightsFileOffset);
  facts.ownTrainingFile = training.size() == static_cast<size_t>(end - name) + 4 &&
                          training.starts_with(std::string_view(name, static_cast<size_t>(end - name))) &&
                          training.ends_with(".nnt");
  facts.userWindowTags = CellTextOf(record, kWeightsMiscVar01Offset + 3 * kTextSize).find("uw") != std::string_view::npos;
  return CellTextOf(record, kInputCodeOffset) != CellTextOf(record, kPreviousInputCodeOffset) ||
         CellTextOf(record, kOutputCodeOffset) != CellTextOf(record, kPreviousOutputCodeOffset);
}

void CellStore::Unindex(const Indexed& was, std::int32_t n) {
  byWord_.Remove(was.word, n);
  const int list = ListOf(was.type);
  if (list >= 0) EraseSorted(byType_[list], n);
}

void CellStore::Reindex(const Indexed& was, std::int32_t n) {
  const unsigned char* record = RecordBytes(n);
  if (CellWordOf(record) != was.word || CellTypeOf(record) != was.type) {
    Unindex(was, n);
    IndexRecord(n, record);
  } else {
    NoteFacts(n, record);
  }
  if (CellDetailOf(record) != was.detail) details_.Add(n, CellDetailOf(record));
}

bool CellStore::TypeListed(std::int32_t type) { return ListOf(type) >= 0; }

std::int32_t CellStore::NextOfType(std::int32_t type, std::int32_t after, std::int32_t last) const {
  const int list = ListOf(type);
  if (list < 0 || CutShort()) return 0;
  const auto& cells = byType_[list];
  const auto at = std::upper_bound(cells.begin(), cells.end(), after);
  return at == cells.end() || *at > last ? 0 : *at;
}

std::int32_t CellStore::NextWithNewCode(std::int32_t after, std::int32_t last) const {
  if (CutShort()) return 0;
  const auto at = std::upper_bound(newCodes_.begin(), newCodes_.end(), after);
  return at == newCodes_.end() || *at > last ? 0 : *at;
}

std::int32_t CellStore::LastDetailHolding(std::string_view text, std::int32_t first, std::int32_t last) const {
  if (text.empty() || CutShort()) return 0;
  return details_.Last(text, std::max(first, 1), std::min(last, count_), [&](std::int32_t n) {
    const bool found = CellDetailOf(RecordBytes(n)).find(text) != std::string_view::npos;
    AfterMapReads();
    if (CutShort()) return -1;
    return found ? 1 : 0;
  });
}

std::int32_t CellStore::FindWord(std::string_view word, std::int32_t first, std::int32_t last) const {
  if (CutShort()) return 0;
  const std::int32_t found = byWord_.Find(word, first, last);
  AfterMapReads();
  return CutShort() ? 0 : found;
}

size_t CellStore::IndexBytes() const {
  size_t bytes = byWord_.HeapBytes() + facts_.capacity() * sizeof(RecordFacts);
  bytes += details_.HeapBytes();
  for (const auto& cells : byType_) bytes += cells.capacity() * sizeof(std::int32_t);
  bytes += newCodes_.capacity() * sizeof(std::int32_t);
  return bytes;
}
