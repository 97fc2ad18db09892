// The tags that add a training pair and retrain, play MIDI, speak, drive the
// User Window's browsers and write the daily log.
#include <algorithm>
#include <cstdio>

#include "cells/test_tags.h"
#include "common/common.h"
#include "log/log.h"
#include "mind/mind.h"
#include "testing/traces.h"

namespace {

// Fixture for the action tags: it prepares a small training file, and its tests walk one cell
// through a single tag and then check the reply, the stored cell, the log texts or the files on
// disk.
class ActionTags : public TagsTest {
 protected:
  void SetUp() override {
    TagsTest::SetUp();
    ai.shell.MaxGenerationsText = "2";
    t.mem.random.Seed(3);
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without its
    // training file.
    ASSERT_TRUE(common::WriteLines(t.Path("weights/own.nnt"), kPairs));
  }

  // Walk takes the output code before the input code, so the two change places here. The file name
  // goes into the cell without its folder, while the tests find the file under weights/.
  void Train(const std::string& in, const std::string& out, const std::string& file = "own.nnt") {
    Walk("<inouttrain>", out, in, [&file](CellRecord& c) { c.WeightsFile = file; });
  }

  std::vector<std::string> Lines(const std::string& name) {
    std::vector<std::string> lines;
    common::ReadLines(t.Path(name), lines);
    return lines;
  }

  bool Traced(const std::string& text) { return testkit::HasLine(t.mem.debug.lines, "[Ai ] " + text); }

