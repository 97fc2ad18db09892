#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "common/common.h"
#include "common/regular_file.h"
#include "platform/whole_file.h"
#include "testing/test_mind.h"

namespace common {
namespace {

TEST(StartPath, JoinsRelativeNamesToTheStartFolder) {
  struct Case {
    const char* folder;
    const char* name;
    const char* path;
  } cases[] = {
      {"/opt/ai/", "data\\BrainDatabase.dat", "/opt/ai/data/BrainDatabase.dat"},
      {"/opt/ai/", "weights\\\\x.nnt", "/opt/ai/weights/x.nnt"},
      {"/opt/ai", "logs/a.txt", "/opt/ai/logs/a.txt"},
      {"/opt/ai/", "\\data\\a.txt", "/data/a.txt"},
      {"/opt/ai/", "/tmp//a.txt", "/tmp/a.txt"},
      {"/opt/ai/", "C:\\data\\a.txt", "C:/data/a.txt"},
      {"/opt/ai/", "", "/opt/ai/"},
  };
  for (const auto& c : cases) EXPECT_EQ(StartPath(c.folder, c.name), c.path) << c.name;
}

TEST(ProgramFolder, IsTheFolderOfTheRunningProgram) {
  std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(folder.front(), '/');
  EXPECT_TRUE(FolderExists(folder));
}

class TextFiles : public ::testing::Test {
 protected:
  TempFolder tmp;
  std::string file = tmp.Path("lines.txt");
};

TEST_F(TextFiles, CrLfAndCrEachEndALine) {
  ASSERT_TRUE(WriteFileBytes(file, "a\r\nb\nc\rd\r\r\ne"));
  std::vector<std::string> lines;
  ASSERT_TRUE(ReadLines(file, lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));
  ASSERT_TRUE(WriteFileBytes(file, "x\r\n"));
  ASSERT_TRUE(ReadLines(file, lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"x"}));
  EXPECT_FALSE(ReadLines(tmp.Path("missing.txt"), lines));
}

TEST_F(TextFiles, WrittenLinesEndInCrLf) {
  ASSERT_TRUE(WriteLines(file, {"one", "", "t\xE9o"}));
  ASSERT_TRUE(WriteLines(file, {"four"}, "a"));
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(file, bytes));
  EXPECT_EQ(bytes, "one\r\n\r\nt\xE9o\r\nfour\r\n");
}

TEST_F(TextFiles, OpenModes) {
  TextFile f;
  EXPECT_FALSE(f.Open(file, "r"));   // "r" needs the file
  EXPECT_FALSE(f.Open(file, "R+"));  // so does "R+"
  EXPECT_FALSE(f.Open(file, "x"));
  ASSERT_TRUE(f.Open(file, "W"));
  EXPECT_TRUE(f.WriteLine("first"));
  f.Close();

  ASSERT_TRUE(f.Open(file, "A"));  // reads from the start, writes at the end
  std::string line;
  ASSERT_TRUE(f.ReadLine(line));
  EXPECT_EQ(line, "first");
  EXPECT_TRUE(f.WriteLine("second"));
  f.Close();

  ASSERT_TRUE(f.Open(file, "r+"));  // overwrites in place
  EXPECT_TRUE(f.Write("FIRST"));
  f.Close();

  ASSERT_TRUE(f.Open(file, "r"));
  EXPECT_FALSE(f.WriteLine("nope"));
  std::vector<std::string> got;
  while (!f.AtEnd() && f.ReadLine(line)) got.push_back(line);
  EXPECT_EQ(got, (std::vector<std::string>{"FIRST", "second"}));
  EXPECT_FALSE(f.ReadLine(line));
  f.Close();

  ASSERT_TRUE(f.Open(tmp.Path("new.txt"), "a"));  // "a" creates
  f.Close();
  EXPECT_TRUE(FileExists(tmp.Path("new.txt")));
}

// "rewrite" leaves what "w" leaves, in the same file: shorter, longer and
// empty texts over an older one, and a file it creates.
TEST_F(TextFiles, RewriteEndsAsAnEmptiedFileWouldInTheSameFile) {
  ASSERT_TRUE(WriteLines(file, {"a long first text", "and more"}));
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  for (const std::vector<std::string>& lines : std::vector<std::vector<std::string>>{
           {"short"}, {"a much longer text than any before it", "two"}, {}, {"again"}}) {
    ASSERT_TRUE(WriteLines(file, lines, "rewrite"));
    std::vector<std::string> got;
    ASSERT_TRUE(ReadLines(file, got));
    EXPECT_EQ(got, lines);
  }
  struct stat after {};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "written over in place";
  ASSERT_TRUE(WriteLines(tmp.Path("made.txt"), {"made"}, "rewrite"));
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(tmp.Path("made.txt"), bytes));
  EXPECT_EQ(bytes, "made\r\n");
}

TEST_F(TextFiles, FoldersAndFiles) {
  EXPECT_TRUE(MakeFolder(tmp.Path("x\\y\\z")));
  EXPECT_TRUE(FolderExists(tmp.Path("x/y/z")));
  EXPECT_FALSE(FileExists(tmp.Path("x/y")));
  ASSERT_TRUE(WriteFileBytes(file, std::string("a\0b", 3)));
  EXPECT_TRUE(FileExists(file));
  EXPECT_FALSE(FolderExists(file));
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(file, bytes));
  EXPECT_EQ(bytes, std::string("a\0b", 3));
}

