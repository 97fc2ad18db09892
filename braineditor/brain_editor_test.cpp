// The Brain editor: its window, showing and storing a cell, the moves, ADD,
// FIND, the list append, the training run and the hover over the node rows.
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "testing/test_brain.h"
#include "braineditor/brain_editor_ids.h"
#include "braineditor/braineditor.h"
#include "common/common.h"
#include "mind/mind.h"
#include "platform/memory/faulty_files.h"
#include "testing/traces.h"
#include "shell/shell.h"

namespace {

// Fixture that drives the editor the way a user does, through the in-memory toolkit: a test writes
// cells, opens the window on one of them, types into boxes and presses buttons by control id, then
// checks the boxes, the status line or the stored records. ReadCell and WriteCell both work on the
// one record behind buf(), so a test fills buf() just before it writes and must not expect it to
// outlast a read.
class BrainEditorTest : public TestBrain {
 protected:
  static constexpr std::int32_t kLast = 2400;

  // The last cell's number is kept twice, in cell 1 (its Node01ToCell) and in BDLastEntry. Both
  // are set to kLast here so that they agree before a test starts. The name and the generations
  // text are set before any window is built because the caption and the "Max: 60" box are made
  // from them.
  void SetUp() override {
    TestBrain::SetUp();
    ai.shell.AiName = "Vesk";
    ai.shell.MaxGenerationsText = "60";
    SetHeader(kLast, 0, {2100});
    ai.bd.BDLastEntry = kLast;
  }

  // Builds the editor and shows cell n.
  void Open(std::int32_t n = kLast) {
    // Building the window shows the last cell by itself, so the wanted cell is set and shown
    // afterwards. Each call builds a new window, and w must be taken from NNEDialog again because
    // the earlier id is dead by then.
    BrainEditorWindow(ai);
    w = ai.editor.NNEDialog;
    ASSERT_NE(w, 0);
    ai.bd.BrainEditorCell = n;
    ShowCell(ai);
  }

  // Reads the cell over whatever buf() held. The result is a copy, so it stays valid through later
  // reads and can be compared after further presses.
  CellRecord Get(std::int32_t n) {
    ReadCell(ai, n);
    return buf();
  }

  // Gives the text just as the box holds it. Numbers the editor puts there carry a leading blank
  // (" 2400"), while text typed by a test comes back without one ("500"), which tells the two
  // apart.
  std::string Box(int id) { return ui().Text(w, id); }
  void Type(int id, const std::string& text) { ASSERT_TRUE(ui().TypeText(w, id, text)); }
  void Press(int id) { ASSERT_TRUE(ui().Click(w, id)); }
  std::string Status() { return ui().StatusText(w, nne::kStatus, 0); }
  // Position of the first item with exactly this text, or -1 when the list has none.
  int ItemIndex(int id, const std::string& item) {
    const std::vector<std::string> items = ui().Items(w, id);
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i] == item) return static_cast<int>(i);
    return -1;
  }

  plat::MemoryUi& ui() { return t.mem.ui; }
  plat::WindowId w = 0;
};

