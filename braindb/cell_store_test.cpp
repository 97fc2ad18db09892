// Reading and writing cells: the rules past the end and below 1, the map
// kept in step with the file, the word index, and files with bad content.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <tuple>

#include "braindb/braindb.h"
#include "braindb/internal.h"
#include "testing/test_brain.h"
#include "common/common.h"
#include "mind/mind.h"

namespace {

// Puts the cell store through its paces at two levels: through ReadCell and WriteCell, which share
// the mind's one record buffer, and through CellStore objects used directly. A typical test writes
// cells, then compares the file size, the raw bytes or the look-ups with what was written. Several
// tests close the file and open it again, so that look-ups kept up write by write are held against
// those rebuilt from the file. The last group works the other way round: it lays down the bytes
// first and then opens the database on them.
constexpr std::int64_t kRec = cellfmt::kRecordSize;
constexpr const char* kDb = "data/BrainDatabase.dat";

using CellReadWrite = TestBrain;

TEST_F(CellReadWrite, NewFileGrowsByTheRecordsWritten) {
  buf().Translation6 = "before";
  EXPECT_FALSE(ReadCell(ai, 1));
  EXPECT_EQ(buf().Translation6.Str(), "before") << "an empty file reads nothing";

  ASSERT_TRUE(WriteCell(ai, 1));
  EXPECT_EQ(FileSize(kDb), kRec);

  buf().Translation6 = "log";
  // Goes from one record to 802 in a single write, so cells 2 to 801 come into being as a gap that
  // no call wrote.
  ASSERT_TRUE(WriteCell(ai, 802));
  EXPECT_EQ(FileSize(kDb), 802 * kRec);
  // First, middle and last cell of the gap. The buffer is made stale before each read, so a read
  // that returned true without filling it would be caught.
  for (std::int32_t n : {2, 400, 801}) {
    buf().Translation6 = "stale";
    ASSERT_TRUE(ReadCell(ai, n));
    EXPECT_TRUE(buf().Translation6.Empty()) << "cell " << n << " reads as an empty cell";
    EXPECT_EQ(buf().Node01ToCell, 0);
  }
  EXPECT_EQ(Word(802), "log");
}

TEST_F(CellReadWrite, PastTheEndAndBelowOneLeaveBufferAndFileAlone) {
  // The file ends at cell 4000, which makes 5000 a read past the end; the size check at the end
  // covers all the refused writes together.
  FillWords(1, 4000);
  PutWord(3999, "last read");
  ReadCell(ai, 3999);
  EXPECT_FALSE(ReadCell(ai, 5000));
  EXPECT_EQ(buf().Translation6.Str(), "last read");

  for (std::int32_t n : {0, -1, -5000}) {
    EXPECT_FALSE(ReadCell(ai, n));
    EXPECT_EQ(buf().Translation6.Str(), "last read");
    EXPECT_FALSE(WriteCell(ai, n));
  }
  EXPECT_FALSE(WriteCell(ai, cellfmt::kMaxCell + 1)) << "no record may reach past byte 2^31";
  EXPECT_EQ(FileSize(kDb), 4000 * kRec);
}

// A routine that shows or rebuilds one cell starts from an empty cell where
// the open file holds none; a closed file leaves the buffer as ReadCell does.
TEST_F(CellReadWrite, ReadCellOrEmptyEmptiesOnlyWhatTheOpenFileDoesNotHold) {
  // Cell 10 is the last one held and 11 the first one past the end, so the cases meet the boundary
  // from both sides, then go below 1.
  FillWords(1, 10);
  const struct {
    std::int32_t n;
    const char* word;
  } cases[] = {{5, "w5"}, {10, "w10"}, {11, ""}, {5000, ""}, {0, ""}, {-3, ""}};
  for (const auto& c : cases) {
    buf().Translation6 = "stale";
    ReadCellOrEmpty(ai, c.n);
    EXPECT_EQ(buf().Translation6.Str(), c.word) << "cell " << c.n;
    CellRecord cell;
    cell.Translation6 = "stale";
    // The overload that takes a store and a record has to follow the same rule without going
    // through the mind's buffer, hence the separate stale record.
    ReadCellOrEmpty(ai.bd.BrainDatabaseFile, c.n, cell);
    EXPECT_EQ(cell.Translation6.Str(), c.word) << "cell " << c.n << " of the store";
  }
  CloseBrainDatabase(ai);
  buf().Translation6 = "kept";
  ReadCellOrEmpty(ai, 11);
  EXPECT_EQ(buf().Translation6.Str(), "kept");
}

TEST_F(CellReadWrite, LongTextKeepsItsFirst254Characters) {
  buf().Translation6 = std::string(300, 'a');
  WriteCell(ai, 2000);
  // Clears the buffer so that the text compared below can only have come from the store and not
  // from the assignment above.
  buf() = CellRecord{};
  ReadCell(ai, 2000);
  EXPECT_EQ(buf().Translation6.Str(), std::string(254, 'a'));
}

TEST_F(CellReadWrite, ClosedFileReadsAndWritesNothing) {
  FillWords(1, 10);
  CloseBrainDatabase(ai);
  buf().Translation6 = "kept";
  EXPECT_FALSE(ReadCell(ai, 5));
  EXPECT_FALSE(WriteCell(ai, 5));
  EXPECT_EQ(buf().Translation6.Str(), "kept");
  // Opening again shows that the refused write left no trace: cell 5 still has its old word, not
  // the "kept" that was in the buffer.
  ASSERT_TRUE(OpenBrainDatabase(ai));
  EXPECT_EQ(Word(5), "w5");
}

TEST_F(CellReadWrite, ReadsSeeEveryWriteAndAreWhatAnotherReaderOfTheFileSees) {
  FillWords(1, 50);
  PutWord(20, "changed");
  PutWord(60, "appended");
  EXPECT_EQ(Word(20), "changed");
  EXPECT_EQ(Word(60), "appended");

  // Reads through a stream of its own while the store still has the file open, so a write held
  // back until closing would fail here.
  std::ifstream file(t.Path(kDb), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), {});
  ASSERT_EQ(static_cast<std::int64_t>(bytes.size()), 60 * kRec);
  // Cells count from 1, so cell 20 starts after 19 records.
  EXPECT_EQ(CellWordOf(reinterpret_cast<const unsigned char*>(bytes.data()) + 19 * kRec), "changed");
}

