// CSV export and import of the word cells.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "braindb/braindb.h"
#include "testing/test_brain.h"
#include "gmock/gmock.h"
#include "mind/mind.h"

namespace {

using ::testing::HasSubstr;

// The tests compare the whole database file as bytes, so a change anywhere in it shows, not only
// in the cells a test touched.
class CsvTest : public TestBrain {
 protected:
  void SetUp() override {
    TestBrain::SetUp();
    // Cells 2000 to 2003, every field set, links and weights included.
    for (std::int32_t n = 2000; n <= 2003; ++n) {
      // WriteCell stores the whole buffer, so without the reset a field not set below would carry
      // over from the record held before.
      buf() = CellRecord{};
      // Cell 2001 gets 0, -1, -2, -3, so negative numbers pass through the file too. Cell 2003
      // gets type -1, the taken mark; the export still writes it, because it goes by the header's
      // last cell and not by the type.
      for (int k = 1; k <= 4; ++k) buf().NumberField(k) = n - 2000 - k;
      // Field and cell number are part of the text, so a shifted column or a swapped cell can't
      // compare equal.
      for (int k = 5; k <= 12; ++k) buf().TextField(k) = "text " + std::to_string(k) + " of " + std::to_string(n);
      for (int k = 1; k <= 9; ++k) {
        buf().NodeToCell(k) = n + k;
        buf().NodeToNode(k) = k;
      }
      buf().OldCellNumber = n - 5;
      buf().InputCode = "000000001";
      buf().PreviousInputCode = "000000010";
      buf().OutputCode = "000000100";
      buf().PreviousOutputCode = "000001000";
      buf().WeightsFile = std::to_string(n) + ".nnt";
      buf().WeightsMiscVar01 = "cell IN to cell OUT";
      buf().WeightsMiscVar02 = "<f:1>";
      // An empty text still takes its column: the line has two commas in a row there.
      buf().WeightsMiscVar03 = "";
      buf().WeightsMiscVar04 = "<activate cell:2001>";
      // Weights have no column in the file. An import keeps them only because it reads each cell
      // before setting the fields from the line.
      buf().Weights[1] = 0.25f * static_cast<float>(n);
      WriteCell(ai, n);
    }
    SetHeader(2003, 2003);
  }

  std::string Database() {
    std::string bytes;
    common::ReadFileBytes(t.Path("data/BrainDatabase.dat"), bytes);
    return bytes;
  }

  std::vector<std::string> CsvLines() {
    std::vector<std::string> lines;
    common::ReadLines(t.Path("TFToCSV.csv"), lines);
    return lines;
  }