TEST_F(BrainEditorTest, WindowIsBuiltHiddenWithItsListsAndShowsTheLastCell) {
  common::WriteLines(t.Path("data/field5keywords.txt"), {"alarm", "time"});
  common::WriteFileBytes(t.Path("data/field11keywords.txt"), "");
  PutWord(kLast, "last");
  BrainEditorWindow(ai);
  w = ai.editor.NNEDialog;
  EXPECT_EQ(ui().Caption(w), "Vesk - Brain");
  EXPECT_FALSE(ui().IsVisible(w));
  EXPECT_EQ(ui().Placement(w).width, 600);
  EXPECT_EQ(ui().Placement(w).height, 575);
  EXPECT_EQ(ai.editor.EditorShown, 1);
  EXPECT_EQ(Box(nne::kCellNumber), " 2400");
  EXPECT_EQ(Box(246), "last");
  EXPECT_EQ(ui().Items(w, nne::kKeyword), (std::vector<std::string>{"alarm", "time"}));
  // An empty keyword file still gives the list one blank item, not an empty list.
  EXPECT_EQ(ui().Items(w, nne::kField11), (std::vector<std::string>{""}));
  EXPECT_EQ(ui().Items(w, nne::kCellAction).size(), 2u);
  EXPECT_EQ(ui().Items(w, nne::kTags).size(), 91u);
  EXPECT_EQ(ui().Items(w, nne::kTags).back(), "<words-ic>");
  EXPECT_EQ(ui().Items(w, nne::kFindField).size(), 16u);
  EXPECT_EQ(Box(nne::kFindField), "cell word");
  EXPECT_EQ(Box(nne::kMaxGenerations), "Max: 60");
  EXPECT_FALSE(ui().IsEnabled(w, nne::kMaxGenerations));
  // The nine node rows have four controls each, ids 1 to 36, which is the first number; the other
  // controls of the window make up the second.
  EXPECT_EQ(ui().Window(w)->controls.size(), 36u + 64u);

  const struct {
    // Ids 1 and 36 are the first label of row 1 and the cell box of row 9. Their tops, 25 and 225,
    // are eight rows apart, so a row is 25 high; the hover test relies on the same spacing.
    int id, x, y, width;
  } places[] = {{1, 208, 25, 87}, {36, 370, 225, 70}, {nne::kTrainingText, 465, 45, 125},
                {nne::kFindField, 444, 525, 75}, {300, 10, 25, 150}, {nne::kField9Requester, 531, 300, 16}};
  for (const auto& p : places) {
    const plat::WindowPlace at = ui().ControlPlace(w, p.id);
    EXPECT_EQ(at.x, p.x) << p.id;
    EXPECT_EQ(at.y, p.y) << p.id;
    EXPECT_EQ(at.width, p.width) << p.id;
  }
  ui().Show(w, plat::ShowMode::Normal);
  const std::string png = t.Path("brain_editor.png");
  ASSERT_TRUE(ui().SaveWindowPng(w, png));
  std::string bytes;
  ASSERT_TRUE(common::ReadFileBytes(png, bytes));
  // A PNG file starts with one non-text byte before the letters, hence the offset of 1.
  EXPECT_EQ(bytes.substr(1, 3), "PNG");

  // Building it again replaces the window, hidden, with its lists read anew.
  BrainEditorWindow(ai);
  EXPECT_FALSE(ui().WindowExists(w));
  EXPECT_FALSE(ui().IsVisible(ai.editor.NNEDialog));
  EXPECT_EQ(ui().Items(ai.editor.NNEDialog, nne::kKeyword).size(), 2u);
}

// StoreCell has to start from the stored record and change just what the boxes show. A record
// built from the boxes alone would lose the previous output code, the spare text, the old cell
// number and the weights that are set here.
TEST_F(BrainEditorTest, ShowAndStoreKeepTheFieldsTheEditorDoesNotShow) {
  buf() = CellRecord{};
  buf().Node03ToCell = 2345;
  buf().Node03ToNode = 7;
  buf().InputCode = "110000000";
  buf().PreviousOutputCode = "000000111";
  buf().WeightsMiscVar03 = "spare";
  buf().OldCellNumber = 77;
  buf().Weights[5] = 1.5f;
  buf().WeightsFile = "c:\\nets\\special.nnt";
  buf().Translation4 = 3;
  buf().Translation6 = "hello";
  ASSERT_TRUE(WriteCell(ai, 2345));
  Open(2345);
  EXPECT_EQ(Box(nne::NodeCellBox(3)), " 2345");
  EXPECT_EQ(Box(nne::NodeBox(3)), " 7");
  EXPECT_EQ(Box(244), " 3");
  // The stored name has a path, so the label shows the name made from the cell number instead, and
  // the record still keeps the path after the store below.
  EXPECT_EQ(Box(nne::kFileLabel), "2345.nnt" + std::string(7, ' '));
  // Node boxes are rounded to whole numbers, so 3.6 is stored as 4, and text that is no number is
  // stored as 0.
  Type(nne::NodeBox(1), "3.6");
  Type(nne::NodeBox(2), "abc");
  Type(246, "hello there");
  ai.bd.BrainEditorCell = 2345;
  StoreCell(ai);
  const CellRecord c = Get(2345);
  EXPECT_EQ(c.Node01ToNode, 4);
  EXPECT_EQ(c.Node02ToNode, 0);
  EXPECT_EQ(c.Node03ToCell, 2345);
  EXPECT_EQ(c.Translation6, "hello there");
  EXPECT_EQ(c.PreviousOutputCode, "000000111");
  EXPECT_EQ(c.WeightsMiscVar03, "spare");
  EXPECT_EQ(c.OldCellNumber, 77);
  EXPECT_EQ(c.Weights[5], 1.5f);
  // The training file the cell has stays; a cell without one gets its own.
  EXPECT_EQ(c.WeightsFile, "c:\\nets\\special.nnt");
  PutWord(2346, "bare");
  ai.bd.BrainEditorCell = 2346;
  ShowCell(ai);
  StoreCell(ai);
  EXPECT_EQ(Get(2346).WeightsFile, "2346.nnt");
}