TEST_F(CellReadWrite, WordIndexFollowsEveryWrite) {
  // The reference stays good across closing and reopening, because the store is a member of ai.bd
  // and the same object is opened again.
  const CellStore& file = ai.bd.BrainDatabaseFile;
  FillWords(2, 100);
  EXPECT_EQ(file.FindWord("w50", 2, 100), 50);
  // The range starts one cell after the only match, and 0 stands for no cell found.
  EXPECT_EQ(file.FindWord("w50", 51, 100), 0);
  PutWord(50, "other");
  EXPECT_EQ(file.FindWord("w50", 2, 100), 0);
  EXPECT_EQ(file.FindWord("other", 2, 100), 50);
  // Two cells now hold the same word, 30 and 50; the look-up has to give the lower one although it
  // was written later.
  PutWord(30, "other");
  EXPECT_EQ(file.FindWord("other", 2, 100), 30);
  // Writes well past the old end at cell 100, so the index has to take in the skipped cells as
  // well as cell 200.
  PutWord(200, "far");
  EXPECT_EQ(file.FindWord("", 101, 199), 101) << "the cells between the old end and 200 are empty";

  CloseBrainDatabase(ai);
  ASSERT_TRUE(OpenBrainDatabase(ai));
  EXPECT_EQ(file.FindWord("other", 2, 100), 30) << "the index is rebuilt from the file";
  EXPECT_EQ(file.FindWord("far", 1, 1000), 200);
}

