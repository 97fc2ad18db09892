// Folder and file indexes on a folder tree in the start folder, through the
// keyword words that run them.
#include <filesystem>
#include <string>
#include <vector>

#include "keywords/keywords.h"
#include "log/log.h"
#include "keywords/test_keywords.h"

namespace {

namespace fs = std::filesystem;

// Each test runs a keyword word through a cell on this tree in the start folder, then reads back
// the list files, the log and the cell.
class FileIndex : public KeywordsTest {
 protected:
  void SetUp() override {
    KeywordsTest::SetUp();
    // tree/a/a1, tree/b; files at each level.
    for (const char* folder : {"tree/a/a1", "tree/b"}) fs::create_directories(t.Path(folder));
    // The names cover the index rules: "TXT" and "txt" pass the default filter, "Txt", "doc" and
    // "jpg" do not, "a.b.txt" has a second full stop, and NewBrainData.txt is counted but never
    // written to an index.
    for (const char* file : {"tree/top.txt", "tree/a/one.txt", "tree/a/a.b.txt", "tree/a/NewBrainData.txt",
                             "tree/a/a1/deep.TXT", "tree/a/a1/skip.doc", "tree/b/Mixed.Txt", "tree/b/pic.jpg"})
      common::WriteFileBytes(t.Path(file), "x");
  }