TEST_F(BrainEditorTest, TheFileLabelShowsABareNameAsStored) {
  const std::string blanks(8, ' ');
  // A bare name is shown as stored with eight blanks after it. A name with a folder is followed by
  // seven, which is what substr(1) leaves of the eight.
  const std::pair<std::string, std::string> cases[] = {{"2345.nnt", "2345.nnt" + blanks},
                                                       {"a.nnt", "a.nnt" + blanks},
                                                       {"weights\\2345.nnt", "2345.nnt" + blanks.substr(1)}};
  Open();
  for (const auto& [stored, shown] : cases) {
    buf() = CellRecord{};
    buf().WeightsFile = stored;
    ASSERT_TRUE(WriteCell(ai, 2345));
    ai.bd.BrainEditorCell = 2345;
    ShowCell(ai);
    EXPECT_EQ(Box(nne::kFileLabel), shown) << stored;
  }
}

// The number box chooses where the move starts, not where the edit is stored. With cell 2300 shown
// and 500 typed, DOWN saves the edited word into 2300, leaves cell 500 alone and shows 500 - 1 =
// 499. Storing by the typed number would overwrite cell 500 with the boxes of 2300.
TEST_F(BrainEditorTest, DownAfterTypingANumberStoresIntoTheShownCell) {
  PutWord(2300, "shown");
  PutWord(500, "five hundred");
  Open(2300);
  Type(246, "edited");
  Type(nne::kCellNumber, "500");
  Press(nne::kDown);
  EXPECT_EQ(Word(2300), "edited");
  EXPECT_EQ(Word(500), "five hundred");
  EXPECT_EQ(Box(nne::kCellNumber), " 499");
  EXPECT_EQ(Status(), "moving down...");
  // UP on the last cell neither moves nor stores; DOWN stops at cell 2.
  PutWord(kLast, "last");
  ai.bd.BrainEditorCell = kLast;
  ShowCell(ai);
  Type(246, "not stored");
  Press(nne::kUp);
  EXPECT_EQ(Box(nne::kCellNumber), " 2400");
  EXPECT_EQ(Word(kLast), "last");
  Type(nne::kCellNumber, "2");
  Press(nne::kDown);
  EXPECT_EQ(Box(nne::kCellNumber), " 2");
}

TEST_F(BrainEditorTest, GoToCellStaysWithinTheDatabase) {
  PutWord(2100, "target");
  PutWord(2300, "shown");
  PutWord(kLast, "last");
  Open(2300);
  // A number past the end, zero and text that is no number all lead to the last cell, 2400. A
  // fraction is rounded first, so 2099.6 goes to 2100.
  const std::pair<const char*, const char*> cases[] = {
      {"2100", " 2100"}, {"9999", " 2400"}, {"0", " 2400"}, {"abc", " 2400"}, {" 2099.6", " 2100"}};
  for (auto [typed, shown] : cases) {
    Type(nne::kGoToNumber, typed);
    Press(nne::kGoToCell);
    EXPECT_EQ(Box(nne::kCellNumber), shown) << typed;
  }
  EXPECT_EQ(Status(), "going to cell...");
  EXPECT_EQ(Word(2300), "shown");
}

