// Sorting: zones, removal, renumbering, training files, record 1, and a sort
// stopped half-way.
#include <poll.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "braindb/braindb.h"
#include "braindb/training_moves.h"
#include "cells/cells.h"
#include "testing/temp_folder.h"
#include "testing/test_brain.h"
#include "gmock/gmock.h"
#include "mind/mind.h"

namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

struct WordCell {
  std::string word;
  std::int32_t type = 0;
  std::int32_t old = 0;
  bool operator==(const WordCell&) const = default;
};

void PrintTo(const WordCell& c, std::ostream* os) { *os << c.word << "/" << c.type << "/" << c.old; }

class SortTest : public TestBrain {
 protected:
  // Record 1 with the last cell; never sorted unless a test says so.
  void Words(std::initializer_list<std::pair<const char*, std::int32_t>> cells, std::int32_t sortLast = 0) {
    std::int32_t n = 2001;
    for (const auto& [word, type] : cells) PutWord(n++, word, type);
    SetHeader(n - 1, sortLast);
  }

  // The word cells 2001 to the last cell: word, type and old number.
  std::vector<WordCell> WordCells() {
    ReadCell(ai, 1);
    const std::int32_t last = buf().Node01ToCell;
    std::vector<WordCell> cells;
    for (std::int32_t n = 2001; n <= last; ++n) {
      ReadCell(ai, n);
      cells.push_back({buf().Translation6, buf().Translation4, buf().OldCellNumber});
    }
    return cells;
  }

  CellRecord Header() {
    ReadCell(ai, 1);
    return buf();
  }

  std::string Bytes(const std::string& name) {
    std::string bytes;
    const std::int64_t size = FileSize(name);
    if (size > 0) bytes.reserve(static_cast<size_t>(size));
    common::ReadFileBytes(t.Path(name), bytes);
    return bytes;
  }

