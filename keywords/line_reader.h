// A text file read one line at a time through a buffer of its own, for the
// file searches: a searched file may be large, so it is never read whole,
// and one line is kept in a text the caller owns and reuses.
//
// Every file a keyword is named reads within the budget of that one use
// (NamedReads): a bound on the bytes read and on the time taken, from the
// keyword state, timed by the platform clock. A use stopped at a bound says
// so in one scroll line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/regular_file.h"

struct Mind;

namespace keywords {

class LineReader {
 public:
  // Lines longer than `cap` characters are cut to `cap` (the rest skipped,
  // though counted in the budget). The budget outlives the reader.
  LineReader(size_t cap, common::ReadBudget& budget) : cap_(cap), budget_(budget) {}
  ~LineReader() { Close(); }
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Opens a regular file; a folder, a device or a FIFO does not open, and
  // the open never waits for a writer.
  bool Open(const std::string& path);
  void Close();
  // The next line without its end (CR, LF or CR LF); false at the end of the
  // file, after a read error or once the budget is spent. The end is where
  // the file ended at the open: a file another program keeps appending to
  // is not followed.
  bool ReadLine(std::string& line);
  // The file's size in bytes when it was opened.
  std::int64_t Size() const { return size_; }

 private:
  bool Fill();

  size_t cap_;
  common::ReadBudget& budget_;
  int fd_ = -1;
  std::int64_t size_ = 0;
  std::uint64_t left_ = 0;
  std::vector<char> buffer_;
  size_t pos_ = 0;
  size_t end_ = 0;
  // The last line ended in CR: an LF that follows belongs to it.
  bool afterCR_ = false;
};

// The one scroll line of a use stopped at a bound, "KEY:        " + what +
// " stopped at its bound:" + the bound (" 1000 ms"); a line the use left
// pending for its caller stays pending.
void SayStoppedAtBound(Mind& ai, const std::string& what, const std::string& bound);

// One use of named files by a keyword, or by the routine a keyword hands its
// work to: the budget all its readers share, and, once the use is over, the
// one scroll line that says which bound stopped it, when one did:
// "KEY:        fileindexsearch stopped at its bound: 67108864 bytes read".
class NamedReads {
 public:
  NamedReads(Mind& ai, std::string what);
  // The same with a time bound of its own, in ms of the platform clock.
  NamedReads(Mind& ai, std::string what, std::int32_t ms);
  ~NamedReads() { Say(); }
  NamedReads(const NamedReads&) = delete;
  NamedReads& operator=(const NamedReads&) = delete;

  common::ReadBudget& Budget() { return budget_; }
  // False once a bound stopped the use; looks at the clock.
  bool Going() { return stop_.empty() && budget_.Check(); }
  // Stops the use at a bound of its own: `count` of `unit` ("files").
  void StopAt(std::int64_t count, const std::string& unit);
  // Writes the line, once; nothing when no bound was met.
  void Say();

 private:
  Mind& ai_;
  std::string what_;
  common::ReadBudget budget_;
  std::string stop_;
  bool said_ = false;
};

}  // namespace keywords
