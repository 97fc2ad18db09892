#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <string>
#include <vector>

namespace write_all_test {

// A file system whose writes answer from a script: a number of bytes taken
// (at most what was asked), or -1 with an errno. Past the script, every write
// fails with ELOOP, so that a caller that keeps asking ends.
class ScriptedWrites final : public plat::FileSystem {
 public:
  explicit ScriptedWrites(std::deque<ssize_t> answers, int error = EINTR) : answers_(std::move(answers)), error_(error) {}

  ssize_t Write(int, const void* data, size_t size) override { return Take(data, size, -1); }
  ssize_t WriteAt(int, const void* data, size_t size, off_t at) override { return Take(data, size, at); }
  int Open(const std::string&, int, mode_t) override { return -1; }
  int Truncate(int, off_t) override { return -1; }
  off_t Size(int) override { return -1; }
  int Sync(int) override { return -1; }
  int Close(int) override { return -1; }
  int SyncFolder(const std::string&) override { return -1; }
  int SyncFileSystem(const std::string&) override { return -1; }
  int Rename(const std::string&, const std::string&) override { return -1; }
  int Link(const std::string&, const std::string&) override { return -1; }
  int Unlink(const std::string&) override { return -1; }

  std::string written;             // the bytes taken, in order
  std::vector<off_t> places;       // where each write was asked to go (-1: here)
  int calls = 0;

 private:
  ssize_t Take(const void* data, size_t size, off_t at) {
    ++calls;
    places.push_back(at);
    if (answers_.empty()) {
      errno = ELOOP;
      return -1;
    }
    const ssize_t answer = answers_.front();
    answers_.pop_front();
    if (answer < 0) {
      errno = error_;
      return -1;
    }
    const size_t n = std::min(size, static_cast<size_t>(answer));
    written.append(static_cast<const char*>(data), n);
    return static_cast<ssize_t>(n);
  }

  std::deque<ssize_t> answers_;
  int error_;
};

// Every write helper of the brain's files goes through WriteAll or
// WriteAllAt: a write cut short goes on where it stopped, one interrupted is
// made again, a failure ends it with its errno, and a write that takes
// nothing ends it as EIO instead of being asked again for ever.
TEST(WriteAllTest, ShortInterruptedFailedAndEmptyWrites) {
  const std::string bytes = "0123456789";
  struct Case {
    const char* what;
    std::deque<ssize_t> answers;
    int error;
    bool whole;
    int endError;
    std::vector<off_t> places;  // of WriteAllAt, from 100
  };
  const std::vector<Case> cases = {
      {"taken at once", {10}, 0, true, 0, {100}},
      {"cut short twice", {3, 4, 10}, 0, true, 0, {100, 103, 107}},
      {"interrupted, then taken", {-1, -1, 10}, EINTR, true, 0, {100, 100, 100}},
      {"a full disk", {4, -1}, ENOSPC, false, ENOSPC, {100, 104}},
      {"nothing taken", {2, 0, 10}, 0, false, EIO, {100, 102}},
  };
  for (const Case& c : cases) {
    for (const bool at : {false, true}) {
      ScriptedWrites files(c.answers, c.error);
      errno = 0;
      const bool whole = at ? plat::WriteAllAt(files, 3, bytes.data(), bytes.size(), 100)
                            : plat::WriteAll(files, 3, bytes.data(), bytes.size());
      const std::string label = std::string(c.what) + (at ? " (at a place)" : "");
      EXPECT_EQ(whole, c.whole) << label;
      if (c.whole) {
        EXPECT_EQ(files.written, bytes) << label;
      } else {
        EXPECT_EQ(errno, c.endError) << label;
      }
      EXPECT_EQ(files.calls, static_cast<int>(c.places.size())) << label;
      if (at) {
        EXPECT_EQ(files.places, c.places) << label;
      }
    }
  }
}

}  // namespace write_all_test