  // Every file of the folder "weights" and what it holds.
  std::map<std::string, std::string> WeightsFiles() {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(t.Path("weights"))) {
      std::string bytes;
      common::ReadFileBytes(entry.path().string(), bytes);
      files[entry.path().filename().string()] = bytes;
    }
    return files;
  }

  // A message shown as a box or as a scroll line, by the message-box setting.
  // The scroll lines are read from the debug output (debug mode 2).
  bool Told(const std::string& text) {
    for (const plat::MessageBoxCall& box : t.mem.ui.messageBoxes)
      if (box.text == text) return true;
    for (const std::string& line : LogLines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  // Scroll lines reach the debug output in debug mode 2.
  std::vector<std::string> LogLines() { return t.mem.debug.lines; }

  // A word cell added after the last one, as learning adds it.
  void AddWordCell(std::int32_t n, const std::string& word, std::int32_t type) {
    PutWord(n, word, type);
    const CellRecord h = Header();
    SetHeader(n, h.Node01ToNode);
  }

  // The pairs a cell's training file holds in the layouts below.
  static std::string PairsOf(const std::string& word) { return "pairs of " + word; }

  // Cells 2001 to `last` of mixed types, each naming the training file of its
  // number; only one in ten has that file, which holds the cell's own pairs.
  void WordsWithFewTrainingFiles(std::int32_t last, std::int32_t sortLast = 0) {
    const std::int32_t types[] = {0, 32, 136, 60, 40, 72, 96, 120, 132, 133, 7};
    for (std::int32_t n = 2001; n <= last; ++n) {
      const std::string word = "w" + std::to_string(n);
      PutWord(n, word, types[n % 11]);
      buf().WeightsFile = std::to_string(n) + ".nnt";
      ASSERT_TRUE(WriteCell(ai, n));
      if (n % 10 == 0) {
        ASSERT_TRUE(common::WriteFileBytes(t.Path("weights/" + std::to_string(n) + ".nnt"), PairsOf(word)));
      }
    }
    SetHeader(last, sortLast);
  }

  // Every word cell names its own pairs or a file that is not there, and
  // the cells that had pairs have them still.
  void ExpectEachCellNamesOnlyItsOwnPairs(int withFiles) {
    int found = 0;
    for (std::int32_t n = 2001; n <= Header().Node01ToCell; ++n) {
      ReadCell(ai, n);
      const std::string word = buf().Translation6, name = buf().WeightsFile;
      if (word.empty() || buf().Translation4 == -1) continue;
      std::string pairs;
      if (!common::ReadFileBytes(name.find('/') == std::string::npos ? t.Path("weights/" + name) : name, pairs)) continue;
      EXPECT_EQ(pairs, PairsOf(word)) << "cell " << n << " names " << name;
      ++found;
    }
    EXPECT_EQ(found, withFiles);
  }

  // Record 1 after any sort: zones in order, sorted at the last cell.
  void ExpectSortedHeader() {
    const CellRecord h = Header();
    EXPECT_EQ(h.Node01ToCell, h.Node01ToNode);
    std::int32_t previous = 2000;
    for (int k = 9; k >= 2; --k) {
      EXPECT_LE(previous, h.NodeToCell(k)) << "zone end of node " << k;
      previous = h.NodeToCell(k);
    }
    EXPECT_LE(previous, h.Node01ToCell);
  }
};

TEST_F(SortTest, GroupsWordCellsIntoTheirZonesAndRecordsTheZoneEnds) {
  Words({{"a", 136}, {"b", 32}, {"c", 135}});
  const std::string before = Bytes("data/BrainDatabase.dat");
  SortBrain(ai, "Keyword");

  EXPECT_THAT(WordCells(), ElementsAre(WordCell{"b", 32, 2002}, WordCell{"a", 136, 2001}, WordCell{"c", 135, 2003}));
  const CellRecord h = Header();
  EXPECT_EQ(h.Node09ToCell, 2003);
  EXPECT_EQ(h.Node02ToCell, 2003);
  EXPECT_EQ(h.Node01ToCell, 2003);
  EXPECT_EQ(h.Node01ToNode, 2003);
  EXPECT_EQ(ai.bd.BDLastEntry, 2003);
  // A database sorted for the first time is copied as it was.
  EXPECT_EQ(Bytes("data/BrainDatabase_COPY.dat"), before);
  EXPECT_FALSE(common::FileExists(t.Path("data/SBBrainDatabase.dat")));
  // The word index of the reopened file knows the new numbers.
  EXPECT_EQ(ai.bd.BrainDatabaseFile.FindWord("a", 2000, 2003), 2002);
  EXPECT_EQ(ai.bd.BrainDatabaseFile.FindWord("b", 2000, 2003), 2001);
}

// The status follows the renumbering once per percent, and names the last cell.
TEST_F(SortTest, StatusShowsTheProgressOncePerPercent) {
  for (std::int32_t n = 2001; n <= 6000; ++n) PutWord(n, "w" + std::to_string(n), n % 3 == 0 ? 32 : 0);
  SetHeader(6000);
  ai.log.DebugMode = 1;
  SortBrain(ai, "Keyword");
  std::vector<std::string> shown;
  for (const auto& line : t.mem.debug.lines)
    if (line.find("Notifications:Looking for references to cell:") != std::string::npos) shown.push_back(line);
  EXPECT_GE(shown.size(), 100u);
  EXPECT_LE(shown.size(), 102u);
  ASSERT_FALSE(shown.empty());
  EXPECT_THAT(shown.back(), HasSubstr("cell: 6000"));
  EXPECT_EQ(ai.engine.MiscVar, "Looking for references to cell: 6000");
}

TEST_F(SortTest, FillsEveryZoneInOrderAndDropsTakenCells) {
  Words({{"general", 7}, {"t133", 133}, {"t132", 132}, {"t121", 121}, {"gone", -1}, {"t118", 118}, {"t96", 96},
         {"t72", 72}, {"t40", 40}, {"t60", 60}, {"t137", 137}, {"t32", 32}, {"zero", 0}});
  ReadCell(ai, 1500);  // cells up to 2000 keep their numbers
  SortBrain(ai, "Keyword");

  std::vector<std::string> order;
  for (const WordCell& c : WordCells()) order.push_back(c.word);
  EXPECT_THAT(order, ElementsAre("t32", "t137", "t60", "t40", "t72", "t96", "t121", "t118", "t132", "t133",
                                 "general", "zero"));
  // The last cell, then the zone ends of nodes 2 to 9.
  const std::int32_t ends[] = {2012, 2010, 2009, 2008, 2006, 2005, 2004, 2003, 2002};
  const CellRecord h = Header();
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(h.NodeToCell(k), ends[k - 1]) << "node " << k;
  ExpectSortedHeader();
}

TEST_F(SortTest, ADatabaseWithoutWordCellsStaysAt2000) {
  SetHeader(2000);
  SortBrain(ai, "Keyword");
  const CellRecord h = Header();
  EXPECT_EQ(h.Node01ToCell, 2000);
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(h.NodeToCell(k), 2000) << k;
}

struct RemovalCase {
  std::int32_t removalType;
  std::vector<std::string> kept;
};

class SortRemovalTest : public SortTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(SortRemovalTest, RemovesTheTypeOfCell941AfterAYes) {
  Words({{"a135", 135}, {"a136", 136}, {"a138", 138}, {"b32", 32}, {"c118", 118}, {"c121", 121}, {"d5", 5},
         {"d6", 6}});
  buf() = CellRecord{};
  buf().Translation4 = GetParam().removalType;
  WriteCell(ai, 941);
  ai.bd.BrainEditorCell = 941;
  t.mem.ui.messageBoxAnswers.push_back(plat::Answer::Yes);
  SortBrain(ai, "NNEDialog_handler");

  ASSERT_EQ(t.mem.ui.messageBoxes.size(), 1u);
  EXPECT_EQ(t.mem.ui.messageBoxes[0].title, "Defrag...SortBrain");
  EXPECT_EQ(t.mem.ui.messageBoxes[0].text, "Are you sure you want to remove all type " +
                                               std::to_string(GetParam().removalType) +
                                               " entries? \r\nThis opperation can't be undone!");
  std::vector<std::string> kept;
  for (const WordCell& c : WordCells()) kept.push_back(c.word);
  EXPECT_EQ(kept, GetParam().kept);
  EXPECT_EQ(Header().Node01ToCell, 2000 + static_cast<std::int32_t>(kept.size()));
  EXPECT_EQ(ai.bd.BrainEditorCell, 2);
}

INSTANTIATE_TEST_SUITE_P(Types, SortRemovalTest,
                         ::testing::Values(RemovalCase{136, {"b32", "c118", "c121", "d5", "d6"}},
                                           RemovalCase{119, {"b32", "a135", "a136", "a138", "d5", "d6"}},
                                           RemovalCase{5, {"b32", "a135", "a136", "a138", "c118", "c121", "d6"}}),
                         [](const auto& info) { return "Type" + std::to_string(info.param.removalType); });

TEST_F(SortTest, RemovesNothingWithoutAConfirmedTypeOfCell941) {
  struct Case {
    std::int32_t editorCell, type941;
    plat::Answer answer;
    size_t questions;
  };
  for (const Case& c : {Case{941, 32, plat::Answer::No, 1}, Case{941, 0, plat::Answer::Yes, 0},
                        Case{2001, 32, plat::Answer::Yes, 0}}) {
    SCOPED_TRACE(::testing::Message() << c.editorCell << " " << c.type941);
    Words({{"a", 32}, {"b", 40}});
    buf() = CellRecord{};
    buf().Translation4 = c.type941;
    WriteCell(ai, 941);
    ai.bd.BrainEditorCell = c.editorCell;
    t.mem.ui.messageBoxes.clear();
    t.mem.ui.messageBoxAnswers = {c.answer};
    SortBrain(ai, "Keyword");
    EXPECT_EQ(t.mem.ui.messageBoxes.size(), c.questions);
    EXPECT_EQ(WordCells().size(), 2u);
    EXPECT_EQ(ai.bd.BrainEditorCell, c.editorCell);
  }
}

TEST_F(SortTest, NodeLinksAndEveryTextReferenceFollowTheirCells) {
  // 2001 moves to 2003 (general), 2002 to 2001 (type 32), 2003 to 2002 (type
  // 60); 2004 is a taken cell and is dropped.
  Words({{"g", 0}, {"b", 32}, {"c", 60}, {"dropped", -1}});
  ReadCell(ai, 2001);
  buf().Node01ToCell = 2002;
  buf().Node01ToNode = 7;
  buf().Node02ToCell = 2004;
  buf().Node02ToNode = 3;
  buf().Node03ToCell = 1500;
  buf().Node04ToCell = 9999;
  buf().WeightsMiscVar04 = "x<activate cell:2002>y<activate cell: 2003>z<activate-cell:2002>";
  buf().Translation7 = "<i=cell:2004>";
  buf().Translation8 = "<ifpi=i-ac:2001> and <o-udp-cell:2003";
  buf().Translation10 = "<o-udp-cell:9999> <i=cell:abc> <i=cell:814>";
  buf().Translation11 = "<activate cell:2002><o-udp-cell:2003>";
  buf().Translation12 = "<activate cell:2002>";  // not a reference text
  WriteCell(ai, 2001);
  // A system cell's links and references follow too.
  buf() = CellRecord{};
  buf().Node09ToCell = 2003;
  buf().WeightsMiscVar04 = "<activate cell:2001>";
  WriteCell(ai, 900);
  SortBrain(ai, "Keyword");

  ReadCell(ai, 2003);
  ASSERT_EQ(buf().Translation6, "g");
  EXPECT_EQ(buf().Node01ToCell, 2001);
  EXPECT_EQ(buf().Node01ToNode, 7);
  EXPECT_EQ(buf().Node02ToCell, 0) << "a link to a dropped cell";
  EXPECT_EQ(buf().Node02ToNode, 3);
  EXPECT_EQ(buf().Node03ToCell, 1500);
  EXPECT_EQ(buf().Node04ToCell, 0) << "a link past the last cell";
  EXPECT_EQ(buf().WeightsMiscVar04, "x<activate cell:2001>y<activate cell:2002>z<activate-cell:2001>");
  EXPECT_EQ(buf().Translation7, "<i=cell:0>");
  EXPECT_EQ(buf().Translation8, "<ifpi=i-ac:2003> and <o-udp-cell:2002");
  EXPECT_EQ(buf().Translation10, "<o-udp-cell:9999> <i=cell:abc> <i=cell:814>");
  EXPECT_EQ(buf().Translation11, "<activate cell:2001><o-udp-cell:2002>");
  EXPECT_EQ(buf().Translation12, "<activate cell:2002>");
  ReadCell(ai, 900);
  EXPECT_EQ(buf().Node09ToCell, 2002);
  EXPECT_EQ(buf().WeightsMiscVar04, "<activate cell:2003>");
  EXPECT_EQ(buf().OldCellNumber, 900);
}

TEST(FindReferenceTagTest, ReportsTheLastTagInItsOrder) {
  const std::pair<const char*, const char*> cases[] = {
      {"none here", ""},
      {"<activate cell:5>", "<activate cell:"},
      {"<o-udp-cell:5> <activate cell:6>", "<o-udp-cell:"},
      {"<ifpi=i-ac:5><i=cell:6>", "<ifpi=i-ac:"},
      {"<activate-cell:5>", ""},
  };
  for (const auto& [text, tag] : cases) EXPECT_EQ(FindReferenceTag(text), tag) << text;
}

TEST_F(SortTest, TrainingFilesMoveWithTheirCells) {
  // b and m (type 32) go first, g and d after them: 2001 and 2002 change
  // places and so must their training files.
  Words({{"g", 0}, {"b", 32}, {"d", 0}, {"m", 32}});
  const std::pair<std::int32_t, const char*> names[] = {
      {2001, "2001.nnt"}, {2002, "2002.nnt"}, {2003, "defalt.nnt"}, {2004, "2004.nnt"}};
  for (const auto& [n, name] : names) {
    ReadCell(ai, n);
    buf().WeightsFile = name;
    WriteCell(ai, n);
  }
  common::WriteFileBytes(t.Path("weights/2001.nnt"), "net of g");
  common::WriteFileBytes(t.Path("weights/2002.nnt"), "net of b");
  common::WriteFileBytes(t.Path("weights/defalt.nnt"), "default net");
  ai.log.DebugMode = 2;
  SortBrain(ai, "Keyword");

  const std::pair<std::int32_t, std::string> expected[] = {
      {2001, "b"}, {2002, "m"}, {2003, "g"}, {2004, "d"}};
  for (const auto& [n, word] : expected) EXPECT_EQ(Word(n), word);
  EXPECT_EQ(Bytes("weights/2001.nnt"), "net of b");
  EXPECT_EQ(Bytes("weights/2003.nnt"), "net of g");
  for (std::int32_t n : {2001, 2002, 2003}) {
    ReadCell(ai, n);
    EXPECT_EQ(buf().WeightsFile, t.Path("weights/" + std::to_string(n) + ".nnt"));
  }
  ReadCell(ai, 2004);
  EXPECT_EQ(buf().WeightsFile, "defalt.nnt");
  for (const char* aside : {"weights/2001.nntx", "weights/2002.nntx", "weights/2004.nntx"})
    EXPECT_FALSE(common::FileExists(t.Path(aside))) << aside;
  // Cell m (now 2002) named a file that is not there: nothing to set aside
  // and nothing to say; b's old file is not made again under 2002, so m
  // names no pairs of another cell.
  EXPECT_THAT(LogLines(), testing::Not(testing::Contains(HasSubstr("SB:  ERR:"))));
  EXPECT_FALSE(common::FileExists(t.Path("weights/2002.nnt")));
}

// A file at the number a cell without one takes, which no cell brought (its
// cell named another file), goes out of the way.
TEST_F(SortTest, AFileNoCellBroughtMakesWayForACellWithoutOne) {
  Words({{"x", 0}, {"y", 32}});
  const std::pair<std::int32_t, const char*> names[] = {{2001, "2001.nnt"}, {2002, "defalt.nnt"}};
  for (const auto& [n, name] : names) {
    ReadCell(ai, n);
    buf().WeightsFile = name;
    WriteCell(ai, n);
  }
  common::WriteFileBytes(t.Path("weights/2002.nnt"), "stray");
  SortBrain(ai, "Keyword");
  EXPECT_EQ(Word(2002), "x");
  EXPECT_EQ(Cell(2002).WeightsFile.Str(), t.Path("weights/2002.nnt"));
  EXPECT_FALSE(common::FileExists(t.Path("weights/2002.nnt")));
  EXPECT_EQ(Bytes("weights/2002.nnt.old"), "stray");
}

TEST_F(SortTest, AnOldTrainingFileStaysUnlessAnotherCellTakesItsNumber) {
  // Cell 2003 (type 32) becomes 2001; 2001 and 2002 move up to 2002 and 2003.
  Words({{"a", 0}, {"b", 0}, {"c", 32}});
  ReadCell(ai, 2003);
  buf().WeightsFile = "2003.nnt";
  WriteCell(ai, 2003);
  common::WriteFileBytes(t.Path("weights/2003.nnt"), "net of c");
  common::WriteFileBytes(t.Path("weights/2001.nnt"), "stale");
  SortBrain(ai, "Keyword");
  EXPECT_EQ(Bytes("weights/2001.nnt"), "net of c");
  EXPECT_EQ(Bytes("weights/2003.nnt"), "net of c") << "no cell took number 2003's file";
}

// Most word cells name a training file they do not have; the sort moves
// nearly every cell. None may end up naming the pairs of another, and none
// that brought no file is reported.
TEST_F(SortTest, CellsWithoutATrainingFileNeverNameAnothersPairs) {
  WordsWithFewTrainingFiles(2400);
  ai.log.DebugMode = 2;
  SortBrain(ai, "Keyword");
  ExpectEachCellNamesOnlyItsOwnPairs(40);
  EXPECT_THAT(LogLines(), testing::Not(testing::Contains(HasSubstr("SB:  ERR:"))));
  ExpectSortedHeader();
}

// A database never sorted keeps its first copy even with nothing to sort;
// the copy does not change with the database after.
TEST_F(SortTest, TheFirstCopyOfADatabaseWithNoCellsToSortStaysAsItWas) {
  SetHeader(0, 0);
  SortBrain(ai, "StarUp");
  const std::string copy = Bytes("data/BrainDatabase_COPY.dat");
  ASSERT_FALSE(copy.empty());
  PutWord(2001, "a", 32);
  EXPECT_EQ(Bytes("data/BrainDatabase_COPY.dat"), copy);
}

// The disk is too full for the first copy to become a file of its own: the
// user is told, the copy's name is not left on the database (whose later
// writes would change it) and the database is not counted as sorted; its next
// sort makes the copy of the database as it was. At start-up over cells that
// no sort moves, and for a sort whose sorted database the disk can't hold.
class FirstCopyOnAFullDisk : public SortTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FirstCopyOnAFullDisk, IsToldAndNeverChangesWithTheDatabase) {
  const bool startUp = std::string(GetParam()) == "StarUp";
  if (startUp) {
    WordsWithFewTrainingFiles(2400);
    // Every cell in its zone: the start-up sort moves none.
    for (std::int32_t n = 2001; n <= 2400; ++n) EditCell(n, [](CellRecord& c) { c.Translation4 = 7; });
  } else {
    WordsWithFewTrainingFiles(2400);
  }
  CloseBrainDatabase(ai);
  const std::string before = Bytes("data/BrainDatabase.dat");
  const int code = WithFilesCappedAt(before.size() / 2, [&] {
    plat::MemoryPlatform mem;
    Mind child(mem.platform(), t.folder.path);
    if (!OpenBrainDatabase(child)) return 2;
    child.log.DebugMode = 2;
    SortBrain(child, GetParam());
    for (const std::string& line : mem.debug.lines)
      if (line.find("Can't make BrainDatabase_COPY.dat") != std::string::npos) return 0;
    return 4;
  });
  EXPECT_EQ(code, 0) << "4: not told";
  struct stat copy {}, database {};
  if (::stat(t.Path("data/BrainDatabase_COPY.dat").c_str(), &copy) == 0) {
    ASSERT_EQ(::stat(t.Path("data/BrainDatabase.dat").c_str(), &database), 0);
    EXPECT_NE(copy.st_ino, database.st_ino) << "the copy is a name of the database";
  }
  ASSERT_TRUE(OpenBrainDatabase(ai));
  EXPECT_EQ(Header().Node01ToNode, 0) << "counted as sorted without its first copy";