TEST_F(BrainEditorTest, UpdateStoresTheBoxesAndTheTrainingText) {
  // The cell names a training file of another name: the saved text goes to
  // its own file, which it names from then on.
  ASSERT_TRUE(common::WriteFileBytes(t.Path("weights/other.nnt"), "000000001:000000001\r\n"));
  PutWord(2300, "shown");
  buf().WeightsFile = "other.nnt";
  ASSERT_TRUE(WriteCell(ai, 2300));
  Open(2300);
  // The training box is filled from the file the cell names, here other.nnt, before UPDATE
  // switches the cell to 2300.nnt.
  EXPECT_EQ(Box(nne::kTrainingText), "000000001:000000001\r\n");
  Type(246, "updated");
  ui().SetText(w, nne::kTrainingText, "110000000:001100000\r\n");
  Press(nne::kUpdate);
  EXPECT_EQ(Word(2300), "updated");
  EXPECT_EQ(Get(2300).WeightsFile, "2300.nnt");
  std::string bytes;
  ASSERT_TRUE(common::ReadFileBytes(t.Path("weights/2300.nnt"), bytes));
  EXPECT_EQ(bytes, "110000000:001100000\r\n");
  EXPECT_EQ(Box(nne::kTrainingText), "110000000:001100000\r\n");
  EXPECT_EQ(Status(), "updating Brain cell data...");
}

TEST_F(BrainEditorTest, LabelsAndBoxesShowTheirHelpAndField9HasARequester) {
  Open();
  // Field k has its label at id 260 + k and its box at 240 + k, so 261 and 241 both belong to
  // field 1 and must give the same help.
  const std::pair<int, const char*> cases[] = {
      {261, "mode, 0 & 1=normal"}, {241, "mode, 0 & 1=normal"}, {262, "operation, 1=run file, 2=copy file To 10, 4="},
      {242, "3=activate cell"},    {243, "order, 2=use f7, 3=use f8"}, {264, "type, 2=Noun"},
      {247, "field 7, WSB"},       {268, "field 8, to output if order=3"}};
  for (auto [id, help] : cases) {
    Press(id);
    EXPECT_TRUE(common::Contains(Status(), help)) << id << ": " << Status();
  }
  // This box has no help of its own; pressing it must clear the text left by the press before it.
  Press(nne::kField10);
  EXPECT_EQ(Status(), "");
  // The answers are used up in order, one for each press. The second is empty, and it empties the
  // box instead of keeping the earlier path.
  ui().fileAnswers = {"/home/me/song.mp3", ""};
  Press(nne::kField9Requester);
  EXPECT_EQ(Box(249), "/home/me/song.mp3");
  EXPECT_EQ(ui().fileRequests.back().title, "Find File");
  Press(nne::kField9Requester);
  EXPECT_EQ(Box(249), "");
}

TEST_F(BrainEditorTest, ACellPastTheEndShowsAndStoresAsAnEmptyCell) {
  // The last cell is given a hidden text and a word so that anything left in the shared record
  // would be seen in the new cell. Cell 2405 must start from an empty record, and storing it moves
  // the end of the database, in cell 1 and in BDLastEntry, from 2400 to 2405.
  buf() = CellRecord{};
  buf().WeightsMiscVar03 = "hidden";
  buf().Translation6 = "previous";
  ASSERT_TRUE(WriteCell(ai, kLast));
  Open(kLast);
  ai.bd.BrainEditorCell = kLast + 5;
  ShowCell(ai);
  EXPECT_EQ(Box(246), "");
  EXPECT_EQ(Box(nne::kCellNumber), " 2405");
  Type(246, "new");
  StoreCell(ai);
  const CellRecord c = Get(kLast + 5);
  EXPECT_EQ(c.Translation6, "new");
  EXPECT_EQ(c.WeightsMiscVar03, "");
  EXPECT_EQ(c.WeightsFile, "2405.nnt");
  EXPECT_EQ(ai.bd.BDLastEntry, kLast + 5);
  EXPECT_EQ(Get(1).Node01ToCell, kLast + 5);
}

