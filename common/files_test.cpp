#include <gtest/gtest.h>

#include <filesystem>

#include "common/common.h"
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

}  // namespace
}  // namespace common