  SortBrain(ai, GetParam());
  EXPECT_EQ(Bytes("data/BrainDatabase_COPY.dat"), before);
  ExpectSortedHeader();
}

INSTANTIATE_TEST_SUITE_P(Callers, FirstCopyOnAFullDisk, ::testing::Values("StarUp", "Keyword"));

TEST_F(SortTest, DisabledDefragChangesNothing) {
  Words({{"a", 136}, {"b", 32}});
  ai.shell.RQSlider[2] = 1;
  ai.log.DebugMode = 2;
  const std::string before = Bytes("data/BrainDatabase.dat");
  SortBrain(ai, "Keyword");
  EXPECT_EQ(Bytes("data/BrainDatabase.dat"), before);
  EXPECT_FALSE(common::FileExists(t.Path("data/BrainDatabase_COPY.dat")));
  EXPECT_THAT(LogLines(), testing::Contains(HasSubstr("SB:  MSG:   Defrag is disable in settings")));
}

TEST_F(SortTest, StartUpSortsOnlyWhenCellsWereAdded) {
  plat::WindowDesc start;
  start.controls = {{plat::ControlKind::Progress, 1, "", 87, 400, 240, 20}};
  ai.senses.UserWin = t.mem.ui.CreateWindow(start, [](plat::WindowId, const plat::Event&) { return 0; });
  t.mem.ui.SetRange(ai.senses.UserWin, 1, 0, 300);

  Words({{"a", 136}, {"b", 32}}, 2002);
  const std::string sorted = Bytes("data/BrainDatabase.dat");
  ai.log.DebugMode = 1;
  SortBrain(ai, "StarUp");
  EXPECT_EQ(Bytes("data/BrainDatabase.dat"), sorted);
  EXPECT_EQ(t.mem.ui.Value(ai.senses.UserWin, 1), 0);
  // The status does not stay on the sort that was not needed.
  std::vector<std::string> statuses;
  for (const auto& line : t.mem.debug.lines)
    if (const size_t at = line.find("Notifications:"); at != std::string::npos) statuses.push_back(line.substr(at + 14));
  EXPECT_EQ(statuses, (std::vector<std::string>{"Defragmenting Brain database...", "Finished"}));

  PutWord(2003, "c", 32);
  SetHeader(2003, 2002);
  SortBrain(ai, "StarUp");
  EXPECT_EQ(WordCells().front().word, "b");
  EXPECT_EQ(t.mem.ui.Value(ai.senses.UserWin, 1), 280);
  EXPECT_FALSE(common::FileExists(t.Path("data/BrainDatabase_COPY.dat"))) << "sorted before";
  ExpectSortedHeader();
}