// The type lists and the detail look-up follow every write and are rebuilt
// from the file; a detail is found by any part of it, case and all.
TEST_F(CellReadWrite, TypeListsAndDetailLookUpFollowEveryWrite) {
  const CellStore& file = ai.bd.BrainDatabaseFile;
  FillWords(2, 300);
  // Reads the cell before changing two fields, so its other fields go back as they were. The
  // ASSERT inside leaves only this lambda when it fails, not the test.
  auto put = [&](std::int32_t n, std::int32_t type, const std::string& detail) {
    ReadCellOrEmpty(ai, n);
    buf().Translation4 = type;
    buf().Translation12 = detail;
    ASSERT_TRUE(WriteCell(ai, n));
  };
  put(100, 137, "a big red dog");
  put(120, 137, "the Dog ran");
  put(150, 32, "a dog again");
  put(200, 4, "dogs");
  // Each row gives the highest cell from first to last whose detail contains the text, or 0. "dog"
  // up to 300 gives 200, since "dogs" contains it; up to 199 it gives 150; from 101 to 149 it
  // gives 0, because cell 120 has only "Dog" with a capital. "dogs!" finds nothing, since the
  // whole text must occur.
  const struct {
    std::string text;
    std::int32_t first, last, found;
  } details[] = {
      {"dog", 1, 300, 200}, {"dog", 1, 199, 150}, {"dog", 101, 149, 0}, {"Dog", 1, 300, 120},
      {"big r", 1, 300, 100}, {"a", 1, 99, 0},      {"", 1, 300, 0},      {"dogs!", 1, 300, 0},
  };
  for (const auto& d : details)
    EXPECT_EQ(file.LastDetailHolding(d.text, d.first, d.last), d.found) << d.text << " " << d.first << ".." << d.last;
  EXPECT_EQ(file.NextOfType(137, 0, 300), 100);
  // The search starts after the cell given, so passing the last find (100) moves on to 120.
  // Stopping at 119 leaves that one out and gives 0.
  EXPECT_EQ(file.NextOfType(137, 100, 300), 120);
  EXPECT_EQ(file.NextOfType(137, 100, 119), 0);
  EXPECT_EQ(file.NextOfType(4, 0, 300), 0) << "type 4 is not listed";

  // Changes both type and detail of a listed cell: it must leave the list of type 137, making 120
  // the first, and "big" must no longer be found anywhere.
  put(100, 2, "");
  put(250, 137, "dog");
  EXPECT_EQ(file.NextOfType(137, 0, 300), 120);
  EXPECT_EQ(file.NextOfType(137, 120, 300), 250);
  EXPECT_EQ(file.LastDetailHolding("big", 1, 300), 0);
  EXPECT_EQ(file.LastDetailHolding("dog", 1, 300), 250);
  // Cell 400 lies past the old end at 300, and the look-ups below ask up to 1000, which is past
  // the new end too.
  put(400, 32, "far dog");
  EXPECT_EQ(file.NextOfType(32, 150, 1000), 400);
  EXPECT_EQ(file.LastDetailHolding("dog", 1, 1000), 400);

  CloseBrainDatabase(ai);
  ASSERT_TRUE(OpenBrainDatabase(ai));
  EXPECT_EQ(file.NextOfType(137, 120, 300), 250) << "the lists are rebuilt from the file";
  EXPECT_EQ(file.LastDetailHolding("Dog", 1, 300), 120);
}

// The cells whose codes changed, listed by the store, against a walk over
// every record: random writes of random codes, on three generated brains,
// and again after the file is opened anew.
TEST_F(CellReadWrite, CellsWithNewCodesFollowEveryWrite) {
  const CellStore& file = ai.bd.BrainDatabaseFile;
  // The expected list, worked out from the raw record bytes so that it owes nothing to the list
  // the store keeps. A cell belongs in it when its input code or its output code differs from the
  // previous one.
  const auto everyRecord = [&] {
    std::vector<std::int32_t> cells;
    for (std::int32_t n = 1; n <= file.RecordCount(); ++n) {
      const unsigned char* r = file.RecordBytes(n);
      if (CellTextOf(r, cellfmt::kInputCodeOffset) != CellTextOf(r, cellfmt::kPreviousInputCodeOffset) ||
          CellTextOf(r, cellfmt::kOutputCodeOffset) != CellTextOf(r, cellfmt::kPreviousOutputCodeOffset))
        cells.push_back(n);
    }
    return cells;
  };
  const auto listed = [&] {
    std::vector<std::int32_t> cells;
    // Each cell found is the starting point of the next search, so the loop ends only because the
    // store returns cells above n and finally 0.
    for (std::int32_t n = 0; (n = file.NextWithNewCode(n, file.RecordCount())) != 0;) cells.push_back(n);
    return cells;
  };
  // Fixed seeds make a failure repeatable. The file is not emptied between them, so later rounds
  // overwrite and add to the cells of the earlier ones.
  for (const unsigned seed : {1u, 2u, 3u}) {
    std::mt19937 random(seed);
    const char* codes[] = {"", "000000001", "000000011", "100000000"};
    for (int k = 0; k < 300; ++k) {
      const auto n = static_cast<std::int32_t>(2 + random() % 600);
      ReadCellOrEmpty(ai, n);
      // With only four codes to draw from, both pairs come out equal now and then, so rewriting a
      // cell can take it off the list as well as put it on.
      buf().InputCode = codes[random() % 4];
      buf().PreviousInputCode = codes[random() % 4];
      buf().OutputCode = codes[random() % 4];
      buf().PreviousOutputCode = codes[random() % 4];
      ASSERT_TRUE(WriteCell(ai, n));
      // Comparing walks over every record, so it is done at writes 0, 50, 100 and so on, and once
      // more after the last write.
      if (k % 50 == 0) {
        ASSERT_EQ(listed(), everyRecord()) << "seed " << seed << " write " << k;
      }
    }
    ASSERT_EQ(listed(), everyRecord()) << "seed " << seed;
    // Two empty lists would also be equal; this makes sure the comparison had something to
    // compare.
    EXPECT_FALSE(listed().empty());
    const auto before = listed();
    CloseBrainDatabase(ai);
    ASSERT_TRUE(OpenBrainDatabase(ai));
    EXPECT_EQ(listed(), before) << "the list is rebuilt from the file";
  }
  // Starting from the last listed cell, or stopping just before the first one, leaves nothing to
  // find.
  EXPECT_EQ(file.NextWithNewCode(listed().back(), file.RecordCount()), 0);
  EXPECT_EQ(file.NextWithNewCode(0, listed().front() - 1), 0);
}