TEST_F(BrainEditorTest, AddMakesAWordCellWithItsClassTagsFromAnEmptyRecord) {
  // ADD also has to update cell 1, so that record gets a spare text and an old cell number here.
  // If the new cell were built on top of it, both would turn up in the checks below.
  buf() = CellRecord{};
  buf().Node01ToCell = kLast;
  buf().WeightsMiscVar03 = "header spare";
  buf().OldCellNumber = 9;
  ASSERT_TRUE(WriteCell(ai, 1));
  PutWord(2300, "shown");
  Open(2300);
  Type(246, "changed");
  // The tags depend on the type typed into field 4: type 4 gets two of them, type 80 just the
  // first. The two presses append cells 2401 and 2402.
  const std::pair<std::int32_t, const char*> cases[] = {{4, "<f:1><dd:>"}, {80, "<f:1>"}};
  std::int32_t n = kLast;
  for (auto [type, tags] : cases) {
    ++n;
    Type(nne::kWord, "walking");
    Type(244, std::to_string(type));
    Press(nne::kAdd);
    const CellRecord c = Get(n);
    EXPECT_EQ(c.Translation6, "walking") << type;
    EXPECT_EQ(c.Translation5, "") << type;
    EXPECT_EQ(c.WeightsMiscVar02, tags) << type;
    EXPECT_EQ(c.WeightsFile, std::to_string(n) + ".nnt");
    EXPECT_EQ(c.WeightsMiscVar03, "") << type;
    EXPECT_EQ(c.OldCellNumber, 0) << type;
    EXPECT_EQ(Get(1).Node01ToCell, n);
    EXPECT_EQ(ai.bd.BDLastEntry, n);
    EXPECT_EQ(Box(nne::kCellNumber), " " + std::to_string(n));
  }
  // The edit typed into box 246 before the first ADD is not stored: unlike DOWN and FIND, ADD
  // leaves the shown cell's record as it was.
  EXPECT_EQ(Word(2300), "shown");
  EXPECT_EQ(Word(kLast + 1), "walking");
}

// ADD takes every box the editor shows into the new cell: the shown cell's
// description and fields come along, edited or not, and the shown cell keeps
// its own. CLEAR CELL first gives a cell of the word alone.
TEST_F(BrainEditorTest, AddCopiesWhatTheEditorShowsUnlessClearedFirst) {
  EditCell(2300, [](CellRecord& c) {
    c.Translation6 = "zebra";
    c.Translation10 = "zebra is a striped animal";
    c.Translation12 = "kept";
  });
  Open(2300);
  // Box 252 is field 12. The edit is not saved before ADD, so it must reach the new cell 2401 and
  // stay out of 2300.
  Type(252, "edited");
  Type(nne::kWord, "horse");
  Press(nne::kAdd);
  const CellRecord added = Get(kLast + 1);
  EXPECT_EQ(added.Translation6, "horse");
  EXPECT_EQ(added.Translation10, "zebra is a striped animal");
  EXPECT_EQ(added.Translation12, "edited");
  EXPECT_EQ(Get(2300).Translation12, "kept");

  Press(nne::kClearCell);
  Type(nne::kWord, "pony");
  Press(nne::kAdd);
  const CellRecord clean = Get(kLast + 2);
  EXPECT_EQ(clean.Translation6, "pony");
  EXPECT_EQ(clean.Translation10, "");
  EXPECT_EQ(clean.Translation12, "");
}

TEST_F(BrainEditorTest, FindWalksThroughTheMatchesOfTheChosenField) {
  auto put = [&](std::int32_t n, const char* keyword, const char* tags) {
    buf() = CellRecord{};
    buf().Translation5 = keyword;
    buf().WeightsMiscVar04 = tags;
    buf().Translation1 = 3;
    ASSERT_TRUE(WriteCell(ai, n));
  };
  put(2100, "alarm", "<sayprint><once>");
  put(2200, "time", "<once>");
  PutWord(2300, "shown");
  Open(2300);
  Type(246, "edited");
  // Keywords are compared in lower case, so "Alarm" finds "alarm". The typed 500 has no part in
  // the search or the store: FIND saves the edit into the shown cell 2300 before it shows the
  // match.
  Type(nne::kWord, "Alarm");
  ui().SetText(w, nne::kFindField, "keyword");
  Type(nne::kCellNumber, "500");
  Press(nne::kFind);
  EXPECT_EQ(Box(nne::kCellNumber), " 2100");
  EXPECT_EQ(Status(), "Alarm, found");
  EXPECT_EQ(Word(2300), "edited");

  // A new text or field does not restart the walk. The last match was 2100, so the search goes on
  // from 2101 and stops at 2200, although 2100 holds this tag too. The next press starts at 2201,
  // finds nothing and sets the position back to 2, so that the one after it begins at cell 3.
  Type(nne::kWord, "<once>");
  ui().SetText(w, nne::kFindField, "tags");
  Press(nne::kFind);
  EXPECT_EQ(Box(nne::kCellNumber), " 2200");
  Press(nne::kFind);
  EXPECT_EQ(Status(), "passed end of file");
  EXPECT_EQ(ai.editor.FindPosition, 2);
  // An empty text is contained nowhere; a number is compared unrounded.
  Type(nne::kWord, "");
  Press(nne::kFind);
  EXPECT_EQ(Status(), "passed end of file");
  ui().SetText(w, nne::kFindField, "mode");
  // Both cells written by put have mode 3. Rounding 2.5 would give 3 and a false match.
  Type(nne::kWord, "2.5");
  Press(nne::kFind);
  EXPECT_EQ(Status(), "passed end of file");
  Type(nne::kWord, "3");
  Press(nne::kFind);
  EXPECT_EQ(Box(nne::kCellNumber), " 2100");
}