// A word added at the end of the last zone moves no cell: the start-up only
// files it in record 1, every other record stays as it is.
TEST_F(SortTest, AStartUpSortThatMovesNoCellOnlyAdvancesRecord1) {
  Words({{"a", 136}, {"b", 32}});
  SortBrain(ai, "Keyword");
  PutWord(2003, "c", 2);
  SetHeader(2003, 2002);
  const std::string before = Bytes("data/BrainDatabase.dat");
  SortBrain(ai, "StarUp");
  const std::string after = Bytes("data/BrainDatabase.dat");
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after.compare(cellfmt::kRecordSize, std::string::npos, before, cellfmt::kRecordSize, std::string::npos), 0)
      << "only record 1 changed";
  EXPECT_EQ(Header().Node01ToNode, 2003);
  ExpectSortedHeader();
  EXPECT_EQ(WordCells().back().word, "c");
  EXPECT_FALSE(common::FileExists(t.Path("data/SBBrainDatabase.dat")));
}

TEST_F(SortTest, ACellAddedWhileTheSortWaitsKeepsTheDatabaseAsItIs) {
  Words({{"a", 136}, {"b", 32}});
  // Something that runs while the sort lets messages run adds a cell.
  const std::string sortedCopy = t.Path("data/SBBrainDatabase.dat");
  plat::WindowId w = t.mem.ui.CreateWindow({}, [&](plat::WindowId, const plat::Event& e) -> std::intptr_t {
    if (e.kind == plat::EventKind::Timer && common::FileExists(sortedCopy) && Header().Node01ToCell == 2002) {
      PutWord(2003, "added", 32);
      SetHeader(2003);
    }
    t.mem.clock.Advance(1);
    return 0;
  });
  t.mem.ui.SetTimer(w, 1, 1);
  t.mem.clock.Advance(1);
  SortBrain(ai, "Keyword");
  t.mem.ui.KillTimer(w, 1);
  EXPECT_THAT(WordCells(), ElementsAre(WordCell{"a", 136, 0}, WordCell{"b", 32, 0}, WordCell{"added", 32, 0}));
}