  // The closing "/" matters: a pattern loses its last three characters to give the folder part, so
  // Root() + "*.*" leads back to Root().
  std::string Root() { return t.Path("tree/"); }
  std::vector<std::string> Lines(const std::string& name) { return FileLines(t.Path(name)); }
};

TEST_F(FileIndex, FolderindexListsTheTreeBreadthFirst) {
  const std::string root = Root() + "*.*";
  Run("folderindex", [&](CellRecord& c) { c.Translation9 = root; });
  // The walk reads the list it is appending to: step 1 adds a and b, step 2 adds a/a1 behind b,
  // and steps 3 and 4 add nothing.
  const std::vector<std::string> expected = {root, Root() + "a/*.*", Root() + "b/*.*", Root() + "a/a1/*.*"};
  EXPECT_EQ(Lines("data/DirNames.txt"), expected);
  // The start pattern is a line of the list but not a folder found, so four lines give a count of
  // 3.
  EXPECT_TRUE(WasLogged("DIR: NO: 3 folders found, result in: ...data\\DirNames.txt "));
  EXPECT_EQ(ai.log.LogText[4], "DIR: NO: 3 folders found, result in: ...data\\DirNames.txt ");
}

TEST_F(FileIndex, FolderWithoutSubFoldersAndLinksThatLoop) {
  // A link back to the top is not followed.
  fs::create_directory_symlink(Root(), t.Path("tree/a/a1/loop"));
  const std::string leaf = Root() + "a/a1/*.*";
  Run("folderindex", [&](CellRecord& c) { c.Translation9 = leaf; });
  // lstat reports the link itself and not the folder behind it, so "loop" adds no pattern.
  EXPECT_EQ(Lines("data/DirNames.txt"), std::vector<std::string>{leaf});
  EXPECT_TRUE(WasLogged("DIR: NO: 0 folders found, result in: ...data\\DirNames.txt "));
}

TEST_F(FileIndex, FolderindexWithoutAFolderLeavesANote) {
  Run("folderindex");
  // The empty field 9 is caught before the list is opened for writing, so no file is made.
  EXPECT_FALSE(common::FileExists(t.Path("data/DirNames.txt")));
  EXPECT_EQ(ai.log.LastMessage, "No folder set in field 9 Error...FindDIRNames...");
  EXPECT_EQ(ai.log.LogText[3], "");
  // The next record of the daily log carries the note.
  ai.shell.LogActivity = 1;
  LogToFile(ai);
  EXPECT_TRUE(testkit::HasLine(testkit::DailyLogLines(t.Path("")), "error: No folder set in field 9 Error...FindDIRNames..."));
}

TEST_F(FileIndex, FileindexWritesTextFilesOnceWithFullPaths) {
  const std::string root = Root() + "*.*";
  Run("fileindex", [&](CellRecord& c) {
    c.Translation9 = root;
    c.Translation10 = "data\\myindex.txt";
  });
  // Names are case-sensitive: "Txt" is not in " TXT txt ".
  const std::vector<std::string> expected = {Root() + "top.txt", Root() + "a/a.b.txt", Root() + "a/one.txt",
                                             Root() + "a/a1/deep.TXT"};
  EXPECT_EQ(Lines("data/myindex.txt"), expected);
  // Five are counted but four written, since the count is raised before NewBrainData.txt is left
  // out.
  EXPECT_EQ(ai.log.LogText[4], "DIR: NO: 5 files found, result in: " + t.Path("data/myindex.txt"));

  // The word itself selects append mode for the index; DirNames.txt is still started afresh, so
  // only folder b is searched this time.
  Run("fileindexappend", [&](CellRecord& c) {
    c.Translation9 = Root() + "b/*.*";
    c.Translation10 = "data\\myindex.txt";
    c.Translation11 = "jpg";
  });
  auto appended = expected;
  appended.push_back(Root() + "b/pic.jpg");
  EXPECT_EQ(Lines("data/myindex.txt"), appended);
}

TEST_F(FileIndex, FileindexStoresItsDefaultsInTheCell) {
  common::WriteFileBytes(t.Path("text/notes.txt"), "x");
  Run("fileindex");
  // The defaults are completed to full paths before they are stored in the cell.
  EXPECT_EQ(Cell(kCell).Translation9, t.Path("text/*.*"));
  EXPECT_EQ(Cell(kCell).Translation10, t.Path("data/indexfiles.txt"));
  EXPECT_EQ(Cell(kCell).Translation11, " TXT txt ");
  EXPECT_EQ(Lines("data/indexfiles.txt"), std::vector<std::string>{t.Path("text/notes.txt")});
}

TEST_F(FileIndex, AnIndexThatCantBeWrittenIsNotReportedAsWritten) {
  const std::string root = Root() + "*.*";
  Keyword("fileindex", [&](CellRecord& c) {
    c.Translation9 = root;
    c.Translation10 = "data\\myindex.txt";
  });
  // Room for the folder list (4 patterns), not for the index (4 longer paths).
  const std::uint64_t room = 4 * Root().size() + 38;
  // The patterns add 3, 5, 5 and 8 characters to the root, 21 in all, plus line ends. The indexed
  // paths add 7, 9, 9 and 13, which already makes 38, so their line ends no longer fit.
  const int code = WithFilesCappedAt(room, [&] {
    DoCellKeyword(ai, kCell);
    return ai.log.LastMessage == "Unable to write index file Message...MakeFileIndex..." ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
}

TEST_F(FileIndex, FoldersearchListsOneFolder) {
  Run("foldersearch", [&](CellRecord& c) {
    c.Translation9 = Root() + "b/*.*";
    c.Translation11 = "jpg";
  });
  // Unlike the index, this listing keeps the folder part as typed in field 9 and does not ask for
  // an extension.
  EXPECT_EQ(Lines("data/searchtemp.txt"), std::vector<std::string>{Root() + "b/pic.jpg"});
  // Without a filter: every entry, and the folder part alone for the end.
  Run("foldersearch", [&](CellRecord& c) { c.Translation9 = Root() + "b/*.*"; });
  const std::string b = Root() + "b/";
  EXPECT_EQ(Lines("data/searchtemp.txt"),
            (std::vector<std::string>{b + ".", b + "..", b + "Mixed.Txt", b + "pic.jpg", b}));
}

TEST_F(FileIndex, ScanForNewNoticesAChangedFolder) {
  const auto scan = [&] {
    Run("filescanfornew", [&](CellRecord& c) {
      c.Translation8 = "new picture";
      c.Translation9 = Root() + "b/*.*";
      c.Translation10 = "nothing new";
    });
  };
  ai.shell.RQSlider[17] = 3;
  scan();
  // A count that differs from the one kept is what sets the flag, so the first scan already
  // reports a change.
  EXPECT_EQ(ai.kw.NewFileFound, 1);
  EXPECT_EQ(ai.kw.ScanFileCount, 5);  // ".", "..", two files, the end
  // Of the names holding ".jpg", the last in sorted order is logged.
  EXPECT_TRUE(WasLogged("DIR:        Filename: pic.jpg"));
  EXPECT_EQ(ai.shell.PutInInput, "new picture");
  EXPECT_EQ(ai.log.LogText[4], "SNF:        new picture SNFNumberOfFiles: 5 ");
  EXPECT_EQ(ai.engine.ReplyQuality, 6);

  ai.shell.PutInInput.clear();
  scan();
  // An equal count returns before the flag or the log is touched.
  EXPECT_EQ(ai.kw.NewFileFound, 0);
  EXPECT_EQ(ai.shell.PutInInput, "nothing new");

  common::WriteFileBytes(t.Path("tree/b/later.jpg"), "x");
  scan();
  EXPECT_EQ(ai.kw.NewFileFound, 1);
  // The added file raises the count from 5 to 6.
  EXPECT_EQ(ai.kw.ScanFileCount, 6);
}

}  // namespace