TEST_F(BrainEditorTest, AChosenTagIsAppendedByTimerThree) {
  ai.shell.AiName = "Vesk";
  ai.shell.AiWinMaxWidth = 630;
  OpenAiWin(ai);
  Open();
  ui().SetText(w, nne::kTags, "<sayprint>");
  // Opening the list saves the text of the box, because choosing an item replaces it. The choice
  // only marks the append as pending; the timer then joins the saved text and the chosen tag and
  // clears the mark.
  ASSERT_TRUE(ui().SendNotify(w, nne::kTags, plat::Notify::DropDown));
  EXPECT_EQ(ai.editor.TagAppendText, "<sayprint>");
  ASSERT_TRUE(ui().SelectItem(w, nne::kTags, ItemIndex(nne::kTags, "<once>")));
  EXPECT_EQ(ai.editor.TagAppendMode, 1);
  ui().AdvanceTime(50);
  EXPECT_EQ(Box(nne::kTags), "<sayprint><once>");
  EXPECT_EQ(ai.editor.TagAppendMode, 0);
}

TEST_F(BrainEditorTest, TrainingPairsComeFromTheCodeBoxes) {
  Open();
  ui().SetText(w, nne::kTrainingText, "");
  // With nothing typed, both codes come out as nine zeros. The second press adds a line below the
  // first and does not replace it.
  Press(nne::kInOutToTrain);
  Type(nne::kInputCode, "111000111");
  Press(nne::kInOutToTrain);
  EXPECT_EQ(Box(nne::kTrainingText), "000000000:000000000\r\n111000111:000000000\r\n");
}

TEST_F(BrainEditorTest, StopEndsTheTrainingAndTheWeightsGoIntoTheTrainedCell) {
  t.mem.random.Seed(7);
  PutWord(2300, "trained");
  PutWord(2299, "neighbour");
  Open(2300);
  // Pairs that contradict each other: no network scores them all.
  ui().SetText(w, nne::kTrainingText, "100000000:111111111\r\n100000000:000000000");
  auto click = [](int id) {
    plat::Event e;
    e.id = id;
    return e;
  };
  // While the training runs, the user moves down a cell and presses STOP.
  ui().Post(w, click(nne::kDown));
  ui().Post(w, click(nne::kTrain));
  Press(nne::kTrain);
  EXPECT_EQ(Box(nne::kTrain), "TRAIN");
  EXPECT_EQ(ai.cells.NNEscape, 1);
  EXPECT_EQ(ai.cells.NNScore.Generations, 1);
  const CellRecord trained = Get(2300);
  EXPECT_EQ(trained.WeightsFile, "2300.nnt");
  EXPECT_EQ(Get(2299).Weights, CellRecord{}.Weights);
  EXPECT_NE(trained.Weights, CellRecord{}.Weights);
  std::vector<std::string> lines;
  ASSERT_TRUE(common::ReadLines(t.Path("weights/2300.nnt"), lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"100000000:111111111", "100000000:000000000"}));
}