// The disk fills while the sorted database is written: the sort says so, the
// database stays as it was, and every training file its renames had moved
// goes back under its old name.
TEST_F(SortTest, ASortedDatabaseThatCanNotBeWrittenLeavesEverythingAsItWas) {
  WordsWithFewTrainingFiles(3000);
  CloseBrainDatabase(ai);
  const std::string before = Bytes("data/BrainDatabase.dat");
  const std::map<std::string, std::string> files = WeightsFiles();
  const int code = WithFilesCappedAt(before.size() / 2, [&] {
    plat::MemoryPlatform mem;
    Mind child(mem.platform(), t.folder.path);
    if (!OpenBrainDatabase(child)) return 2;
    child.log.DebugMode = 2;  // every scroll line reaches the debug output
    SortBrain(child, "Keyword");
    for (const plat::MessageBoxCall& box : mem.ui.messageBoxes)
      if (box.text == "Can't write temp database file") return 0;
    for (const std::string& line : mem.debug.lines)
      if (line.find("Can't write temp database file") != std::string::npos) return 0;
    return 4;
  });
  EXPECT_EQ(code, 0) << "4: not told";
  EXPECT_EQ(Bytes("data/BrainDatabase.dat"), before);
  EXPECT_EQ(WeightsFiles(), files);
  for (const char* work : {"data/SBMoves.txt", "data/SBBrainDatabase.dat"})
    EXPECT_FALSE(common::FileExists(t.Path(work))) << work;
}

// The renames a sort of this brain makes, read from its journal: a sort
// run on a copy of the start folder, stopped once the sorted database took
// the database's place.
std::vector<std::pair<std::string, std::string>> RenamesOfASort(const std::string& folder) {
  TempFolder copy;
  std::filesystem::copy(folder, copy.path, std::filesystem::copy_options::recursive);
  plat::MemoryPlatform mem;
  Mind other(mem.platform(), copy.path);
  std::string journal;
  other.bd.SortReplacedHook = [&] { common::ReadFileBytes(common::StartPath(copy.path, "data/SBMoves.txt"), journal); };
  if (!OpenBrainDatabase(other)) return {};
  SortBrain(other, "Keyword");
  std::vector<std::pair<std::string, std::string>> renames;
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < journal.size()) {
    const size_t end = journal.find('\n', at);
    const std::string line = journal.substr(at, end - at);
    at = end == std::string::npos ? journal.size() : end + 1;
    if (line.rfind("r\t", 0) != 0) continue;
    const size_t from = line.find('\t', 2) + 1, to = line.find('\t', from) + 1;
    renames.emplace_back(line.substr(from, to - 1 - from), line.substr(to));
  }
  return renames;
}

// A rename that fails at any step of a sort (a folder stands at the name a
// file moves to): the sort says so, every file moved goes back, the database
// stays as it was, and once the folder is gone the next sort completes. The
// steps are shared out among the entries by their number (entry p takes the
// steps p, p + kRenameParts, ...), so that each entry stays short.
constexpr size_t kRenameParts = 4;
class SortBlockedRename : public SortTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(SortBlockedRename, KeepsTheOldDatabaseAndEveryFile) {
  WordsWithFewTrainingFiles(2200);
  CloseBrainDatabase(ai);
  // A start writes the system cells: the database as a start leaves it.
  ASSERT_TRUE(StartBrainDatabase(ai));
  CloseBrainDatabase(ai);
  ai.log.DebugMode = 2;
  const std::string before = Bytes("data/BrainDatabase.dat");
  const std::map<std::string, std::string> files = WeightsFiles();
  const auto renames = RenamesOfASort(t.folder.path);
  ASSERT_GT(renames.size(), 10u);
  int steps = 0;
  size_t step = 0;
  for (const auto& [from, to] : renames) {
    // Only a name no file holds can be made a folder.
    if (files.count(to) != 0 || step++ % kRenameParts != GetParam()) continue;
    ++steps;
    SCOPED_TRACE("rename of " + from + " to " + to);
    const std::string blocker = t.Path("weights/" + to);
    ASSERT_TRUE(std::filesystem::create_directory(blocker));
    ASSERT_TRUE(common::WriteFileBytes(blocker + "/keep", "x"));
    t.mem.ui.messageBoxes.clear();
    t.mem.debug.lines.clear();
    ASSERT_TRUE(StartBrainDatabase(ai));
    SortBrain(ai, "Keyword");
    EXPECT_TRUE(Told("Can't move the training files to their cells, the database is left as it was"));
    EXPECT_EQ(ai.bd.BrainDatabaseFile.Path(), t.Path("data/BrainDatabase.dat")) << "the database is open again";
    EXPECT_TRUE(ai.bd.BrainDatabaseFile.IsOpen());
    CloseBrainDatabase(ai);
    std::filesystem::remove_all(blocker);
    EXPECT_TRUE(Bytes("data/BrainDatabase.dat") == before) << "the database changed";
    EXPECT_EQ(WeightsFiles(), files);
    for (const char* work : {"data/SBMoves.txt", "data/SBBrainDatabase.dat"})
      EXPECT_FALSE(common::FileExists(t.Path(work))) << work;
  }
  std::printf("failed renames tried: %d of %zu steps\n", steps, renames.size());
  EXPECT_GT(steps, 2);
  ASSERT_TRUE(StartBrainDatabase(ai));
  SortBrain(ai, "Keyword");
  ExpectSortedHeader();
  ExpectEachCellNamesOnlyItsOwnPairs(20);
}