// Files named from outside: only a regular file within its cap is read, and
// nothing waits (a FIFO with no writer would hold every reader below for
// good). Every reader and writer of the table runs on every name.
class NamedFiles : public TextFiles {
 protected:
  void SetUp() override {
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_TRUE(MakeFolder(folder));
    ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);
    const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(TextFile::kReadCap) + 1), 0);
    ::close(fd);
    ASSERT_TRUE(WriteFileBytes(file, "one\r\ntwo"));
  }
  std::string fifo = tmp.Path("pipe");
  std::string folder = tmp.Path("folder");
  std::string loop = tmp.Path("loop");
  std::string big = tmp.Path("big.txt");
};

TEST_F(NamedFiles, OnlyARegularFileWithinTheCapIsRead) {
  struct Case {
    std::string path;
    FileRefusal why;
    std::string line;
  };
  const std::string capText = std::to_string(kNamedFileCap);
  const Case cases[] = {
      {file, FileRefusal::kNone, ""},
      {fifo, FileRefusal::kNotRegular, "File refused (not a regular file): " + fifo},
      {"/dev/zero", FileRefusal::kNotRegular, "File refused (not a regular file): /dev/zero"},
      {folder, FileRefusal::kNotRegular, "File refused (not a regular file): " + folder},
      {tmp.Path("missing.txt"), FileRefusal::kCannotOpen, "File refused (can't be opened): " + tmp.Path("missing.txt")},
      {loop, FileRefusal::kCannotOpen, "File refused (can't be opened): " + loop},
      {big, FileRefusal::kTooLarge, "File refused (larger than " + capText + " bytes): " + big},
  };
  for (const Case& c : cases) {
    std::string bytes = "old";
    EXPECT_EQ(ReadBoundedFile(c.path, bytes), c.why) << c.path;
    EXPECT_EQ(bytes, c.why == FileRefusal::kNone ? "one\r\ntwo" : "") << c.path;
    EXPECT_EQ(RefusalLine(c.path, c.why), c.line);
    const bool read = c.why == FileRefusal::kNone;
    std::vector<std::string> lines;
    EXPECT_EQ(ReadLines(c.path, lines), read) << c.path;
    EXPECT_EQ(ReadFileBytes(c.path, bytes), read) << c.path;
    EXPECT_EQ(ReadNamedLines(c.path, lines), c.why) << c.path;
    // A stream is read piece by piece: any regular file opens.
    std::FILE* stream = OpenRegularStream(c.path);
    EXPECT_EQ(stream != nullptr, read || c.path == big) << c.path;
    if (stream) std::fclose(stream);
    // A text file opens on a regular file (the big one, past a text file's
    // cap too, is only refused for reading), and on nothing else.
    for (const char* mode : {"r", "r+"}) {
      TextFile text;
      const bool opens = read || (c.path == big && std::string(mode) != "r");
      EXPECT_EQ(text.Open(c.path, mode), opens) << c.path << " " << mode;
    }
  }
  // Nothing is written into a FIFO or a device or over them, nor over a
  // folder; appending to the big file does not read it.
  for (const std::string& path : {fifo, std::string("/dev/zero"), folder}) {
    for (const char* mode : {"w", "a"}) {
      TextFile text;
      EXPECT_FALSE(text.Open(path, mode)) << path << " " << mode;
    }
  }
  TextFile append;
  EXPECT_TRUE(append.Open(big, "a"));
  for (const std::string& path : {fifo, std::string("/dev/zero"), folder}) EXPECT_FALSE(WriteFileBytes(path, "x")) << path;
  EXPECT_FALSE(plat::ReplaceFile(fifo, "x"));
  EXPECT_FALSE(plat::ReplaceFile(folder, "x"));
  struct stat st {};
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(NamedFiles, ALineFarLongerThanItsCapIsCutThere) {
  ASSERT_TRUE(WriteFileBytes(file, std::string(TextFile::kLineCap + 10, 'x') + "\r\nnext"));
  TextFile text(file, "r");
  std::string line;
  ASSERT_TRUE(text.ReadLine(line));
  EXPECT_EQ(line.size(), TextFile::kLineCap);
  ASSERT_TRUE(text.ReadLine(line));
  EXPECT_EQ(line, "next");
}

// A file another program keeps appending to is read as far as it was at the
// open: the read ends however fast the file grows.
TEST_F(NamedFiles, AFileGrowingWhileReadIsReadAsFarAsItWasAtTheOpen) {
  ASSERT_TRUE(WriteFileBytes(file, "one\r\ntwo\r\n"));
  TextFile text(file, "r");
  ASSERT_TRUE(text.IsOpen());
  ASSERT_TRUE(WriteLines(file, {"grown", "more"}, "a"));
  std::vector<std::string> lines;
  for (std::string line; text.ReadLine(line);) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"}));
}

}  // namespace
}  // namespace common

// A whole file's lines up to the cap: a large cap reads a small file whole,
// a file past the cap loses what lies past it (the cut line too), and a file
// that is no regular file is refused.
TEST(RegularFileLines, AreReadUpToTheCap) {
  TempFolder tmp;
  const std::string path = tmp.Path("lines.txt");
  ASSERT_TRUE(common::WriteFileBytes(path, "one\r\ntwo\nthree"));
  std::vector<std::string> lines;
  ASSERT_TRUE(common::ReadRegularFileLines(path, lines, 64u << 20));
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));
  ASSERT_TRUE(common::ReadRegularFileLines(path, lines, 10));
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"}));
  std::string big;
  for (int i = 0; i < 5000; ++i) big += "line " + std::to_string(i) + "\n";
  ASSERT_TRUE(common::WriteFileBytes(path, big));
  ASSERT_TRUE(common::ReadRegularFileLines(path, lines, 64u << 20));
  ASSERT_EQ(lines.size(), 5000u);
  EXPECT_EQ(lines.back(), "line 4999");
  EXPECT_FALSE(common::ReadRegularFileLines(tmp.Dir(), lines, 100));
}
