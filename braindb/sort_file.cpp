// The sorted file: written through a large buffer, its pages brought in
// ahead by helper threads, synced once at its end; and the writing of the
// sorted cells into it.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <system_error>

#include "braindb/braindb.h"
#include "braindb/internal.h"
#include "braindb/sort_internal.h"
#include "common/common.h"
#include "log/log.h"
#include "platform/file_system.h"

using namespace braindb;

namespace braindb::sorting {

// Next hands out slots of one buffer, Flush writes it out when full, and helper threads ask for
// the file's pages ahead of the writing. Create comes first, then Expect before the first Next,
// which fixes the buffer's size. Finish writes what is left and returns the outcome of the whole
// run, earlier write failures included. The helpers use the descriptor, so they are joined before
// it is closed.
SortedFile::~SortedFile() {
  StopHelpers();
  if (fd_ >= 0) files_.Close(fd_);
}

bool SortedFile::Create(const std::string& path) {
  // The mode 0600 applies only to a file that open creates; an old file would keep its own mode.
  files_.Unlink(path);
  fd_ = files_.Open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  return fd_ >= 0;
}

void SortedFile::Expect(std::int64_t records) {
  expected_ = static_cast<int>(std::clamp<std::int64_t>(records, 1, kBufferRecords));
  const off_t length = static_cast<off_t>(records) * cellfmt::kRecordSize;
  // When the length can't be set, the records are still written, only without helpers.
  if (records > kBufferRecords && files_.Truncate(fd_, length) == 0) StartHelpers(length);
}

unsigned char* SortedFile::Next() {
  if (!buffer_) {
    capacity_ = expected_;
    buffer_ = std::make_unique_for_overwrite<unsigned char[]>(static_cast<size_t>(capacity_) * cellfmt::kRecordSize);
  }
  // The buffer is reused from here on, so a record must be complete before the next one is asked
  // for.
  if (used_ == capacity_) Flush();
  return buffer_.get() + static_cast<size_t>(used_++) * cellfmt::kRecordSize;
}

bool SortedFile::Finish() {
  Flush();
  StopHelpers();
  ok_ = ok_ && (files_.Size(fd_) == written_ || files_.Truncate(fd_, written_) == 0);
  ok_ = ok_ && files_.Sync(fd_) == 0;
  // Close comes before ok_ in the test so that it runs after a failure too.
  ok_ = files_.Close(fd_) == 0 && ok_;
  fd_ = -1;
  return ok_;
}

void SortedFile::Flush() {
  const size_t length = static_cast<size_t>(used_) * cellfmt::kRecordSize;
  const unsigned char* data = buffer_.get();
  ok_ = ok_ && plat::WriteAll(files_, fd_, data, length);
  // This only starts the write-out; the sync in Finish is what waits for the disk.
  if (ok_ && length > 0) ::sync_file_range(fd_, written_, static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
  written_ += static_cast<off_t>(length);
  used_ = 0;
}

void SortedFile::StartHelpers(off_t length) {
  auto help = [this, length] {
    for (;;) {
      // Each part goes to one helper. For 20 MiB the parts start at 0, 8 and 16 MiB, the last is
      // cut to 4, and a helper that draws 24 returns.
      const off_t at = nextPart_.fetch_add(kHelperPart);
      if (stop_.load() || at >= length) return;
      if (at + kHelperPart <= written_.load()) continue;
      ::posix_fadvise(fd_, at, std::min(kHelperPart, length - at), POSIX_FADV_WILLNEED);
    }
  };
  for (int k = 0; k < kHelpers; ++k) {
    try {
      helpers_.emplace_back(help);
    } catch (const std::system_error&) {
      break;
    }
  }
}

void SortedFile::StopHelpers() {
  stop_ = true;
  for (std::thread& helper : helpers_) helper.join();
  helpers_.clear();
}

bool WriteSortedCells(Mind& ai, SortedFile& out, const SortPlan& plan, const CellRecord& head, bool startUp,
                      const std::string& weights) {
  const CellStore& store = ai.bd.BrainDatabaseFile;
  out.Append(head);
  int pass = 0;
  for (std::int32_t n = 2; n <= plan.newLast; ++n) {
    const std::int32_t old = plan.oldOf[n];
    unsigned char* record = out.Next();
    // The plan may number cells past the file's end; they become zeroed records.
    if (old <= store.RecordCount()) {
      std::memcpy(record, store.RecordBytes(old), cellfmt::kRecordSize);
    } else {
      std::memset(record, 0, cellfmt::kRecordSize);
    }
    PutCellInt(record, cellfmt::kOldCellNumberOffset, old);
    const std::string_view training = CellTextOf(record, cellfmt::kWeightsFileOffset);
    if (n > kLastFixedCell && FollowsCell(training, old))
      PutCellText(record, cellfmt::kWeightsFileOffset,
                  Trained(training) ? weights + TargetName(n) : std::string(training) + "x");
    Renumber(record, plan);
    // The status shows the progress once per percent and at the last cell.
    const bool nextPercent = n == 2 || n == plan.newLast ||
                             std::int64_t{n} * 100 / plan.newLast != std::int64_t{n - 1} * 100 / plan.newLast;
    // With newLast 2075, cell 20 gives 2000 / 2075 = 0 and cell 21 gives 2100 / 2075 = 1, so the
    // status changes at 21.
    if (nextPercent) {
      ai.engine.MiscVar = "Looking for references to cell:" + common::NumText(n);
      StatusText(ai, ai.engine.MiscVar);
    }
    while (pass < kPassCount && plan.zoneEnd[pass] <= n) Progress(ai, startUp, PassProgress(pass++));
  }
  // With newLast 2050, plan.last 2075 and 2100 records, 2051 to 2075 get the mark and 2076 to 2100
  // are copied unchanged.
  for (std::int32_t n = plan.newLast + 1; n <= store.RecordCount(); ++n) {
    unsigned char* record = out.Next();
    std::memcpy(record, store.RecordBytes(n), cellfmt::kRecordSize);
    if (n > kLastFixedCell && n <= plan.last) PutCellInt(record, cellfmt::kTranslation1Offset + 12, kTakenMark);
  }
  return out.Finish();
}

}  // namespace braindb::sorting