TEST_F(CellReadWrite, RecordWrittenAsItStandsIsNotWrittenAgain) {
  FillWords(2, 10);
  struct stat before {}, after {};
  ASSERT_EQ(stat(t.Path(kDb).c_str(), &before), 0);
  // Lets the clock move on, so that a write made after this would show as a different modification
  // time.
  usleep(20000);
  ReadCell(ai, 5);
  ASSERT_TRUE(WriteCell(ai, 5));
  ASSERT_EQ(stat(t.Path(kDb).c_str(), &after), 0);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << "the file was not written";
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  // The counter-check: a real change must move the time, or the equal times above would prove
  // nothing. The word is left alone, so it must survive the rewrite.
  buf().Translation7 = "changed";
  ASSERT_TRUE(WriteCell(ai, 5));
  ASSERT_EQ(stat(t.Path(kDb).c_str(), &after), 0);
  EXPECT_NE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(Word(5), "w5");
}

TEST_F(CellReadWrite, AnotherWriterCannotOpenTheFile) {
  // The test's own mind has the file open already, so this second store must be turned away.
  CellStore second;
  EXPECT_FALSE(second.Open(t.Path(kDb)));
  struct stat st {};
  ASSERT_EQ(::stat(t.Path(kDb).c_str(), &st), 0);
  // The mask drops the file type bits; what is left allows reading and writing to the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the file holds passes (the FTP cell)";
}

