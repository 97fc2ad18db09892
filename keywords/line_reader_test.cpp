// The line reader of the file searches: every kind of line end, a CR LF
// split between two reads, the cap on a line, files it does not open, and
// the bounds of a use on the bytes read and the time taken.
#include "keywords/line_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

#include <string>
#include <vector>

#include "common/common.h"
#include "gtest/gtest.h"
#include "testing/temp_folder.h"

namespace {

std::vector<std::string> ReadAll(const std::string& path, size_t cap) {
  common::ReadBudget unbounded;
  keywords::LineReader reader(cap, unbounded);
  std::vector<std::string> lines;
  if (!reader.Open(path)) return {"(not opened)"};
  std::string line;
  while (reader.ReadLine(line)) lines.push_back(line);
  return lines;
}

TEST(LineReader, LineEndsCapsAndFilesThatAreNotRead) {
  TempFolder folder;
  const std::string path = folder.Path("lines.txt");
  ASSERT_TRUE(common::WriteFileBytes(path, "one\r\ntwo\rthree\n\nfour"));
  EXPECT_EQ(ReadAll(path, 100), (std::vector<std::string>{"one", "two", "three", "", "four"}));
  EXPECT_EQ(ReadAll(path, 3), (std::vector<std::string>{"one", "two", "thr", "", "fou"}));

  // The CR of a CR LF ends the first read of the file, its LF begins the next.
  const std::string longLine(256 * 1024 - 1, 'x');
  ASSERT_TRUE(common::WriteFileBytes(path, longLine + "\r\nnext\r\n"));
  EXPECT_EQ(ReadAll(path, 999990), (std::vector<std::string>{longLine, "next"}));

  ASSERT_TRUE(common::WriteFileBytes(path, ""));
  EXPECT_EQ(ReadAll(path, 10), std::vector<std::string>{});
  EXPECT_EQ(ReadAll(folder.Path("missing.txt"), 10), std::vector<std::string>{"(not opened)"});
  EXPECT_EQ(ReadAll(folder.Dir(), 10), std::vector<std::string>{"(not opened)"});
  const std::string fifo = folder.Path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(ReadAll(fifo, 10), std::vector<std::string>{"(not opened)"});
}

// A file another program keeps appending to is read as far as it was at the
// open: the search ends however fast the file grows.
TEST(LineReader, AFileGrowingWhileReadIsReadAsFarAsItWasAtTheOpen) {
  TempFolder folder;
  const std::string path = folder.Path("growing.txt");
  ASSERT_TRUE(common::WriteFileBytes(path, "one\r\ntwo\r\n"));
  common::ReadBudget unbounded;
  keywords::LineReader reader(100, unbounded);
  ASSERT_TRUE(reader.Open(path));
  ASSERT_TRUE(common::WriteLines(path, {"grown", "more"}, "a"));
  std::vector<std::string> lines;
  for (std::string line; reader.ReadLine(line);) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"}));
}

// A budget shared by the files of one use: the lines read before it is
// spent, none after; a line the bound cuts is not a line; a file of just the
// bound's size is read whole and meets no bound.
TEST(LineReader, ReadsStopAtTheBytesOfTheUseAndAtItsTime) {
  TempFolder folder;
  const std::string path = folder.Path("lines.txt");
  ASSERT_TRUE(common::WriteFileBytes(path, "aaaa\r\nbbbb\r\ncccc\r\n"));  // 18 bytes
  auto read = [&](common::ReadBudget& budget) {
    keywords::LineReader reader(100, budget);
    std::vector<std::string> lines;
    if (!reader.Open(path)) return lines;
    for (std::string line; reader.ReadLine(line);) lines.push_back(line);
    return lines;
  };
  using Lines = std::vector<std::string>;
  using Bound = common::ReadBudget::Bound;

  common::ReadBudget whole(18, -1, nullptr);
  EXPECT_EQ(read(whole), (Lines{"aaaa", "bbbb", "cccc"}));
  EXPECT_EQ(whole.Hit(), Bound::kNone);

  common::ReadBudget past(15, -1, nullptr);
  EXPECT_EQ(read(past), (Lines{"aaaa", "bbbb"}));
  EXPECT_EQ(past.Hit(), Bound::kBytes);

  // The next file of the same use reads nothing.
  common::ReadBudget shared(20, -1, nullptr);
  EXPECT_EQ(read(shared), (Lines{"aaaa", "bbbb", "cccc"}));
  EXPECT_EQ(read(shared), Lines{});
  EXPECT_EQ(shared.Hit(), Bound::kBytes);

  // A sparse file of 4 GB ends at the bound, at no cost.
  const std::string sparse = folder.Path("sparse.txt");
  ASSERT_TRUE(common::WriteFileBytes(sparse, "x"));
  ASSERT_EQ(::truncate(sparse.c_str(), 4ll << 30), 0);
  common::ReadBudget large(1 << 20, -1, nullptr);
  keywords::LineReader reader(100, large);
  ASSERT_TRUE(reader.Open(sparse));
  std::string line;
  EXPECT_FALSE(reader.ReadLine(line));
  EXPECT_EQ(large.Hit(), Bound::kBytes);

  // Time from the clock the use gives: here one that moves 10 ms at each
  // look; the budget looks at each read, and the third comes 30 ms in.
  std::int64_t ticks = 0;
  common::ReadBudget timed(UINT64_MAX, 25, [&ticks] { return ticks += 10; });
  EXPECT_EQ(read(timed), (Lines{"aaaa", "bbbb", "cccc"}));
  EXPECT_EQ(read(timed), (Lines{"aaaa", "bbbb", "cccc"}));
  EXPECT_EQ(timed.Hit(), Bound::kNone);
  EXPECT_EQ(read(timed), Lines{});
  EXPECT_EQ(timed.Hit(), Bound::kTime);
}

}  // namespace
