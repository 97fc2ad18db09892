// The training-file moves of a sort: one rename a file along chains and
// cycles, the journal, and a run stopped after any step finished or undone
// from the journal alone.
#include "braindb/training_moves.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/common.h"
#include "gmock/gmock.h"
#include "testing/temp_folder.h"

namespace braindb {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Files = std::map<std::string, std::string>;

Files FilesOf(const std::string& folder) {
  Files files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::string bytes;
    common::ReadFileBytes(entry.path().string(), bytes);
    files[entry.path().filename().string()] = bytes;
  }
  return files;
}

// Files 1..8 and 10 hold "net <n>"; 7 and 10 were brought by no cell.
// Chain: 1 -> 2 -> 3 -> 9 (free). Cycle: 4 -> 5 -> 6 -> 4. Cell 8's file goes
// to 7, held by a stray. A cell without a file claims 10.
struct Layout {
  TempFolder folder{"training_moves", {"weights"}};
  std::string weights = folder.Path("weights/");
  std::unique_ptr<plat::FileSystem> files = plat::MakeRealFileSystem();

  Layout() {
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 10})
      common::WriteFileBytes(weights + std::to_string(n) + ".nnt", "net " + std::to_string(n));
  }

  TrainingMoves Plan() const {
    WeightsFolder listed(*files, weights);
    TrainingMovePlanner planner(listed);
    const std::pair<int, int> moves[] = {{1, 2}, {2, 3}, {3, 9}, {4, 5}, {5, 6}, {6, 4}, {8, 7}};
    for (const auto& [from, to] : moves)
      EXPECT_TRUE(planner.Move(std::to_string(from) + ".nnt", std::to_string(to) + ".nnt", true));
    planner.Claim("10.nnt");
    return planner.Finish();
  }

  // What the moves leave: each file under its new name, an old file no cell
  // took (1, 8) kept, the stray at 7 gone, the one at 10 out of the way.
  static Files Moved() {
    return {{"2.nnt", "net 1"}, {"3.nnt", "net 2"}, {"9.nnt", "net 3"},    {"5.nnt", "net 4"},
            {"6.nnt", "net 5"}, {"4.nnt", "net 6"}, {"7.nnt", "net 8"},    {"1.nnt", "net 1"},
            {"8.nnt", "net 8"}, {"10.nnt.old", "net 10"}};
  }
};

std::vector<std::string> Renames(const TrainingMoves& moves) {
  std::vector<std::string> steps;
  for (const FileStep& step : moves.renames) steps.push_back(step.from + ">" + step.to);
  return steps;
}

TEST(TrainingMoves, OneRenameAFileAlongItsChainOrCycle) {
  Layout layout;
  const TrainingMoves moves = layout.Plan();
  // The stray set aside first; then every chain's and cycle's first step,
  // then every second step, and so on: each step after the one that
  // empties its new name.
  EXPECT_THAT(Renames(moves), ElementsAre("7.nnt>7.nnt.sortaside", "3.nnt>9.nnt", "4.nnt>4.nnt.sorting", "8.nnt>7.nnt",
                                          "10.nnt>10.nnt.old", "2.nnt>3.nnt", "6.nnt>4.nnt", "1.nnt>2.nnt",
                                          "5.nnt>6.nnt", "4.nnt.sorting>5.nnt"));
  EXPECT_THAT(moves.copies, ElementsAre(FileStep{"2.nnt", "1.nnt", 0}, FileStep{"7.nnt", "8.nnt", 0}));
  EXPECT_THAT(moves.drops, ElementsAre("7.nnt.sortaside"));

  WeightsFolder folder(*layout.files, layout.weights);
  std::vector<std::string> failed;
  EXPECT_TRUE(folder.Rename(moves.renames, false, failed));
  EXPECT_TRUE(folder.Finish(moves, failed));
  EXPECT_THAT(failed, IsEmpty());
  EXPECT_EQ(FilesOf(layout.weights), Layout::Moved());
}

