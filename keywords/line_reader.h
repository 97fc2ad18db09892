// A text file read one line at a time through a buffer of its own, for the
// file searches: a searched file may be large, so it is never read whole,
// and one line is kept in a text the caller owns and reuses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace keywords {

class LineReader {
 public:
  // Lines longer than `cap` characters are cut to `cap` (the rest skipped).
  explicit LineReader(size_t cap) : cap_(cap) {}
  ~LineReader() { Close(); }
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Opens a regular file; a folder, a device or a FIFO does not open, and
  // the open never waits for a writer.
  bool Open(const std::string& path);
  void Close();
  // The next line without its end (CR, LF or CR LF); false at the end of the
  // file or after a read error. The end is where the file ended at the open:
  // a file another program keeps appending to is not followed.
  bool ReadLine(std::string& line);
  // The file's size in bytes when it was opened.
  std::int64_t Size() const { return size_; }

 private:
  bool Fill();

  size_t cap_;
  int fd_ = -1;
  std::int64_t size_ = 0;
  std::uint64_t left_ = 0;
  std::vector<char> buffer_;
  size_t pos_ = 0;
  size_t end_ = 0;
  // The last line ended in CR: an LF that follows belongs to it.
  bool afterCR_ = false;
};

}  // namespace keywords