// A file large enough to be indexed in parts, by threads of their own, is
// indexed as the store that wrote its records one by one has it: the words,
// the type lists, the cells with new codes, the details and every record's
// facts.
TEST(CellStoreParts, AFileOpenedInPartsIsIndexedAsOneWrittenRecordByRecord) {
  TempFolder folder;
  const std::string path = folder.path + "written.dat", copy = folder.path + "opened.dat";
  constexpr std::int32_t kRecords = 40000;
  std::mt19937 random(9);
  // Every draw comes from one generator, so adding or reordering a draw changes all the data after
  // it.
  auto pick = [&](unsigned n) { return random() % n; };
  const char* codes[] = {"", "000000001", "100000000"};
  const std::int32_t types[] = {0, 2, 32, 60, 61, 135, 138, 4};
  CellStore written, opened;
  ASSERT_TRUE(written.Open(path));
  for (std::int32_t n = 1; n <= kRecords; ++n) {
    CellRecord c;
    // About 13,333 different words for 40,000 records means that a word turns up three times on
    // average, so a look-up from a given cell has to choose the right one among duplicates.
    c.Translation6 = "w" + std::to_string(pick(kRecords / 3));
    c.Translation4 = types[pick(8)];
    std::string detail;
    for (unsigned k = 0, len = pick(30); k < len; ++k) detail += "abcde fgAB"[pick(10)];
    c.Translation12 = detail;
    c.InputCode = codes[pick(3)];
    c.PreviousInputCode = codes[pick(3)];
    // A quarter of the records link to themselves; the other links go up to 79,999, so about half
    // of those point past the last record.
    c.Node01ToCell = pick(4) == 0 ? n : static_cast<std::int32_t>(pick(kRecords * 2));
    if (pick(5) == 0) c.WeightsFile = std::to_string(n) + ".nnt";
    if (pick(20) == 0) c.WeightsMiscVar04 = "<uw:1>";
    if (pick(50) == 0) c.Translation9 = std::string(300, 'x');
    ASSERT_TRUE(written.Write(n, c));
  }
  // The copy is taken while the first store is still open, so each record must have reached the
  // file by now. A copy is needed because one file can't be open in two stores at once.
  std::filesystem::copy_file(path, copy);
  ASSERT_TRUE(opened.Open(copy));
  for (std::int32_t n = 1; n <= kRecords; ++n) {
    // Compares fact by fact and stops at the first record that differs, naming its number.
    const CellStore::RecordFacts &a = opened.Facts(n), &b = written.Facts(n);
    ASSERT_EQ(std::tie(a.type, a.largestLink, a.badFields, a.selfLinks, a.ownTrainingFile, a.userWindowTags),
              std::tie(b.type, b.largestLink, b.badFields, b.selfLinks, b.ownTrainingFile, b.userWindowTags))
        << n;
  }
  // Steps of 1 to 50 cells spread the starting points over the file without trying each one. These
  // checks show that the two stores agree; what the right answers are is settled by the smaller
  // tests above.
  for (std::int32_t n = 0; n <= kRecords; n += 1 + static_cast<std::int32_t>(pick(50))) {
    ASSERT_EQ(opened.NextWithNewCode(n, kRecords), written.NextWithNewCode(n, kRecords)) << n;
    for (const std::int32_t type : {32, 60, 138})
      ASSERT_EQ(opened.NextOfType(type, n, kRecords), written.NextOfType(type, n, kRecords)) << n;
    const std::string word = "w" + std::to_string(pick(kRecords / 3));
    ASSERT_EQ(opened.FindWord(word, n, kRecords), written.FindWord(word, n, kRecords)) << word;
    std::string text;
    for (unsigned k = 0, len = 1 + pick(5); k < len; ++k) text += "abcde fgAB"[pick(10)];
    // Here n is the upper end, so the first round, with n at 0, asks for the empty range from 1 to
    // 0.
    ASSERT_EQ(opened.LastDetailHolding(text, 1, n), written.LastDetailHolding(text, 1, n)) << text;
  }
}

// Where the address space can't take a map of the whole cell range, the map
// grows with the file.
TEST(CellStoreMap, SmallAddressSpaceStillReachesEveryRecord) {
  TempFolder folder;
  std::ifstream statm("/proc/self/statm");
  std::uint64_t pages = 0;
  // The first number in statm is the size of the process's address space in pages.
  statm >> pages;
  rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &old), 0);
  // Only the soft limit is lowered. The hard limit stays as it was, which is what lets the process
  // raise the soft one again afterwards.
  rlimit small = old;
  small.rlim_cur = pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)) + (std::uint64_t{1} << 30);
  if (old.rlim_cur != RLIM_INFINITY && old.rlim_cur < small.rlim_cur) GTEST_SKIP() << "already limited";
  ASSERT_EQ(setrlimit(RLIMIT_AS, &small), 0);

  // No ASSERT may stand between here and the restoring of the limit: it would leave the test with
  // the limit still in force for all tests that follow. The results are kept in variables and
  // checked later.
  CellStore store;
  const bool opened = store.Open(folder.path + "cells.dat");
  CellRecord cell;
  cell.Translation6 = "far";
  const bool written = opened && store.Write(20000, cell);
  CellRecord back;
  const bool readFar = store.Read(20000, back);
  const std::string word = back.Translation6;
  // A mark that the read of gap cell 19999 has to wipe out.
  back.Translation6 = "x";
  const bool readGap = store.Read(19999, back);
  store.Close();
  setrlimit(RLIMIT_AS, &old);

  ASSERT_TRUE(opened);
  EXPECT_TRUE(written);
  EXPECT_TRUE(readFar);
  EXPECT_EQ(word, "far");
  EXPECT_TRUE(readGap);
  EXPECT_TRUE(back.Translation6.Empty());
}

