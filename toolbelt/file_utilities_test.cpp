/*
 * Runs the line-wrapping copy and the list shuffler on real files in a temporary folder and
 * compares the bytes they leave behind. Each test gets its own library and start folder, writes
 * its input there, calls the routine with names relative to that folder and reads the output back.
 * The shuffler writes beside its list, adding "x" to the list's name for the shuffled lines and
 * "z" for the names taken from them. Its status text holds the counts, which the tests cut out by
 * label.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "common/common.h"
#include "toolbelt/library_fixture.h"

namespace toolbelt {
namespace {

class FileUtilities : public ::testing::Test, public LibraryFixture {
 protected:
  // A failed ASSERT here returns from Write alone; the calling test is marked failed but goes on.
  void Write(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(common::WriteFileBytes(Path(name), bytes));
  }
  // The result of the read is dropped, so a file that cannot be read is not reported here. Tests
  // that care whether a file exists ask FileExists.
  std::string Read(const std::string& name) {
    std::string bytes;
    common::ReadFileBytes(Path(name), bytes);
    return bytes;
  }
};

TEST_F(FileUtilities, CopyAddWrapsEveryLine) {
  // The three lines end in CR LF, in a bare LF and in nothing; all of them come out ending in CR
  // LF.
  Write("list.txt", "one\r\ntwo\nthree");
  EXPECT_EQ(FileCopyAdd(lib, "list.txt", "out.html", "<li>", "</li>", 0), 0);
  EXPECT_EQ(Read("out.html"), "<li>one</li>\r\n<li>two</li>\r\n<li>three</li>\r\n");
}

TEST_F(FileUtilities, CopyAddAppendsOrReplaces) {
  Write("out.txt", "old\r\n");
  Write("empty.txt", "");
  EXPECT_EQ(FileCopyAdd(lib, "empty.txt", "out.txt", "[", "]", 1), 0);
  EXPECT_EQ(Read("out.txt"), "old\r\n[]\r\n");  // an empty source still gives one line
  EXPECT_EQ(FileCopyAdd(lib, "empty.txt", "out.txt", "[", "]", 0), 0);
  EXPECT_EQ(Read("out.txt"), "[]\r\n");
}

TEST_F(FileUtilities, CopyAddSkipsLinesTooLongToWrapSilently) {
  // prefix + line + suffix: 239 characters fit, 240 do not; the copy still
  // succeeds.
  std::string fits(239 - 9, 'a'), tooLong(240 - 9, 'b');
  // The 9 is the length of "<li>" plus "</li>", 4 + 5: 230 letters a make exactly 239 characters,
  // 231 letters b make 240.
  Write("long.txt", fits + "\r\n" + tooLong + "\r\nlast\r\n");
  EXPECT_EQ(FileCopyAdd(lib, "long.txt", "out.txt", "<li>", "</li>", 0), 0);
  EXPECT_EQ(Read("out.txt"), "<li>" + fits + "</li>\r\n<li>last</li>\r\n");
}

TEST_F(FileUtilities, CopyAddFailsOnFilesThatDoNotOpen) {
  EXPECT_EQ(FileCopyAdd(lib, "missing.txt", "out.txt", "", "", 0), -1);
  // A source that does not open must not leave an empty target behind.
  EXPECT_FALSE(common::FileExists(Path("out.txt")));
  Write("list.txt", "x\r\n");
  EXPECT_EQ(FileCopyAdd(lib, "list.txt", "no/such/folder/out.txt", "", "", 0), -1);
}

TEST_F(FileUtilities, ShufflerWritesLinesAndNames) {
  Write("list.txt", "C:\\Music\\01-My_Song.mp3\r\n\r\nD:\\x\\Track-02.wav\r\n");
  lib.RandomSeed = 1234;
  // With the flag set, the generator starts from the seed above instead of seeding itself at its
  // first draw.
  lib.RandomSeeded = true;
  std::string status = FileShuffler(lib, "list.txt", "<", ">");
  // rfind with position 0 asks whether the status starts with this text. The count of 3 includes
  // the empty middle line, which is not placed.
  EXPECT_EQ(status.rfind("FileShuffle number of lines: 3, random:", 0), 0u) << status;

  std::vector<std::string> shuffled, names;
  ASSERT_TRUE(common::ReadLines(Path("list.txtx"), shuffled));
  ASSERT_TRUE(common::ReadLines(Path("list.txtz"), names));
  ASSERT_EQ(shuffled.size(), 2u);
  // This form of is_permutation takes no end for the second range and reads as many elements as
  // the first has, so the size must have been checked before.
  EXPECT_TRUE(std::is_permutation(shuffled.begin(), shuffled.end(),
                                  std::vector<std::string>{"C:\\Music\\01-My_Song.mp3", "D:\\x\\Track-02.wav"}.begin()));
  // The names follow the order of the shuffled lines.
  std::vector<std::string> expected;
  for (const auto& line : shuffled) expected.push_back(line[0] == 'C' ? "<My Song>" : "<Track>");
  EXPECT_EQ(names, expected);

  // random + insertion = the two non-empty lines
  auto number = [&](const std::string& label) {
    return common::TextToInt(status.substr(status.find(label) + label.size()));
  };
  EXPECT_EQ(number("random:") + number("insertion:"), 2);
}

TEST_F(FileUtilities, ShufflerIsRepeatableWithTheSameSeed) {
  std::string list;
  for (int k = 1; k <= 50; ++k) list += "line " + std::to_string(k) + "\r\n";
  Write("list.txt", list);
  std::string first, second;
  // Both runs have to start from the same generator state, so the seed is set again before each.
  for (std::string* out : {&first, &second}) {
    lib.RandomSeed = 99;
    lib.RandomSeeded = true;
    FileShuffler(lib, "list.txt", "", "");
    *out = Read("list.txtx");
  }
  EXPECT_EQ(first, second);
  EXPECT_NE(first, list);
}

TEST_F(FileUtilities, ShufflerNames) {
  struct Case {
    const char* line;
    const char* name;  // "" = no name line
  } cases[] = {
      {"C:\\old.dir\\file", "old"},  // the scan ends at the first full stop
      {"no-separator.mp3", ""},
      {"C:\\no\\full stop", ""},
      {"/home/me/Music/03-Blue_Moon.mp3", "Blue Moon"},  // a Linux path
      {"music/a\\Mixed_2.ogg", "Mixed "},
  };
  for (const Case& c : cases) {
    Write("list.txt", std::string(c.line) + "\r\n");
    FileShuffler(lib, "list.txt", "[", "]");
    // An empty name expects an empty file. Otherwise the name is trimmed before the brackets go
    // on, so "Mixed " is expected as "[Mixed]".
    EXPECT_EQ(Read("list.txtz"), *c.name ? "[" + common::Trim(c.name) + "]\r\n" : "") << c.line;
  }
}

TEST_F(FileUtilities, ShufflerPlacesAtMostTheSlots) {
  std::string list;
  for (int k = 1; k <= 12000; ++k) list += "song " + std::to_string(k) + "\r\n";
  Write("list.txt", list);
  // No seed is set, so the counts below must hold however the draws fall.
  std::string status = FileShuffler(lib, "list.txt", "", "");
  EXPECT_EQ(status.rfind("FileShuffle number of lines: 12000, random:", 0), 0u) << status;
  EXPECT_EQ(status.find("dropped"), std::string::npos) << status;
  const auto after = [&](const std::string& label) {
    return common::TextToInt(status.substr(status.find(label) + label.size()));
  };
  // Of 12000 lines read, 10000 find a slot, either by a random draw or by insertion; the other
  // 2000 are left out.
  EXPECT_EQ(after("random:") + after("insertion:"), 10000);
  std::vector<std::string> shuffled;
  ASSERT_TRUE(common::ReadLines(Path("list.txtx"), shuffled));
  EXPECT_EQ(shuffled.size(), 10000u);
}

TEST_F(FileUtilities, ShufflerWithoutListFile) {
  EXPECT_EQ(FileShuffler(lib, "missing.txt", "", ""), "FileShuffler cant open file");
  EXPECT_FALSE(common::FileExists(Path("missing.txtx")));
  EXPECT_FALSE(common::FileExists(Path("missing.txtz")));
}

}  // namespace
}  // namespace toolbelt