// A run stopped after any step: the next start reads the journal and, from
// the files alone, finishes it (the sorted database was in place) or undoes
// it (it was not). Once it was in place, also after the copies and removals
// of the finishing were made. The same in a copy of the folder (every file
// has a new identity, and the journal's match none): from the journal and
// the names that hold a file.
TEST(TrainingMoves, ARunStoppedAfterAnyStepIsFinishedOrUndoneFromTheJournal) {
  const size_t steps = Layout().Plan().renames.size();
  for (size_t done = 0; done <= steps; ++done) {
    for (const bool switched : {false, true}) {
      for (const bool copied : {false, true}) {
        SCOPED_TRACE(::testing::Message() << done << " steps made, " << (switched ? "finished" : "undone")
                                          << (copied ? " in a copy" : ""));
        Layout layout;
        const Files before = FilesOf(layout.weights);
        const TrainingMoves planned = layout.Plan();
        const std::string journal = planned.Journal();
        {
          WeightsFolder folder(*layout.files, layout.weights);
          std::vector<FileStep> made(planned.renames.begin(), planned.renames.begin() + static_cast<long>(done));
          std::vector<std::string> failed;
          ASSERT_TRUE(folder.Rename(made, false, failed));
          if (switched && done == steps) {
            ASSERT_TRUE(folder.Finish(planned, failed));
          }
        }
        TempFolder copy("training_moves_copy");
        std::string weights = layout.weights;
        if (copied) {
          weights = copy.Path("weights/");
          std::filesystem::copy(layout.weights, weights, std::filesystem::copy_options::recursive);
        }
        TrainingMoves read;
        ASSERT_TRUE(ReadJournal(journal, switched, read));
        EXPECT_EQ(read.renames, planned.renames);
        WeightsFolder folder(*layout.files, weights);
        if (copied) {
          ASSERT_TRUE(IdentifyByNames(read, folder, switched));
        }
        std::vector<std::string> failed;
        if (switched) {
          EXPECT_TRUE(folder.Rename(read.renames, false, failed));
          EXPECT_TRUE(folder.Finish(read, failed));
          EXPECT_EQ(FilesOf(weights), Layout::Moved());
        } else {
          EXPECT_TRUE(folder.Rename(read.renames, true, failed));
          EXPECT_EQ(FilesOf(weights), before);
        }
        EXPECT_THAT(failed, IsEmpty());
      }
    }
  }
}

// Two files that swap names: before the first step and after the last the
// same names hold a file, and a copy can't tell which; it is left as it is.
TEST(TrainingMoves, ACopiedFolderThatFitsTwoPointsIsNotTold) {
  TempFolder at("training_moves_swap", {"weights"});
  const std::string weights = at.Path("weights/");
  const std::unique_ptr<plat::FileSystem> files = plat::MakeRealFileSystem();
  for (const char* name : {"1.nnt", "2.nnt"}) common::WriteFileBytes(weights + name, name);
  TrainingMoves moves;
  {
    WeightsFolder listed(*files, weights);
    TrainingMovePlanner planner(listed);
    ASSERT_TRUE(planner.Move("1.nnt", "2.nnt", true));
    ASSERT_TRUE(planner.Move("2.nnt", "1.nnt", true));
    moves = planner.Finish();
  }
  ASSERT_EQ(moves.renames.size(), 3u);
  for (size_t done = 0; done <= moves.renames.size(); ++done) {
    SCOPED_TRACE(::testing::Message() << done << " steps made");
    TempFolder copy("training_moves_swap_copy", {"weights"});
    for (const char* name : {"1.nnt", "2.nnt"}) common::WriteFileBytes(copy.Path("weights/") + name, name);
    WeightsFolder folder(*files, copy.Path("weights/"));
    std::vector<std::string> failed;
    // The steps made in the copy itself: only the names count.
    std::vector<FileStep> made(moves.renames.begin(), moves.renames.begin() + static_cast<long>(done));
    for (FileStep& step : made) step.id = 0;
    ASSERT_TRUE(folder.Rename(made, false, failed));
    TrainingMoves read = moves;
    EXPECT_EQ(IdentifyByNames(read, folder, false), done != 0 && done != moves.renames.size());
  }
}

