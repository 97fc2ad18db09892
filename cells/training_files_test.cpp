// The training file of the cell the Brain editor shows, loaded into and saved
// from the editor's training box.
#include "cells/cells.h"
#include "cells/test_cells.h"
#include "common/common.h"
#include "mind/mind.h"

namespace {

class TrainingFilesTest : public CellsTest {
 protected:
  void SetUp() override {
    CellsTest::SetUp();
    OpenEditor();
  }
  std::string FileText(const std::string& path) {
    std::string bytes;
    return common::ReadFileBytes(path, bytes) ? bytes : "<none>";
  }
};

TEST_F(TrainingFilesTest, LoadShowsEveryLineEndedByCrLf) {
  ASSERT_TRUE(common::WriteFileBytes(t.Path("weights/2345.nnt"), "110000000:001100000\n000000001:100000000  "));
  buf().WeightsFile = "2345.nnt";
  NNELoadTrain(ai);
  EXPECT_EQ(Editor(221), "110000000:001100000\r\n000000001:100000000  \r\n");

  // A full path is read as it is.
  ASSERT_TRUE(common::WriteFileBytes(t.Path("elsewhere.nnt"), "111111111:000000000"));
  buf().WeightsFile = t.Path("elsewhere.nnt");
  NNELoadTrain(ai);
  EXPECT_EQ(Editor(221), "111111111:000000000\r\n");
}

TEST_F(TrainingFilesTest, AFileThatCannotBeReadEmptiesTheBox) {
  for (const char* name : {"missing.nnt", ""}) {
    t.mem.ui.SetText(ai.editor.NNEDialog, 221, "old");
    buf().WeightsFile = name;
    NNELoadTrain(ai);
    EXPECT_EQ(Editor(221), "") << name;
  }
}

TEST_F(TrainingFilesTest, LoadCutsLongLinesAndStopsWhenTheBoxIsFull) {
  std::vector<std::string> lines(1000, "110000000:001100000");
  lines[0] = std::string(300, '1');
  ASSERT_TRUE(common::WriteLines(t.Path("weights/big.nnt"), lines));
  buf().WeightsFile = "big.nnt";
  NNELoadTrain(ai);
  const std::string text = Editor(221);
  EXPECT_EQ(text.substr(0, 257), std::string(255, '1') + "\r\n");
  EXPECT_LE(text.size(), 16383u);
  EXPECT_GT(text.size(), 16383u - 21);
  EXPECT_EQ(common::Right(text, 2), "\r\n");
}

TEST_F(TrainingFilesTest, SaveWritesTheCellsFileInTheWeightsFolder) {
  ai.bd.BrainEditorCell = 2345;
  t.mem.ui.SetText(ai.editor.NNEDialog, 221, "110000000:001100000\r\n \t");
  NNESaveTrain(ai);
  EXPECT_EQ(buf().WeightsFile, "2345.nnt");
  EXPECT_EQ(FileText(t.Path("weights/2345.nnt")), "110000000:001100000\r\n");
  // An empty box gives an empty file and no placeholder.
  t.mem.ui.SetText(ai.editor.NNEDialog, 221, "");
  NNESaveTrain(ai);
  EXPECT_EQ(FileText(t.Path("weights/2345.nnt")), "");
  EXPECT_EQ(FileText(t.Path("weights/2345.nnw")), "<none>");
  EXPECT_TRUE(t.mem.ui.fileRequests.empty());
}

TEST_F(TrainingFilesTest, AnUnwritableFileAsksForAnotherName) {
  ai.bd.BrainEditorCell = 2345;
  // The editor is in the middle of a move: the save's go-to step returns at
  // once and leaves the label as the save wrote it.
  ai.editor.EditorBusy = 1;
  // A folder of that name can't be written as a file.
  ASSERT_TRUE(common::MakeFolder(t.Path("weights/2345.nnt")));
  const std::string chosen = t.Path("mine.nnt");
  t.mem.ui.fileAnswers = {chosen};
  NNESaveTrain(ai);
  ASSERT_EQ(t.mem.ui.fileRequests.size(), 1u);
  EXPECT_TRUE(t.mem.ui.fileRequests[0].save);
  EXPECT_EQ(t.mem.ui.fileRequests[0].title, "Save Training Data");
  EXPECT_EQ(FileText(chosen), "111000111:000111000");
  EXPECT_EQ(FileText(t.Path("mine.nnw")), "0");
  EXPECT_EQ(Editor(203), chosen + "        ");

  // A cancelled requester writes nothing.
  t.mem.ui.fileAnswers = {""};
  t.mem.ui.SetText(ai.editor.NNEDialog, 203, "");
  NNESaveTrain(ai);
  EXPECT_EQ(t.mem.ui.fileRequests.size(), 2u);
  EXPECT_EQ(Editor(203), "");
}

TEST_F(TrainingFilesTest, ASaveThatFailsLeavesTheOldFileAndAsksForAnotherName) {
  ai.bd.BrainEditorCell = 2345;
  const std::string old = "110000000:001100000";
  ASSERT_TRUE(common::WriteFileBytes(t.Path("weights/2345.nnt"), old));
  t.mem.ui.SetText(ai.editor.NNEDialog, 221, old + "\r\n000000001:100000000\r\n000000011:000000100");
  t.mem.ui.fileAnswers = {""};
  // On a full disk the save reports the failure: it asks for another name,
  // which is cancelled here.
  const int child = WithFilesCappedAt(8, [this] {
    const bool saved = NNESaveTrain(ai);
    return !saved && t.mem.ui.fileRequests.size() == 1 ? 0 : 1;
  });
  EXPECT_EQ(child, 0);
  EXPECT_EQ(FileText(t.Path("weights/2345.nnt")), old);
  EXPECT_EQ(FileText(t.Path("weights/2345.nnt.new")), "<none>");
}

}  // namespace