// A database file laid down before the program opens it.
class BadDatabaseFile : public ::testing::Test {
 protected:
  void WriteFile(const std::string& bytes) {
    std::ofstream out(t.Path(kDb), std::ios::binary);
    out << bytes;
  }
  // Only record 1 carries lastCell, and it need not match count, so a file can be made whose
  // header claims more cells than it has.
  std::string Records(std::int32_t count, std::int32_t lastCell) {
    std::string bytes;
    for (std::int32_t n = 1; n <= count; ++n) {
      CellRecord c;
      c.Translation6 = "cell" + std::to_string(n);
      if (n == 1) c.Node01ToCell = lastCell;
      // Starts from zero bytes, so anything EncodeCell leaves unset is the same on each run.
      std::string one(kRec, '\0');
      EncodeCell(c, reinterpret_cast<unsigned char*>(one.data()));
      bytes += one;
    }
    return bytes;
  }
  std::string FileBytes() {
    std::string bytes;
    common::ReadFileBytes(t.Path(kDb), bytes);
    return bytes;
  }

  // Must stay ahead of ai, which refers to a member of it: members are set up in the order they
  // are declared.
  TestMind t;
  Mind& ai = t.ai;
};

TEST_F(BadDatabaseFile, PartialRecordIsKeptAndOnlyWholeRecordsAreUsed) {
  // Three whole records and 100 bytes over. Cell 4 would start in that remainder, so reading it
  // must fail and leave the buffer alone.
  const std::string original = Records(3, 3) + std::string(100, 'x');
  WriteFile(original);
  ASSERT_TRUE(OpenBrainDatabase(ai));
  EXPECT_EQ(ai.bd.BrainDatabaseFile.RecordCount(), 3);
  EXPECT_NE(ai.log.LogText[3].find("does not hold whole cells"), std::string::npos) << ai.log.LogText[3];
  ai.bd.NNExpandedFields.Translation6 = "kept";
  EXPECT_FALSE(ReadCell(ai, 4));
  EXPECT_EQ(ai.bd.NNExpandedFields.Translation6.Str(), "kept");
  CloseBrainDatabase(ai);
  EXPECT_EQ(FileBytes(), original) << "nothing cut off or rewritten";
}

TEST_F(BadDatabaseFile, DamagedRecordOneIsMendedWithinTheFile) {
  // The header names 999999 as the last cell while the file has three records. Mending sets it to
  // 2000, which is still above the record count, so reads past the end must go on being refused.
  WriteFile(Records(3, 999999));
  ASSERT_TRUE(OpenBrainDatabase(ai));
  EXPECT_NE(ai.log.LogText[3].find("cell 1 was damaged, the last cell is now 2000"), std::string::npos)
      << ai.log.LogText[3];
  EXPECT_EQ(ai.bd.Record1Recovered, 1);
  ASSERT_TRUE(ReadCell(ai, 1));
  EXPECT_EQ(ai.bd.NNExpandedFields.Node01ToCell, 2000);
  EXPECT_EQ(ai.bd.NNExpandedFields.Translation6.Str(), "cell1");
  EXPECT_EQ(LookInTFFor(ai, "missing", "x"), 0) << "a look-up ends within the file";
  EXPECT_EQ(ai.bd.BrainDatabaseFile.RecordCount(), 3) << "mending record 1 adds no cells";
}

TEST_F(BadDatabaseFile, SoundFileSaysNothing) {
  WriteFile(Records(3, 3));
  ASSERT_TRUE(OpenBrainDatabase(ai));
  EXPECT_EQ(ai.log.LogText[3], "");
}

TEST_F(BadDatabaseFile, MissingDataFolderCreatesFoldersAndTellsTheUser) {
  std::filesystem::remove_all(t.Path("data"));
  std::filesystem::remove_all(t.Path("readout"));
  // The first start only makes the folders and reports failure, leaving the database closed; the
  // second one, at the end, finds them and succeeds.
  EXPECT_FALSE(StartBrainDatabase(ai));
  EXPECT_TRUE(common::FolderExists(t.Path("data")));
  EXPECT_TRUE(common::FolderExists(t.Path("readout")));
  EXPECT_EQ(ai.log.LogText[3],
            "Error...Main - Can't find BrainDatabase.dat, creating new data folder, restarting the Ai may solve "
            "this problem");
  EXPECT_FALSE(ai.bd.BrainDatabaseFile.IsOpen());
  EXPECT_TRUE(StartBrainDatabase(ai)) << "the next start creates the file";
}

}  // namespace
