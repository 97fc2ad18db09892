// The training-file tools: a pair added from the cell's codes (the file
// replaced whole, or made when missing) and the clean-up of small files.
#include <filesystem>
#include <string>
#include <vector>

#include "cells/cells.h"
#include "cells/test_cells.h"
#include "common/common.h"
#include "mind/mind.h"
#include "platform/memory/faulty_files.h"
#include "testing/traces.h"

namespace {

class TrainingTools : public CellsTest {
 protected:
  std::string Training(std::int32_t cell) { return t.Path("weights/" + common::BareNum(cell) + ".nnt"); }

  void PutPairCell(std::int32_t cell, const std::string& in, const std::string& f7, std::int32_t train = 0) {
    Put(cell, [&](CellRecord& c) {
      c.InputCode = in;
      c.Translation7 = f7;
      c.Translation3 = train;
    });
  }

  std::string Bytes(const std::string& path) {
    std::string bytes;
    common::ReadFileBytes(path, bytes);
    return bytes;
  }
};

TEST_F(TrainingTools, APairIsAddedOnceAndLinesThatAreNoPairsAreDropped) {
  const std::string file = Training(2010);
  ASSERT_TRUE(common::WriteFileBytes(file, "000000000:000000000\r\n000000000:0000000001\nshort\r\n"));
  PutPairCell(2010, "110000000", "000000011");
  NNTrainInputF7(ai, 2010);
  EXPECT_EQ(Bytes(file), "000000000:000000000\r\n110000000:000000011\r\n");
  NNTrainInputF7(ai, 2010);
  EXPECT_EQ(Bytes(file), "000000000:000000000\r\n110000000:000000011\r\n");
  EXPECT_EQ(ai.cells.NNTrainFile, "2010.nnt");
  // No work copy is left beside it.
  EXPECT_FALSE(common::FileExists(file + "x"));
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(t.Path("weights"))) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"2010.nnt"});
}

TEST_F(TrainingTools, AMissingFileIsMadeWithThePair) {
  PutPairCell(2011, "000000111", "111000000");
  NNTrainInputF7(ai, 2011);
  EXPECT_EQ(Bytes(Training(2011)), "000000111:111000000\r\n");
}

TEST_F(TrainingTools, CodesThatAreNotNineCharactersLongAddNothing) {
  for (const auto& [in, f7] : std::vector<std::pair<std::string, std::string>>{
           {"11000000", "000000011"}, {"110000000", ""}, {"", ""}, {"110000000", "0000000111"}}) {
    PutPairCell(2012, in, f7);
    NNTrainInputF7(ai, 2012);
    EXPECT_FALSE(common::FileExists(Training(2012))) << in << ":" << f7;
    EXPECT_EQ(ai.cells.NNTrainFile, "2012.nnt");
  }
}

TEST_F(TrainingTools, FieldThreeAtOneTrainsTheFile) {
  t.mem.random.Seed(3);
  ai.shell.MaxGenerationsText = "5";
  PutPairCell(2013, "110000000", "000000011", 1);
  NNTrainInputF7(ai, 2013);
  EXPECT_EQ(ai.cells.NNScore.MaxScore, 9);
  EXPECT_GE(ai.cells.NNScore.Generations, 1);
  EXPECT_EQ(ai.cells.NNTrainBusy, 0);
  // Field 3 other than 1: no training.
  ai.cells.NNScore = {};
  PutPairCell(2014, "110000000", "000000011", 2);
  NNTrainInputF7(ai, 2014);
  EXPECT_EQ(ai.cells.NNScore.Generations, 0);
}