  // The backup of an import at the test clock's time: 1 January 2024, 12:00:00.
  std::string Backup() { return "data/BrainDatabase_01-01-2024_12-00-00.dat"; }
};

TEST_F(CsvTest, ExportWritesFortyColumnsACellAndLeavesTheDatabaseAsItIs) {
  ReadCell(ai, 2000);
  buf().Translation1 = buf().Translation2 = buf().Translation3 = 0;
  buf().Translation4 = 40;
  buf().Translation5 = "";
  buf().Translation6 = "word";
  buf().Translation7 = "a,b,c,d";
  buf().WeightsMiscVar04 = "line\rbreak\nand more";
  WriteCell(ai, 2000);
  // Taken after the edit of cell 2000, so that only the export itself could make a difference.
  const std::string before = Database();
  ExportBrainToCSV(ai);

  const std::vector<std::string> lines = CsvLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_THAT(lines[0], ::testing::StartsWith(" 0, 0, 0, 40,,word,a b c d,text 8 of 2000,"));
  EXPECT_THAT(lines[0], ::testing::EndsWith(",line break and more"));
  for (const std::string& line : lines) EXPECT_EQ(common::Split(line, ',').size(), 40u) << line;
  // Cell 2001 pins the column order: the links alternate cell and node (2001 + k, then k), and
  // 1996 is the old cell number, 2001 - 5.
  EXPECT_EQ(lines[1],
            " 0, -1, -2, -3,text 5 of 2001,text 6 of 2001,text 7 of 2001,text 8 of 2001,text 9 of 2001,"
            "text 10 of 2001,text 11 of 2001,text 12 of 2001, 2002, 1, 2003, 2, 2004, 3, 2005, 4, 2006, 5,"
            " 2007, 6, 2008, 7, 2009, 8, 2010, 9, 1996,000000001,000000010,000000100,000001000,2001.nnt,"
            "cell IN to cell OUT,<f:1>,,<activate cell:2001>");
  EXPECT_EQ(Database(), before) << "the commas stay in the database";
  EXPECT_EQ(ai.bd.BDLastEntry, 2003);
}

// This holds because the fixture's texts have no commas or line breaks; those would come back as
// blanks.
TEST_F(CsvTest, AnUnchangedFileImportsBackToTheSameCells) {
  const std::string before = Database();
  ExportBrainToCSV(ai);
  ImportFromCSV(ai);
  EXPECT_EQ(Database(), before);
  std::string backup;
  common::ReadFileBytes(t.Path(Backup()), backup);
  EXPECT_EQ(backup, before);
}

// A later import, in the same second or an hour on, never replaces the
// backup of an earlier one.
TEST_F(CsvTest, EachImportKeepsABackupOfItsOwn) {
  const std::string first = Database();
  ExportBrainToCSV(ai);
  ImportFromCSV(ai);
  ReadCell(ai, 2001);
  buf().Translation6 = "changed";
  WriteCell(ai, 2001);
  const std::string second = Database();
  // The file still dates from before the change, so this import puts "text 6 of 2001" back. The
  // clock has not moved, so its backup needs the "_2" name.
  ImportFromCSV(ai);
  const std::string third = Database();
  t.mem.clock.Advance(3600 * 1000);
  ImportFromCSV(ai);
  const std::pair<std::string, std::string> backups[] = {{Backup(), first},
                                                         {"data/BrainDatabase_01-01-2024_12-00-00_2.dat", second},
                                                         {"data/BrainDatabase_01-01-2024_13-00-00.dat", third}};
  for (const auto& [name, bytes] : backups) {
    std::string backup;
    EXPECT_TRUE(common::ReadFileBytes(t.Path(name), backup)) << name;
    EXPECT_EQ(backup, bytes) << name;
  }
}

TEST_F(CsvTest, TheLastCellFollowsTheNumberOfLines) {
  ExportBrainToCSV(ai);
  std::vector<std::string> lines = CsvLines();
  // Lines count from cell 2000, so two lines end at cell 2001, although the records of 2002 and
  // 2003 stay in the database file.
  common::WriteLines(t.Path("TFToCSV.csv"), {lines[0], lines[1]});
  ImportFromCSV(ai);
  ReadCell(ai, 1);
  EXPECT_EQ(buf().Node01ToCell, 2001);
  EXPECT_EQ(buf().Node01ToNode, 2003) << "the next start-up sorts";
  EXPECT_EQ(ai.bd.BDLastEntry, 2001);

  // Cells past the end of the file start empty.
  lines.push_back(lines[3]);
  common::WriteLines(t.Path("TFToCSV.csv"), lines);
  ImportFromCSV(ai);
  ReadCell(ai, 1);
  EXPECT_EQ(buf().Node01ToCell, 2004);
  // The place of the line decides the cell: the copied line still names 1998 as its old cell
  // number, yet it lands in 2004.
  ReadCell(ai, 2004);
  EXPECT_EQ(buf().Translation6, "text 6 of 2003");
  EXPECT_EQ(buf().WeightsMiscVar04, "<activate cell:2001>");
  // Cell 2003 has 500.75 here, which its copied line can't carry.
  EXPECT_EQ(buf().Weights[1], 0.0f);
}

// The whole file is checked before the first cell is written, so even the good lines ahead of a
// bad one must leave no trace.
TEST_F(CsvTest, AMalformedFileChangesNothing) {
  ExportBrainToCSV(ai);
  const std::vector<std::string> good = CsvLines();
  const std::string before = Database();
  struct Case {
    std::vector<std::string> lines;
    const char* says;
  };
  const Case cases[] = {
      {{good[0], good[1].substr(0, good[1].rfind(',')), good[2]}, "TFToCSV.csv line 2 has 39 columns, a cell has 40"},
      // A spreadsheet quotes a field that holds a comma.
      {{good[0], good[1], common::ReplaceAll(good[2], "text 6 of 2002", "\"text 6, of 2002\"")},
       "TFToCSV.csv line 3 has 41 columns, a cell has 40"},
      {{good[0], "", good[2]}, "TFToCSV.csv line 2 has 1 columns, a cell has 40"},
      {{}, "TFToCSV.csv line 1 has 1 columns, a cell has 40"},
  };
  for (const Case& c : cases) {
    common::WriteLines(t.Path("TFToCSV.csv"), c.lines);
    ImportFromCSV(ai);
    EXPECT_EQ(Database(), before) << c.says;
    EXPECT_THAT(ai.log.LogText[3], HasSubstr(std::string("Stop - ") + c.says)) << c.says;
  }
}

TEST_F(CsvTest, NoFileOrNoBackupImportsNothing) {
  const std::string before = Database();
  // Nothing was exported yet, so there is no file to read.
  ImportFromCSV(ai);
  EXPECT_EQ(Database(), before);
  EXPECT_TRUE(common::FileExists(t.Path(Backup()))) << "the backup is made first";

  std::remove(t.Path(Backup()).c_str());
  common::MakeFolder(t.Path(Backup()));  // the backup can't be written
  // With a good file in place, only the failed backup can stop the import.
  ExportBrainToCSV(ai);
  ImportFromCSV(ai);
  EXPECT_EQ(Database(), before);
  EXPECT_THAT(ai.log.LogText[3], HasSubstr("Stop - Can't make the backup"));
}

TEST_F(CsvTest, ExportReportsAFileItCanNotCreate) {
  // A folder holds the export's name. A failed start and a failed commit give the same message, so
  // the test does not depend on which step notices it.
  common::MakeFolder(t.Path("TFToCSV.csv"));
  ExportBrainToCSV(ai);
  EXPECT_EQ(ai.log.LogText[3], "Stop - Can't create CSV file");
}

// An export that can't be written whole (a child whose files may not grow
// past 3000 bytes, as on a full disk) says so and keeps the old export, which
// an import would turn into the database.
TEST_F(CsvTest, AnExportThatFailsKeepsTheOldOneAndSaysSo) {
  ExportBrainToCSV(ai);
  const std::vector<std::string> before = CsvLines();
  ASSERT_EQ(before.size(), 4u);
  struct stat st {};
  ASSERT_EQ(::stat(t.Path("TFToCSV.csv").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "it holds every cell";
  // These 97 cells make the new export too big for the limit: their 39 commas a line alone come to
  // 3783 bytes.
  FillWords(2004, 2100);
  // The export stops at the header's last cell; without this it would leave out the added cells.
  SetHeader(2100, 2100);
  // The size limit holds for a whole process, so it is set in a child and the later tests can
  // still write.
  const pid_t child = ::fork();
  // With the signal ignored, a write past the limit returns an error instead of ending the child.
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{3000, 3000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ExportBrainToCSV(ai);
    ::_exit(ai.log.LogText[3] == "Stop - Can't write CSV file, the old one is kept" ? 0 : 3);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // The child's log is lost with its memory, so its exit code tells whether the right message
  // came: 0 if so, 3 if not.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(CsvLines(), before);
}

}  // namespace