INSTANTIATE_TEST_SUITE_P(Steps, SortBlockedRename, ::testing::Range(size_t{0}, kRenameParts));

// The sorted database is opened while the training files are renamed; when
// it can't be, the renames are undone and the database stays open as it was.
TEST_F(SortTest, ASortedDatabaseThatCantBeOpenedLeavesTheDatabaseOpen) {
  WordsWithFewTrainingFiles(2200);
  const std::map<std::string, std::string> files = WeightsFiles();
  ReadCell(ai, 2100);
  const std::string word = ai.bd.NNExpandedFields.Translation5;
  ai.log.DebugMode = 2;
  int opens = 0;
  t.mem.files.FailWhen([&](plat::FileCall call, const std::string& path) {
    return call == plat::FileCall::Open && path.ends_with("SBBrainDatabase.dat") && ++opens == 2 ? EIO : 0;
  });
  SortBrain(ai, "Keyword");
  t.mem.files.FailWhen(nullptr);
  ASSERT_EQ(opens, 2);
  EXPECT_TRUE(Told("Can't open temp database file"));
  ASSERT_TRUE(ai.bd.BrainDatabaseFile.IsOpen());
  EXPECT_EQ(ai.bd.BrainDatabaseFile.Path(), t.Path("data/BrainDatabase.dat"));
  ASSERT_TRUE(ReadCell(ai, 2100));
  EXPECT_EQ(ai.bd.NNExpandedFields.Translation5, word);
  EXPECT_EQ(WeightsFiles(), files);
  for (const char* work : {"data/SBMoves.txt", "data/SBBrainDatabase.dat"})
    EXPECT_FALSE(common::FileExists(t.Path(work))) << work;
  SortBrain(ai, "Keyword");
  ExpectSortedHeader();
  ExpectEachCellNamesOnlyItsOwnPairs(20);
}

// The sorted file's length is read and set through the file system's seam:
// when neither can be done, the file is not known to be whole, and the sort
// says so and leaves the database and the training files as they were.
TEST_F(SortTest, ASortedFileWhoseLengthCantBeKnownLeavesEverythingAsItWas) {
  WordsWithFewTrainingFiles(2200);
  const std::map<std::string, std::string> files = WeightsFiles();
  const std::string before = Bytes("data/BrainDatabase.dat");
  ai.log.DebugMode = 2;
  t.mem.files.FailWhen([](plat::FileCall call, const std::string&) {
    return call == plat::FileCall::Size || call == plat::FileCall::Truncate ? EIO : 0;
  });
  SortBrain(ai, "Keyword");
  t.mem.files.FailWhen(nullptr);
  EXPECT_TRUE(Told("Can't write temp database file"));
  EXPECT_TRUE(ai.bd.BrainDatabaseFile.IsOpen());
  EXPECT_EQ(Bytes("data/BrainDatabase.dat"), before);
  EXPECT_EQ(WeightsFiles(), files);
  for (const char* work : {"data/SBMoves.txt", "data/SBBrainDatabase.dat"})
    EXPECT_FALSE(common::FileExists(t.Path(work))) << work;
}

// A sort whose rename fails and whose undo fails too leaves its journal with
// some files moved: no training file is written while it is pending, and a
// second sort in the same run first puts the files back, then sorts.
TEST_F(SortTest, ASecondSortFinishesThePendingMovesFirst) {
  WordsWithFewTrainingFiles(2200);
  const std::map<std::string, std::string> files = WeightsFiles();
  // The journal's own rename and two renames of training files are made;
  // every rename after them fails, those of the undo as well.
  int renames = 0;
  t.mem.files.FailWhen([&](plat::FileCall call, const std::string&) {
    return call == plat::FileCall::Rename && ++renames > 3 ? EIO : 0;
  });
  SortBrain(ai, "Keyword");
  ASSERT_GT(renames, 3);
  ASSERT_TRUE(common::FileExists(t.Path("data/SBMoves.txt"))) << "the first sort's moves are pending";
  EXPECT_NE(WeightsFiles(), files) << "two files are under their new names";
  EXPECT_FALSE(WriteTrainingFile(ai, t.Path("weights/2001.nnt"), "new")) << "written while the moves are pending";
  EXPECT_FALSE(common::FileExists(t.Path("weights/2001.nnt")));

  t.mem.files.FailWhen(nullptr);
  AddWordCell(2201, "late", 32);
  SortBrain(ai, "Keyword");
  EXPECT_FALSE(common::FileExists(t.Path("data/SBMoves.txt")));
  ExpectSortedHeader();
  EXPECT_THAT(WordCells(), testing::Contains(testing::Field(&WordCell::word, "late")));
  ExpectEachCellNamesOnlyItsOwnPairs(20);
}

