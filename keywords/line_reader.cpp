/*
 * Splits a file into lines by scanning a fixed buffer that is refilled from the descriptor, so a
 * line may be put together from several reads. Each refill is limited both by the size noted at
 * the open and by a budget the reader only borrows. Opening another file resets the position but
 * not the budget, so files read in turn draw on one allowance. NamedReads owns such a budget and
 * reports from its destructor which bound was met.
 */
#include "keywords/line_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "common/common.h"
#include "log/log.h"
#include "mind/mind.h"

namespace keywords {

namespace {
constexpr size_t kBufferSize = 256 * 1024;
}  // namespace

bool LineReader::Open(const std::string& path) {
  Close();
  fd_ = common::OpenRegularFile(path, &size_);
  left_ = fd_ >= 0 ? static_cast<std::uint64_t>(std::max<std::int64_t>(size_, 0)) : 0;
  buffer_.resize(kBufferSize);
  pos_ = end_ = 0;
  afterCR_ = false;
  return fd_ >= 0;
}

void LineReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool LineReader::Fill() {
  if (fd_ < 0 || left_ == 0) return false;
  const std::uint64_t want = budget_.Allow(std::min<std::uint64_t>(buffer_.size(), left_));
  if (want == 0) return false;
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.data(), static_cast<size_t>(want));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    pos_ = 0;
    end_ = static_cast<size_t>(n);
    left_ -= static_cast<std::uint64_t>(n);
    budget_.Count(static_cast<std::uint64_t>(n));
    return true;
  }
}

bool LineReader::ReadLine(std::string& line) {
  line.clear();
  bool any = false;
  for (;;) {
    // A last line without a line end still counts, but a piece cut off by the budget is dropped:
    // with 15 bytes allowed, "aaaa", "bbbb" and "cccc" with CR LF ends give two lines, not a third
    // "ccc".
    if (pos_ == end_ && !Fill()) return any && !budget_.Spent();
    if (afterCR_) {
      afterCR_ = false;
      // If this LF was the last byte held, the refill comes before any is set, so a file ending in
      // CR LF yields no extra empty line.
      if (buffer_[pos_] == '\n' && ++pos_ == end_) continue;
    }
    any = true;
    const char* from = buffer_.data() + pos_;
    const char* stop = buffer_.data() + end_;
    const char* at = from;
    while (at != stop && *at != '\n' && *at != '\r') ++at;
    // Past the cap room is 0, yet the scan goes on to the line end, so the next call starts on a
    // new line.
    const size_t room = cap_ > line.size() ? cap_ - line.size() : 0;
    line.append(from, std::min(static_cast<size_t>(at - from), room));
    pos_ = static_cast<size_t>(at - buffer_.data());
    if (at == stop) continue;
    afterCR_ = *at == '\r';
    ++pos_;
    return true;
  }
}

void SayStoppedAtBound(Mind& ai, const std::string& what, const std::string& bound) {
  plat::Hold section(ai.ScroleSection);
  const std::string pending = ai.log.ScroleLine;
  Scrole(ai, "KEY:        " + what + " stopped at its bound:" + bound);
  ai.log.ScroleLine = pending;
}

NamedReads::NamedReads(Mind& ai, std::string what) : NamedReads(ai, std::move(what), ai.kw.NamedReadMs) {}

NamedReads::NamedReads(Mind& ai, std::string what, std::int32_t ms)
    : ai_(ai),
      what_(std::move(what)),
      budget_(ai.kw.NamedReadBytes, ms, [&clock = ai.os.clock] { return clock.Ticks(); }) {}

void NamedReads::StopAt(std::int64_t count, const std::string& unit) {
  // The first stop is kept, and Say prefers it to a bound of the budget.
  if (stop_.empty()) stop_ = common::NumText(static_cast<long long>(count)) + " " + unit;
}

void NamedReads::Say() {
  if (said_) return;
  if (stop_.empty() && budget_.Hit() == common::ReadBudget::Bound::kBytes)
    stop_ = common::NumText(static_cast<long long>(budget_.Bytes())) + " bytes read";
  if (stop_.empty() && budget_.Hit() == common::ReadBudget::Bound::kTime)
    stop_ = common::NumText(static_cast<long long>(budget_.Ms())) + " ms";
  if (stop_.empty()) return;
  said_ = true;
  SayStoppedAtBound(ai_, what_, stop_);
}

}  // namespace keywords
