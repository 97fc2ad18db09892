// The line reader of the file searches: every kind of line end, a CR LF
// split between two reads, the cap on a line, and files it does not open.
#include "keywords/line_reader.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "common/common.h"
#include "gtest/gtest.h"
#include "testing/temp_folder.h"

namespace {

std::vector<std::string> ReadAll(const std::string& path, size_t cap) {
  keywords::LineReader reader(cap);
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
  keywords::LineReader reader(100);
  ASSERT_TRUE(reader.Open(path));
  ASSERT_TRUE(common::WriteLines(path, {"grown", "more"}, "a"));
  std::vector<std::string> lines;
  for (std::string line; reader.ReadLine(line);) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"}));
}

}  // namespace