// TRAIN makes the cell's training file with a first pair when its pairs
// could not be saved; that file is a training file like any other: made
// whole through the file system's seam, and never while a sort's moves of
// the training files are pending. When it can't be made, the user is told
// and nothing is trained.
TEST_F(BrainEditorTest, ATrainingFileThatCantBeMadeIsSaidAndNothingTrained) {
  ai.log.DebugMode = 2;
  PutWord(2300, "trained");
  const std::string file = t.Path("weights/2300.nnt");
  const std::string journal = t.Path("data/SBMoves.txt");
  // Each pass has one cause of failure. In the first the journal's presence alone must hold back
  // the write and no file call fails; in the second there is no journal and only the rename onto
  // 2300.nnt gives EIO.
  for (const bool pending : {true, false}) {
    const char* what = pending ? "a sort's moves pending" : "a failed rename";
    if (pending) {
      ASSERT_TRUE(common::WriteFileBytes(journal, "not a journal"));
    }
    t.mem.files.FailWhen([pending](plat::FileCall call, const std::string& path) {
      return !pending && call == plat::FileCall::Rename && path.find("2300.nnt") != std::string::npos ? EIO : 0;
    });
    t.mem.ui.messageBoxes.clear();
    Open(2300);
    ui().SetText(w, nne::kTrainingText, "100000000:111111111");
    Press(nne::kTrain);
    // The fault and the journal are removed before the checks so that the second pass does not
    // inherit them.
    t.mem.files.FailWhen(nullptr);
    std::remove(journal.c_str());
    EXPECT_FALSE(common::FileExists(file)) << what;
    bool told = false;
    for (const plat::MessageBoxCall& box : t.mem.ui.messageBoxes) told = told || box.text == "Unable to open or create training data";
    // The message may arrive as a box or as a line in the debug log, and either one counts as
    // telling the user.
    EXPECT_TRUE(told || testkit::CountEndingWith(t.mem.debug.lines, "Unable to open or create training data") > 0) << what;
    EXPECT_EQ(Get(2300).Weights, CellRecord{}.Weights) << what << ": nothing trained";
    EXPECT_EQ(Box(nne::kTrain), "TRAIN") << what;
  }
}

TEST_F(BrainEditorTest, HoverShowsTheWordOfTheLinkedCellAndLeavesTheBufferAlone) {
  PutWord(2345, "hello");
  buf() = CellRecord{};
  buf().Node03ToCell = 2345;
  ASSERT_TRUE(WriteCell(ai, 2300));
  Open(2300);
  // An unsaved change is put into the shared record. The hover has to look up cell 2345 for its
  // word, and it must leave this change in place.
  buf().Translation6 = "in the middle of a change";
  ui().Mouse(w, plat::EventKind::MouseMove, 400, 75 + 10);
  EXPECT_EQ(Status(), "cell: 2345, word: hello");
  EXPECT_EQ(buf().Translation6, "in the middle of a change");
  // The status is emptied so that the three moves below can show that they write nothing.
  ui().SetText(w, nne::kStatus, "");
  // Row k starts at 25k and its cell box at x 370. Height 99 is below the box of row 3 and above
  // row 4 at 100, x 360 is left of the boxes, and height 55 is in row 2, whose cell number is 0.
  ui().Mouse(w, plat::EventKind::MouseMove, 400, 75 + 24);  // between rows
  ui().Mouse(w, plat::EventKind::MouseMove, 360, 85);       // left of the band
  ui().Mouse(w, plat::EventKind::MouseMove, 400, 50 + 5);   // row 2 links nowhere
  EXPECT_EQ(Status(), "");
}

TEST_F(BrainEditorTest, ControlEventsAreDroppedWhileACellIsActivated) {
  PutWord(2300, "shown");
  Open(2300);
  ai.cells.ActivationBusy = 1;
  Type(nne::kCellNumber, "500");
  Press(nne::kDown);
  // Had DOWN been handled, the box would show " 499".
  EXPECT_EQ(Box(nne::kCellNumber), "500");
  ai.cells.ActivationBusy = 0;
  // Closing marks the editor as not shown but keeps the window. The request takes effect when the
  // messages are pumped.
  ui().RequestClose(w);
  ui().PumpMessages();
  EXPECT_EQ(ai.editor.EditorShown, 0);
  EXPECT_TRUE(ui().WindowExists(w));
}

}  // namespace