  // Each pair is nine input digits, a colon and nine output digits. The blank middle entry lets
  // the tests see whether the file was rewritten: it is gone after a rewrite and still there after
  // an error.
  static inline const std::vector<std::string> kPairs = {"110000000:001100000", "", "000000001:000000010"};
};

// The pair is the first one of kPairs. The file is still written again, so its three lines become
// two, but NNTrainFile stays empty because no training was started.
TEST_F(ActionTags, InOutTrainWithAKnownPairDropsBlankLinesAndDoesNotTrain) {
  Train("110000000", "001100000");
  EXPECT_EQ(Lines("weights/own.nnt"), (std::vector<std::string>{"110000000:001100000", "000000001:000000010"}));
  EXPECT_EQ(ai.log.LogText[4], "Tags...InOutTrain...training data already exists");
  EXPECT_EQ(ai.cells.NNTrainFile, "");
  EXPECT_EQ(ai.cells.NNScore.Generations, 0);
}

// The new pair goes after the old ones, and the score's maximum follows from the file as
// rewritten: the blank line does not count.
TEST_F(ActionTags, InOutTrainAddsANewPairAndRetrainsTheCell) {
  Train("000000011", "000000100");
  EXPECT_EQ(Lines("weights/own.nnt"),
            (std::vector<std::string>{"110000000:001100000", "000000001:000000010", "000000011:000000100"}));
  EXPECT_EQ(ai.cells.NNTrainFile, "own.nnt");
  EXPECT_EQ(ai.cells.NNScore.MaxScore, 27);  // nine digits of three pairs
  EXPECT_GT(ai.cells.NNScore.Generations, 0);
  EXPECT_EQ(ai.cells.NNTrainBusy, 0);
}

// After a file error the training file keeps what it held, and no training runs.
TEST_F(ActionTags, InOutTrainErrorsLeaveTheTrainingFileAlone) {
  Train("000000011", "000000100", "none.nnt");
  EXPECT_EQ(ai.log.LogText[3], "file read error tag: InOutTrain");
  EXPECT_FALSE(common::FileExists(t.Path("weights/none.nnt")));

  // Cleared so that the message of the walk before cannot satisfy the next check. The same is done
  // in the child further down.
  ai.log.LogText[3].clear();
  Train("000000011", "000000100", "");
  EXPECT_EQ(ai.log.LogText[3], "file read error tag: InOutTrain");

  // The disk is full: the new file can't be written.
  std::string before;
  ASSERT_TRUE(common::ReadFileBytes(t.Path("weights/own.nnt"), before));
  // The cell is laid out first: in the child only the training file grows.
  Put(kCell, [](CellRecord& c) {
    c.WeightsFile = "own.nnt";
    c.WeightsMiscVar04 = "<inouttrain>";
  });
  // Ten bytes are too few for even one pair, which has 19 characters, so the write must fail. What
  // the child changes in memory does not reach this process; it therefore judges the log text and
  // the generation count itself and hands back 0 for success.
  const int child = WithFilesCappedAt(10, [this] {
    ai.log.LogText[3].clear();
    ReadCell(ai, kCell);
    ai.cells.ProcessCellNumber = kCell;
    ai.cells.NNIn = "000000011";
    ai.cells.NNOut = "000000100";
    NNETagsInOutTrain(ai);
    const bool said = ai.log.LogText[3] == "file write error tag: InOutTrain";
    return said && ai.cells.NNScore.Generations == 0 ? 0 : 1;
  });
  EXPECT_EQ(child, 0);
  std::string after;
  ASSERT_TRUE(common::ReadFileBytes(t.Path("weights/own.nnt"), after));
  EXPECT_EQ(after, before);
  // The failed write must not leave its partly written new file beside the old one.
  EXPECT_FALSE(common::FileExists(t.Path("weights/own.nnt.new")));
}

TEST_F(ActionTags, PlayMidiHoldsTheVelocityInTheBufferOnly) {
  ai.log.DebugMode = 1;
  Walk("<playmidi>", "111111111", "000000000", [](CellRecord& c) {
    c.Translation2 = 200;
    c.Translation7 = "300";
  });
  // 200 is held at 127 in the record buffer, while the stored cell checked next keeps 200: the tag
  // must not write the cell back.
  EXPECT_EQ(ai.bd.NNExpandedFields.Translation2, 127);
  EXPECT_EQ(Get(kCell).Translation2, 200);
  EXPECT_TRUE(Traced("Notifications:NNETag...PlayMidi...instrument: "));

  // Mode 3 hands field 10 to the tune player and nothing else.
  t.mem.debug.lines.clear();
  Walk("<playmidi>", "111111111", "000000000", [](CellRecord& c) {
    c.Translation1 = 3;
    c.Translation2 = 200;
    c.Translation10 = "c4 e4 g4";
  });
  // The same 200 passes through unchanged here, which shows that mode 3 leaves before the velocity
  // is held.
  EXPECT_EQ(ai.bd.NNExpandedFields.Translation2, 200);
  EXPECT_FALSE(Traced("Notifications:NNETag...PlayMidi...instrument: "));
}

TEST_F(ActionTags, SpeakGivesAnEmptySwopVarTheReply) {
  ToPrint() = "say this";
  Walk("<speak:1>");
  EXPECT_EQ(ai.cells.SwopVar, "say this");
  // SwopVar is no longer empty, so this second reply must not replace the first.
  ToPrint() = "and this";
  Walk("<speak:1>");
  EXPECT_EQ(ai.cells.SwopVar, "say this");
}

TEST_F(ActionTags, BrowserKeepsTheAddressInTheCellOfItsBrowser) {
  ToPrint() = "http://example.org/";
  Walk("<browser>", "000000000", "000000000", [](CellRecord& c) { c.Translation7 = "old"; });
  EXPECT_EQ(Get(kCell).Translation7, "old");

  // Until now no browser was tied to the cell and its field 7 kept "old". With the cell entered
  // here, the reply is stored as the address.
  ai.senses.UWBrowserCells[3] = kCell;
  Walk("<uwbrowser>", "000000000", "000000000", [](CellRecord& c) { c.Translation7 = "old"; });
  EXPECT_EQ(Get(kCell).Translation7, "http://example.org/");
  ToPrint().clear();
  Walk("<browser>");
  EXPECT_EQ(Get(kCell).Translation7, "");
}

TEST_F(ActionTags, LogWritesTheCellAndItsWordAsTheMessageLine) {
  ai.shell.LogActivity = 1;
  Walk("<log>", "000000000", "000000000", [](CellRecord& c) { c.Translation6 = "apple"; });
  std::string log;
  ASSERT_TRUE(common::ReadFileBytes(DailyLogPath(ai), log));
  // The number is that of the activated cell and the word comes from its field 6. The line must
  // end in CR LF; other text in the log does not matter.
  EXPECT_TRUE(common::Contains(log, "message: NNActivateCell...entry: 2005, word: apple\r\n")) << log;
}

}  // namespace