TEST_F(TrainingTools, AFailedWriteKeepsTheOldFile) {
  const std::string file = Training(2015);
  const std::string old = "000000000:000000000\r\n";
  ASSERT_TRUE(common::WriteFileBytes(file, old + std::string(200, 'x') + "\r\n"));
  PutPairCell(2015, "110000000", "000000011");
  // A disk that takes no more than 10 bytes a file.
  const int result = WithFilesCappedAt(10, [&] {
    NNTrainInputF7(ai, 2015);
    return ai.log.LogText[3] == "file write error: NNTrainInputF7" ? 0 : 1;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Bytes(file), old + std::string(200, 'x') + "\r\n");
  // The same call with room enough succeeds.
  NNTrainInputF7(ai, 2015);
  EXPECT_EQ(Bytes(file), old + "110000000:000000011\r\n");
}

TEST_F(TrainingTools, SmallTrainingFilesOfCellsWithoutAFeelingTagAreDeleted) {
  const std::string pairs63 = std::string(19, '0') + "\r\n" + std::string(19, '1') + "\r\n" + std::string(19, '0') + "\r\n";
  ASSERT_EQ(pairs63.size(), 63u);
  ASSERT_TRUE(common::WriteFileBytes(Training(2001), pairs63));
  ASSERT_TRUE(common::WriteFileBytes(Training(2002), pairs63.substr(1)));
  ASSERT_TRUE(common::WriteFileBytes(Training(2003), "small"));
  ASSERT_TRUE(common::WriteFileBytes(Training(1500), "below the word cells"));
  ASSERT_TRUE(common::WriteFileBytes(t.Path("weights/defalt.nnt"), "default"));
  for (std::int32_t n : {2001, 2002, 2003}) PutWord(n, "w");
  EditCell(2003, [](CellRecord& c) { c.WeightsMiscVar02 = "<f:happy>"; });
  ai.log.ScroleLine.clear();
  RemoveUnusedTFile(ai);

  EXPECT_TRUE(common::FileExists(Training(2001)));
  EXPECT_FALSE(common::FileExists(Training(2002)));
  EXPECT_TRUE(common::FileExists(Training(2003)));
  EXPECT_TRUE(common::FileExists(Training(1500)));
  EXPECT_TRUE(common::FileExists(t.Path("weights/defalt.nnt")));
  EXPECT_EQ(ai.log.ScroleLine, "K:   RUTF:  number of deleated training files: 1");
  EXPECT_EQ(FileLines(t.Path("data/nntFiles.txt")),
            std::vector<std::string>{" 1500.nnt 2001.nnt 2002.nnt 2003.nnt defalt.nnt  "});
  // The file list was only borrowed: the word list is built again.
  EXPECT_FALSE(common::Contains(ai.kw.BigVarTwo, ".nnt"));
}

// While a sort's moves of the training files are pending (here a journal
// that can't be read, which waits for the user), a file under a cell's name
// may be another cell's: the clean-up deletes none and says why.
TEST_F(TrainingTools, NoTrainingFileIsDeletedWhileASortsMovesArePending) {
  ASSERT_TRUE(common::WriteFileBytes(Training(2002), "small"));
  PutWord(2002, "w");
  ASSERT_TRUE(common::WriteFileBytes(t.Path("data/SBMoves.txt"), "not a journal"));
  const std::string words = ai.kw.BigVarTwo;
  RemoveUnusedTFile(ai);
  EXPECT_TRUE(common::FileExists(Training(2002)));
  EXPECT_EQ(ai.log.ScroleLine,
            "K:   RUTF:  the training files of a stopped sort are not with their cells yet, no training file is deleted");
  EXPECT_FALSE(common::FileExists(t.Path("data/nntFiles.txt")));
  EXPECT_EQ(ai.kw.BigVarTwo, words);
}

// The clean-up's list and deletions go through the file system's seam: a
// deletion that fails is said and leaves the file, and a list that can't be
// written leaves the old list whole.
TEST_F(TrainingTools, AFailedDeletionOrListIsSaidAndKeepsTheFiles) {
  ai.log.DebugMode = 2;
  ASSERT_TRUE(common::WriteFileBytes(Training(2001), "small"));
  ASSERT_TRUE(common::WriteFileBytes(Training(2002), "small"));
  ASSERT_TRUE(common::WriteFileBytes(t.Path("data/nntFiles.txt"), "old list\r\n"));
  for (std::int32_t n : {2001, 2002}) PutWord(n, "w");
  t.mem.files.FailWhen([](plat::FileCall call, const std::string& path) {
    if (call == plat::FileCall::Unlink && path.ends_with("2002.nnt")) return EACCES;
    return call == plat::FileCall::Rename && path.find("nntFiles.txt") != std::string::npos ? EIO : 0;
  });
  RemoveUnusedTFile(ai);
  t.mem.files.FailWhen(nullptr);
  EXPECT_FALSE(common::FileExists(Training(2001)));
  EXPECT_TRUE(common::FileExists(Training(2002)));
  EXPECT_EQ(testkit::CountEndingWith(t.mem.debug.lines, "K:   RUTF:  can't delete " + Training(2002)), 1);
  EXPECT_EQ(ai.log.ScroleLine, "K:   RUTF:  number of deleated training files: 1");
  EXPECT_EQ(Bytes(t.Path("data/nntFiles.txt")), "old list\r\n");
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(t.Path("data")))
    if (e.path().filename().string().starts_with("nntFiles.txt")) left.push_back(e.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"nntFiles.txt"}) << "no work file is left";
}

}  // namespace