// The same failed undo is said as such, never as a database left as it was;
// no training file is read while the moves are pending, and they are tried
// again soon in the same run.
TEST_F(SortTest, AFailedUndoIsSaidAndTriedAgainSoon) {
  WordsWithFewTrainingFiles(2200);
  ai.log.DebugMode = 2;
  const std::map<std::string, std::string> files = WeightsFiles();
  int renames = 0;
  t.mem.files.FailWhen([&](plat::FileCall call, const std::string&) {
    return call == plat::FileCall::Rename && ++renames > 3 ? EIO : 0;
  });
  SortBrain(ai, "Keyword");
  t.mem.files.FailWhen(nullptr);
  const std::string journal = t.Path("data/SBMoves.txt");
  ASSERT_TRUE(common::FileExists(journal));
  EXPECT_TRUE(Told("Can't move the training files to their cells, and the training files already moved can't be "
                   "moved back to their cells yet: no training file is read until they are, the Ai tries again soon"));
  EXPECT_FALSE(Told("the database is left as it was"));
  // A file under the same name before the sort, now and after.
  std::string name;
  for (const auto& [file, pairs] : files)
    if (common::FileExists(t.Path("weights/" + file))) name = file;
  ASSERT_FALSE(name.empty());
  ai.kw.SendToCreateAReply02 = name;
  NNTrainFromFile(ai);
  EXPECT_TRUE(Told("Unable to open training data")) << "a training file read while the moves are pending";

  RetryTrainingMoves(ai);
  EXPECT_TRUE(common::FileExists(journal)) << "tried again at once";
  t.mem.clock.Advance(10000);
  RetryTrainingMoves(ai);
  EXPECT_FALSE(common::FileExists(journal));
  EXPECT_EQ(WeightsFiles(), files);
  EXPECT_TRUE(Told("SB:  MSG:   the training files of the stopped sort are with their cells again"));
  t.mem.ui.messageBoxes.clear();
  t.mem.debug.lines.clear();
  NNTrainFromFile(ai);
  EXPECT_FALSE(Told("Unable to open training data")) << "read once the moves are done";
}

// A database moved into place from outside while the sort runs is kept: the
// sort undoes its moves, says so, and the Ai holds the new file.
TEST_F(SortTest, ADatabaseReplacedDuringTheSortIsKept) {
  WordsWithFewTrainingFiles(2200);
  ai.log.DebugMode = 2;
  const std::map<std::string, std::string> files = WeightsFiles();
  const std::string database = t.Path("data/BrainDatabase.dat");
  const std::string theirs = t.Path("data/theirs.dat");
  ASSERT_TRUE(std::filesystem::copy_file(database, theirs));
  const std::string bytes = Bytes("data/theirs.dat");
  const braindb::FileIdentity identity = braindb::IdentityOf(theirs);
  bool replaced = false;
  t.mem.files.FailWhen([&](plat::FileCall call, const std::string& path) {
    if (!replaced && call == plat::FileCall::Rename && common::Contains(path, "/weights/")) {
      std::filesystem::rename(theirs, database);
      replaced = true;
    }
    return 0;
  });
  SortBrain(ai, "Keyword");
  t.mem.files.FailWhen(nullptr);
  ASSERT_TRUE(replaced);
  EXPECT_TRUE(Told("BrainDatabase.dat was replaced by another program during the sort: the new file is kept and the "
                   "sort undone"));
  EXPECT_TRUE(braindb::IdentityOf(database) == identity) << "the new file was overwritten";
  EXPECT_TRUE(Bytes("data/BrainDatabase.dat") == bytes);
  EXPECT_EQ(WeightsFiles(), files);
  for (const char* work : {"data/SBMoves.txt", "data/SBBrainDatabase.dat"})
    EXPECT_FALSE(common::FileExists(t.Path(work))) << work;
  EXPECT_TRUE(ai.bd.BrainDatabaseFile.IsOpen());
  EXPECT_TRUE(braindb::IdentityOf(ai.bd.BrainDatabaseFile.OpenFilePath()) == identity) << "the Ai holds the new file";
}

// A sort in a child process that is killed at a point of the sort: when the
// sorted copy is whole but not in place yet (its training files partly
// renamed), the same with the sorted copy deleted after the kill (as a user
// short of space does), or just after it replaced the database. The
// database opens afterwards and holds every word cell, each naming its own
// pairs. BeforeTheSwitch: every training file renamed, the sorted database
// about to take the database's place; AtTheSwitch: right after it took it,
// before any step of the finishing.
enum class KillPoint { BeforeReplace, BeforeReplaceSortedCopyDeleted, AfterReplace, BeforeTheSwitch, AtTheSwitch };

class SortKillTest : public SortTest, public ::testing::WithParamInterface<KillPoint> {};

[[noreturn]] void SortInChild(const std::string& folder, KillPoint point, int signalFd) {
  plat::MemoryPlatform mem;
  Mind child(mem.platform(), folder);
  if (!OpenBrainDatabase(child)) _exit(2);
  const std::string sortedCopy = common::StartPath(folder, "data/SBBrainDatabase.dat");
  bool seen = false;
  auto stop = [signalFd] {
    (void)!write(signalFd, "k", 1);
    for (;;) pause();
  };
  if (point == KillPoint::AtTheSwitch) child.bd.SortReplacedHook = stop;
  if (point == KillPoint::BeforeTheSwitch) {
    mem.files.FailWhen([&](plat::FileCall call, const std::string& path) {
      if (call == plat::FileCall::Rename && path == sortedCopy) stop();
      return 0;
    });
  }
  const bool before = point == KillPoint::BeforeReplace || point == KillPoint::BeforeReplaceSortedCopyDeleted;
  // Runs each time the sort lets waiting messages run.
  plat::WindowId w = mem.ui.CreateWindow({}, [&](plat::WindowId, const plat::Event& e) -> std::intptr_t {
    const bool exists = common::FileExists(sortedCopy);
    if ((before && exists) || (point == KillPoint::AfterReplace && seen && !exists)) {
      (void)!write(signalFd, "k", 1);
      for (;;) pause();
    }
    seen = seen || exists;
    mem.clock.Advance(1);
    return 0;
  });
  mem.ui.SetTimer(w, 1, 1);
  mem.clock.Advance(1);
  SortBrain(child, "Keyword");
  _exit(0);
}

// Sorts the brain of the folder in a child process and kills it at the
// point; false when the sort did not reach it or did not end by the kill.
bool SortKilledAt(const std::string& folder, KillPoint point) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    SortInChild(folder, point, fds[1]);
  }
  close(fds[1]);
  pollfd ready{fds[0], POLLIN, 0};
  char c = 0;
  const bool reached = pid > 0 && poll(&ready, 1, 60000) == 1 && read(fds[0], &c, 1) == 1;
  close(fds[0]);
  int status = 0;
  if (pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  return reached && WIFSIGNALED(status);
}