// A rename that fails (a folder where the file should go) leaves its file,
// and the files whose moves would have gone onto it, where they are; the
// next run from the journal does the rest.
TEST(TrainingMoves, AFailedRenameLosesNoFileAndTheNextRunEndsTheWork) {
  Layout layout;
  const TrainingMoves moves = layout.Plan();
  common::MakeFolder(layout.weights + "9.nnt");
  common::WriteFileBytes(layout.weights + "9.nnt/inside", "keeps the folder");
  {
    WeightsFolder folder(*layout.files, layout.weights);
    std::vector<std::string> failed;
    EXPECT_FALSE(folder.Rename(moves.renames, false, failed));
    EXPECT_THAT(failed, ElementsAre(::testing::HasSubstr("3.nnt")));
  }
  Files now = FilesOf(layout.weights);
  for (const char* name : {"1.nnt", "2.nnt", "3.nnt"}) EXPECT_EQ(now[name], "net " + std::string(1, name[0])) << name;
  EXPECT_EQ(now["4.nnt"], "net 6") << "the cycle beside it moved";

  std::filesystem::remove_all(layout.weights + "9.nnt");
  TrainingMoves read;
  ASSERT_TRUE(ReadJournal(moves.Journal(), true, read));
  WeightsFolder folder(*layout.files, layout.weights);
  std::vector<std::string> failed;
  EXPECT_TRUE(folder.Rename(read.renames, false, failed));
  EXPECT_TRUE(folder.Finish(read, failed));
  EXPECT_EQ(FilesOf(layout.weights), Layout::Moved());
}

TEST(TrainingMoves, TheJournalKeepsAnyNameAndReadsAnOlderSortsJournal) {
  TrainingMoves moves;
  moves.renames = {{"a\tb.nnt", "c\r\nd%.nnt", 42}, {"/else/where/1.nnt", "2.nnt", 7}};
  moves.copies = {{"2.nnt", "/else/where/1.nnt", 0}};
  moves.drops = {"x%41.nnt"};
  moves.database = {1, 2};
  moves.sorted = {1, 3};
  moves.folder = {1, 4};
  moves.databaseMark = {5108, 0xfedcba9876543210ull};
  moves.sortedMark = {10216, 42};
  TrainingMoves read;
  ASSERT_TRUE(ReadJournal(moves.Journal(), true, read));
  EXPECT_EQ(read.renames, moves.renames);
  EXPECT_EQ(read.copies, moves.copies);
  EXPECT_EQ(read.drops, moves.drops);
  EXPECT_EQ(read.database, moves.database);
  EXPECT_EQ(read.sorted, moves.sorted);
  EXPECT_EQ(read.folder, moves.folder);
  EXPECT_EQ(read.databaseMark, moves.databaseMark);
  EXPECT_EQ(read.sortedMark, moves.sortedMark);

  // A journal as the sorts before the marks wrote it: read, with no marks
  // and no folder.
  const std::string named = "SBMoves 3\ndatabase\t1\t2\nsorted\t1\t3\nr\t7\t5.nnt\t6.nnt\nd\t6.nnt.sortaside\n";
  ASSERT_TRUE(ReadJournal(named, false, read));
  EXPECT_EQ(read.database, (FileIdentity{1, 2}));
  EXPECT_EQ(read.sorted, (FileIdentity{1, 3}));
  EXPECT_FALSE(read.folder.Known());
  EXPECT_FALSE(read.databaseMark.Known());
  EXPECT_EQ(read.renames, (std::vector<FileStep>{{"5.nnt", "6.nnt", 7}}));
  EXPECT_THAT(read.drops, ElementsAre("6.nnt.sortaside"));

  // The older journal: files set aside ("x") with their targets, a file
  // kept aside (no target) and a name claimed ("away").
  const std::string older = "/w/5.nntx\t/w/7.nnt\r\n/w/6.nntx\t\r\n/w/8.nnt\t/w/8.nnt.old\taway\r\n";
  ASSERT_TRUE(ReadJournal(older, false, read));
  EXPECT_EQ(read.renames, (std::vector<FileStep>{{"/w/5.nntx", "/w/5.nnt", 0}, {"/w/6.nntx", "/w/6.nnt", 0}}));
  EXPECT_THAT(read.copies, IsEmpty());
  ASSERT_TRUE(ReadJournal(older, true, read));
  EXPECT_EQ(read.renames, (std::vector<FileStep>{{"/w/5.nntx", "/w/7.nnt", 0}, {"/w/8.nnt", "/w/8.nnt.old", 0}}));
  EXPECT_EQ(read.copies, (std::vector<FileStep>{{"/w/7.nnt", "/w/5.nnt", 0}, {"/w/6.nntx", "/w/6.nnt", 0}}));
  EXPECT_FALSE(ReadJournal("", true, read));
}

}  // namespace
}  // namespace braindb