TEST_P(SortKillTest, LeavesAWholeDatabase) {
  WordsWithFewTrainingFiles(4000, 3990);
  std::multimap<std::string, std::int32_t> words;
  for (const WordCell& c : WordCells()) words.emplace(c.word, c.type);
  const std::string before = Bytes("data/BrainDatabase.dat");
  CloseBrainDatabase(ai);
  ASSERT_TRUE(SortKilledAt(t.folder.path, GetParam())) << "the sort did not reach the kill point";

  if (GetParam() != KillPoint::AfterReplace) {
    EXPECT_EQ(Bytes("data/BrainDatabase.dat"), before);
  }
  if (GetParam() == KillPoint::BeforeReplaceSortedCopyDeleted) {
    ASSERT_TRUE(common::FileExists(t.Path("data/SBMoves.txt")));
    ASSERT_EQ(std::remove(t.Path("data/SBBrainDatabase.dat").c_str()), 0);
  }
  // The next start finishes or undoes the training-file moves of the sort.
  ASSERT_TRUE(StartBrainDatabase(ai));
  std::multimap<std::string, std::int32_t> found;
  for (const WordCell& c : WordCells()) found.emplace(c.word, c.type);
  EXPECT_EQ(found, words);
  ExpectEachCellNamesOnlyItsOwnPairs(200);

  // The next sort runs to its end over whatever the killed one left.
  SortBrain(ai, "Keyword");
  found.clear();
  for (const WordCell& c : WordCells()) found.emplace(c.word, c.type);
  EXPECT_EQ(found, words);
  ExpectSortedHeader();
  ExpectEachCellNamesOnlyItsOwnPairs(200);
}

INSTANTIATE_TEST_SUITE_P(Points, SortKillTest,
                         ::testing::Values(KillPoint::BeforeReplace, KillPoint::BeforeReplaceSortedCopyDeleted,
                                           KillPoint::AfterReplace),
                         [](const auto& info) {
                           return info.param == KillPoint::BeforeReplace                    ? "BeforeReplace"
                                  : info.param == KillPoint::BeforeReplaceSortedCopyDeleted ? "SortedCopyDeleted"
                                                                                            : "AfterReplace";
                         });

// A sort killed with its journal written, before or right after the sorted
// database took the database's place; then a byte-equal copy of the database
// is moved over it, or the start folder is copied (every file gets a new
// identity) and the copy takes its place: the next start knows the database
// by its content and the training files by their names, and undoes or
// finishes the moves as in the folder itself. Another database put in its
// place (one record more) leaves the files as they are, the journal with
// them, and no training file is read; the Ai never tells the user to remove
// the journal.
enum class AfterTheKill { CopyMovedOver, FolderCopied, AnotherDatabase };
struct StoppedSortCase {
  KillPoint point;
  AfterTheKill then;
  const char* name;
};

class StoppedSortThenCopied : public SortTest, public ::testing::WithParamInterface<StoppedSortCase> {};

TEST_P(StoppedSortThenCopied, IsUndoneOrFinishedAsInItsOwnFolder) {
  const StoppedSortCase c = GetParam();
  WordsWithFewTrainingFiles(4000, 3990);
  std::multimap<std::string, std::int32_t> words;
  for (const WordCell& w : WordCells()) words.emplace(w.word, w.type);
  const std::map<std::string, std::string> before = WeightsFiles();
  CloseBrainDatabase(ai);
  ASSERT_TRUE(SortKilledAt(t.folder.path, c.point)) << "the sort did not reach the kill point";
  const std::string journal = t.Path("data/SBMoves.txt");
  ASSERT_TRUE(common::FileExists(journal));
  const std::map<std::string, std::string> left = WeightsFiles();
  ASSERT_NE(left, before) << "no training file was moved before the kill";
  const std::string database = t.Path("data/BrainDatabase.dat"), copy = t.Path("data/copy.dat");
  if (c.then == AfterTheKill::FolderCopied) {
    const std::string folder = t.folder.Dir(), copied = folder + ".copy";
    std::filesystem::copy(folder, copied, std::filesystem::copy_options::recursive);
    std::filesystem::remove_all(folder);
    std::filesystem::rename(copied, folder);
  } else {
    ASSERT_TRUE(std::filesystem::copy_file(database, copy));
    if (c.then == AfterTheKill::AnotherDatabase)
      std::filesystem::resize_file(copy, std::filesystem::file_size(copy) + cellfmt::kRecordSize);
    ASSERT_EQ(std::rename(copy.c_str(), database.c_str()), 0);
  }

  ai.log.DebugMode = 2;
  ASSERT_TRUE(StartBrainDatabase(ai));
  for (const plat::MessageBoxCall& box : t.mem.ui.messageBoxes) EXPECT_THAT(box.text, Not(HasSubstr("SBMoves")));
  EXPECT_THAT(LogLines(), Each(Not(HasSubstr("remove data/SBMoves"))));
  if (c.then == AfterTheKill::AnotherDatabase) {
    EXPECT_TRUE(Told("A sort was stopped half way, and BrainDatabase.dat is neither the database it sorted nor the "
                     "sorted one: its training files are left as they are, and none is read until they are with "
                     "their cells. Put back the database the sort began with, or the sorted one, and start the Ai "
                     "again"));
    EXPECT_EQ(WeightsFiles(), left);
    EXPECT_TRUE(common::FileExists(journal));
    EXPECT_FALSE(TrainingFilesReadable(ai));
    return;
  }
  EXPECT_FALSE(common::FileExists(journal));
  EXPECT_TRUE(TrainingFilesReadable(ai));
  std::multimap<std::string, std::int32_t> found;
  for (const WordCell& w : WordCells()) found.emplace(w.word, w.type);
  EXPECT_EQ(found, words);
  ExpectEachCellNamesOnlyItsOwnPairs(200);
  if (c.point == KillPoint::BeforeTheSwitch) {
    EXPECT_EQ(WeightsFiles(), before);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kills, StoppedSortThenCopied,
    ::testing::Values(StoppedSortCase{KillPoint::BeforeTheSwitch, AfterTheKill::CopyMovedOver, "BeforeCopyMovedOver"},
                      StoppedSortCase{KillPoint::BeforeTheSwitch, AfterTheKill::FolderCopied, "BeforeFolderCopied"},
                      StoppedSortCase{KillPoint::AtTheSwitch, AfterTheKill::CopyMovedOver, "SwitchedCopyMovedOver"},
                      StoppedSortCase{KillPoint::AtTheSwitch, AfterTheKill::FolderCopied, "SwitchedFolderCopied"},
                      StoppedSortCase{KillPoint::BeforeTheSwitch, AfterTheKill::AnotherDatabase, "AnotherDatabase"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
