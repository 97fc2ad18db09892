// The keyword words of cells, the Brain Database and the neural engine.
#include <functional>
#include <string>
#include <vector>

#include "braindb/settings_file.h"
#include "keywords/keywords.h"
#include "keywords/test_keywords.h"
#include "log/main_window_ids.h"

namespace {

using CellWords = KeywordsTest;
using Fill = std::function<void(CellRecord&)>;

// The five cells show how the field is compared. "NA" goes like "na", so case doesn't count, while
// "nnactivatecell" stays although it contains "na", so the whole field has to match. The empty
// field of 2004 is left empty.
TEST_F(CellWords, ClearnaEmptiesOnlyAKeywordThatReadsNa) {
  const std::pair<std::int32_t, const char*> cells[] = {
      {2001, "na"}, {2002, "NA"}, {2003, "nnactivatecell"}, {2004, ""}, {2005, "finddouble"}};
  // The init capture copies the keyword into the lambda, because a structured binding could not be
  // captured by name before C++20.
  for (auto [n, keyword] : cells) EditCell(n, [keyword = keyword](CellRecord& c) { c.Translation5 = keyword; });
  Run("clearna");
  EXPECT_EQ(Cell(2001).Translation5.Str(), "");
  EXPECT_EQ(Cell(2002).Translation5.Str(), "");
  EXPECT_EQ(Cell(2003).Translation5.Str(), "nnactivatecell");
  EXPECT_EQ(Cell(2004).Translation5.Str(), "");
  EXPECT_EQ(Cell(2005).Translation5.Str(), "finddouble");
}

// Field 11 carries the wanted last cell. 250 is taken as it is, 200 is not, and 90000 ends at
// kLastCell, the last record these tests use.
TEST_F(CellWords, LastcellnumberIsHeldToTheRecordsOfTheFile) {
  const std::pair<const char*, std::int32_t> cases[] = {{"200", kLastCell}, {"250", 250}, {"90000", kLastCell}};
  for (auto [value, last] : cases) {
    // Each case starts from kLastCell, so for "200" and "90000" the check can't tell a value that
    // was ignored from one that was replaced by kLastCell. It only holds that neither gets
    // through.
    ai.bd.BDLastEntry = kLastCell;
    Run("lastcellnumber", [value = value](CellRecord& c) { c.Translation11 = value; });
    EXPECT_EQ(ai.bd.BDLastEntry, last) << value;
  }
}

TEST_F(CellWords, NnactivatecellActivatesField11OrTheKeywordCell) {
  // The traces aren't cleared between the runs, so this list grows: one entry after the first run,
  // two after the second, and still two after a run that activates nothing.
  const auto activated = [this] { return TracesOf("Keyword...nnactivatecell NNActivateCell...ProcessCellNumber:"); };
  Run("nnactivatecell");
  // With field 11 empty the word activates the cell it stands in, 2050. The leading space belongs
  // to the number as it is logged.
  EXPECT_EQ(activated(), std::vector<std::string>{" 2050"});
  EXPECT_EQ(ai.gen.NNEAnswerPending, 1);
  Run("nnactivatecell", [](CellRecord& c) { c.Translation11 = "2060"; });
  EXPECT_EQ(activated().back(), " 2060");
  // The first run left this flag at 1. It is put back to 0 so that the last check proves that the
  // refused cell 1 doesn't raise it again.
  ai.gen.NNEAnswerPending = 0;
  Run("nnactivatecell", [](CellRecord& c) { c.Translation11 = "1"; });
  EXPECT_EQ(activated().size(), 2u);
  EXPECT_EQ(ai.gen.NNEAnswerPending, 0);
}

// Fields 9 and 10 give the ends of the range and field 7 the code. Cells on both sides of each
// range are read back too, so a write that goes too far shows as well as one that is missing.
TEST_F(CellWords, NnesetinputsSetsARangeWithinTheDatabase) {
  struct Case {
    const char* from;
    const char* to;
    std::int32_t first, last;  // the cells that get the code
  };
  // A first of 0 with a last of -1 stands for "no cell is set", since no n is both at least 0 and
  // at most -1. That is expected for the range 1 to 5 and for 2020 to 2020, whose ends are equal.
  // The range 2098 to 2200 is cut at the last record.
  const Case cases[] = {{"2010", "2012", 2010, 2012}, {"1", "5", 0, -1}, {"2020", "2020", 0, -1},
                        {"2098", "2200", 2098, kLastCell}};
  int round = 0;
  for (const Case& c : cases) {
    // The code changes from round to round: round 1 gives "000000001", round 2 "000000000", round
    // 3 "000000001" again. Both differ from the "111111111" the cells are filled with, so a cell
    // that was set can't be mistaken for an untouched one.
    const std::string code = "00000000" + std::to_string(++round % 2);
    // The cells are refilled in every round, otherwise the codes set by an earlier case would
    // still be there and fail the next one.
    for (std::int32_t n : {2, 3, 5, 2010, 2011, 2012, 2020, 2098, kLastCell})
      EditCell(n, [](CellRecord& r) { r.InputCode = "111111111"; });
    Run("nnesetinputs", [&](CellRecord& r) {
      r.Translation9 = c.from;
      r.Translation10 = c.to;
      r.Translation7 = code;
    });
    for (std::int32_t n : {2, 3, 5, 2010, 2011, 2012, 2020, 2098, kLastCell}) {
      const bool set = n >= c.first && n <= c.last;
      EXPECT_EQ(Cell(n).InputCode.Str(), set ? code : "111111111") << c.from << " " << n;
    }
  }
  // A write beyond the last record would have made the file longer. The case that asks for cells
  // up to 2200 is the one that could do it.
  EXPECT_EQ(ai.bd.BrainDatabaseFile.RecordCount(), kLastCell);
}

// Field 10 names the cell the code comes from and field 9 the cell that receives it. The text in
// the editor is expected to change because the cell being edited, 2011, is the receiving one.
TEST_F(CellWords, NnchangecellinputCopiesACodeAndShowsItInTheEditor) {
  plat::WindowDesc desc;
  desc.caption = "Brain editor";
  // The editor is a bare window with the one control the test reads back, the edit field 201.
  desc.controls.push_back({plat::ControlKind::Edit, 201, "", 0, 0, 80, 20, plat::kStyleNone});
  ai.editor.NNEDialog = ui().CreateWindow(desc, [](plat::WindowId, const plat::Event&) { return 0; });
  ai.bd.BrainEditorCell = 2011;
  EditCell(2010, [](CellRecord& c) { c.InputCode = "101010101"; });
  Run("nnchangecellinput", [](CellRecord& c) {
    c.Translation10 = "2010";
    c.Translation9 = "2011";
  });
  EXPECT_EQ(Cell(2011).InputCode.Str(), "101010101");
  EXPECT_EQ(ui().Text(ai.editor.NNEDialog, 201), "101010101");
}

// The trigger in field 7 isn't part of the input, so nothing is learned and the reply stays in the
// output box. The trigger is still stored in STSkipWord, and CreateAReply still holds the word
// itself.
TEST_F(CellWords, DtlearnNeedsItsTriggerInTheInput) {
  ai.engine.AiInput = "something else";
  ui().SetText(ai.shell.AiWin, aiwin::kOutputBox, "the reply");
  Run("dtlearn", [](CellRecord& c) { c.Translation7 = "wrong answer"; });
  EXPECT_EQ(ai.engine.STSkipWord, "wrong answer");
  EXPECT_EQ(Box(aiwin::kOutputBox), "the reply");
  EXPECT_EQ(ai.kw.CreateAReply, "dtlearn");
}

// With the trigger "wrong answer" taken off, "more words" is left. It replaces the text of the
// output box, and its two words are found in cells 2020 and 2021, which gives the count of 2.
TEST_F(CellWords, DtlearnTakesTheRestOfTheInputAsTheCorrection) {
  PutWord(2020, "more", 2);
  PutWord(2021, "words", 2);
  ai.engine.AiInput = "wrong answer more words";
  ai.engine.PreviousOutputProcess = "DT";
  ai.gen.DTInputCode = "100000000";  // a DT reply came before
  // Text is put into the input box first, so that finding it empty afterwards shows that the word
  // cleared it.
  Type("typed");
  Run("dtlearn", [](CellRecord& c) { c.Translation7 = "wrong answer"; });
  EXPECT_EQ(Box(aiwin::kOutputBox), "more words");
  EXPECT_EQ(Box(aiwin::kInputBox), "");
  EXPECT_EQ(ai.engine.InputCellList.Count, 2);
  EXPECT_TRUE(common::FileExists(t.Path("TempDT.txt")));
}

// The first input of a session: no DT reply has left a code, so the pairs of
// the cell DT learning would fall back on stay as they are.
TEST_F(CellWords, DtlearnAsTheFirstInputLeavesTheTrainingFileByteForByte) {
  PutWord(2020, "more", 2);
  // The whole file is compared as bytes, line ends included, so rewriting the same pairs in
  // another form would fail as well.
  const std::string pairs = "000000000:000000000\r\n110000000:001000000\r\n101000000:000000011\r\n";
  ASSERT_TRUE(common::WriteFileBytes(t.Path("weights/1508.nnt"), pairs));
  ai.engine.AiInput = "dtlearn more";
  // Here the trigger stands in field 6 and is the word itself, so "more" is what would have been
  // learned had there been a code.
  Run("dtlearn", [](CellRecord& c) { c.Translation6 = "dtlearn"; });
  std::string after;
  ASSERT_TRUE(common::ReadFileBytes(t.Path("weights/1508.nnt"), after));
  EXPECT_EQ(after, pairs);
  EXPECT_FALSE(common::FileExists(t.Path("TempDT.txt")));
  EXPECT_TRUE(WasLogged("DT:         no DT reply to learn from, nothing was learned"));
}

// PreviousOutputProcess decides where the correction goes. After "BD" it replaces field 11 of the
// cell behind the last output line. After "ST" it goes to the cell in STPreviousCell, and the old
// answer is kept in field 8.
TEST_F(CellWords, DtlearnCorrectsTheLastBDAndSTAnswers) {
  EditCell(2030, [](CellRecord& c) {
    c.Translation4 = 32;
    c.Translation11 = "Hello there is the sentence code for greetings";
  });
  ai.engine.AiInput = "dtlearn hi to you";
  ai.engine.PreviousOutputProcess = "BD";
  // The test sets no cell number for this case. The last output line and field 11 of cell 2030
  // share only their opening, "hello there", and differ in case and in all that follows.
  ai.engine.PreviousOutputLine = "hello there, how are you";
  Run("dtlearn", [](CellRecord& c) { c.Translation6 = "dtlearn"; });
  EXPECT_EQ(Cell(2030).Translation11.Str(), "hi to you");

  // Field 8 of this cell is still empty, which leaves room for the old answer. The first
  // correction fills it, and that is why the one after it changes nothing.
  EditCell(2040, [](CellRecord& c) { c.Translation11 = "old answer"; });
  ai.engine.AiInput = "dtlearn new answer";
  ai.engine.PreviousOutputProcess = "ST";
  ai.engine.STPreviousCell = 2040;
  Run("dtlearn", [](CellRecord& c) { c.Translation6 = "dtlearn"; });
  EXPECT_EQ(Cell(2040).Translation11.Str(), "new answer");
  EXPECT_EQ(Cell(2040).Translation8.Str(), "old answer");
  // A cell whose field 8 is taken keeps its answer.
  ai.engine.AiInput = "dtlearn third answer";
  Run("dtlearn", [](CellRecord& c) { c.Translation6 = "dtlearn"; });
  EXPECT_EQ(Cell(2040).Translation11.Str(), "new answer");
}

// Field 10 holds the weights for the one answer. Afterwards three places must show the old weights
// again: the sliders in memory, the settings file and field 11 of the keyword cell.
TEST_F(CellWords, FunctionrqAnswersUnderOtherWeightsAndPutsTheSlidersBack) {
  for (int s = 11; s <= 38; ++s) ai.shell.RQSlider[s] = 1;
  ai.shell.RQSlider[17] = 4;
  ASSERT_TRUE(SettingsFileOpen(ai, true));
  SettingsFileClose(ai);
  std::string weights = "rq:" + std::string(28, '0');
  // The digits follow the three characters of "rq:" and start with slider 11, so slider 17 is at
  // index 3 + 17 - 11 = 9. The weights for the answer are thus 9 for slider 17 and 0 for the other
  // 27.
  weights[3 + 17 - 11] = '9';
  ai.engine.AiInput = "functionrq test";
  Run("functionrq", [&](CellRecord& c) { c.Translation10 = weights; });
  EXPECT_EQ(ai.kw.CreateAReply, "functionrq");
  for (int s = 11; s <= 38; ++s) EXPECT_EQ(ai.shell.RQSlider[s], s == 17 ? 4 : 1) << s;
  ASSERT_TRUE(SettingsFileOpen(ai, false));
  // Entry 107 is read from the file again to see that slider 17 was saved with its old value 4 and
  // not with the 9 used for the answer.
  SettingsGet(ai, 107);
  SettingsFileClose(ai);
  EXPECT_EQ(ai.bd.DaRevidazoRecord.value, 4);
  // Six ones for sliders 11 to 16, the 4 of slider 17 and 21 ones for sliders 18 to 38 make up the
  // 28 digits.
  EXPECT_EQ(Cell(kCell).Translation11.Str(), "rq:" + std::string(6, '1') + "4" + std::string(21, '1'));
}

// Field 1 is the mode. Mode 0 takes the bad word with code "B", modes 1, 2 and 3 take fields 6, 7
// and 11, and mode 6 takes RASNewWord, these four with code "#". Modes 4 and 5 keep the word and
// code that are already waiting.
TEST_F(CellWords, AutolearnPicksTheWordByItsMode) {
  struct Case {
    std::int32_t mode;
    const char* word;
    const char* code;
  };
  ai.engine.UDPBadWord = "zork";
  ai.gen.RASNewWord = "raskey";
  const Case cases[] = {{0, "zork", "B"},        {1, "six", "#"},         {2, "seven", "#"}, {3, "eleven", "#"},
                        {4, "waiting", "A"},     {5, "waiting", "A"},     {6, "raskey", "#"}};
  for (const Case& c : cases) {
    // The waiting word is set anew for each case because the other modes overwrite it, and modes 4
    // and 5 are checked by finding it unchanged.
    ai.gen.NewTFWord = "waiting";
    ai.gen.NewTFWordCode = "A";
    Run("autolearn", [&c](CellRecord& r) {
      r.Translation1 = c.mode;
      r.Translation6 = "six";
      r.Translation7 = "seven";
      r.Translation11 = "eleven";
    });
    EXPECT_EQ(ai.gen.NewTFWord, c.word) << c.mode;
    EXPECT_EQ(ai.gen.NewTFWordCode, c.code) << c.mode;
    EXPECT_EQ(ai.kw.CreateAReply, "autolearn");
  }
}

// The word only remembers its own cell and the two answers to wait for. Fields 10 and 11 stay
// empty here, and arming the question works without them.
TEST_F(CellWords, If8or9do10or11ArmsTheQuestion) {
  Run("if8or9do10or11", [](CellRecord& c) {
    c.Translation8 = "yes";
    c.Translation9 = "no";
  });
  EXPECT_EQ(ai.kw.IfQuestionCell, kCell);
  EXPECT_EQ(ai.kw.IfAnswer8, "yes");
  EXPECT_EQ(ai.kw.IfAnswer9, "no");
  EXPECT_TRUE(WasLogged("EI2:        2050, yes, no"));
}

// The off word runs right after its on word has been seen to give 1, so its 0 can't be just the
// value the switch started with.
TEST_F(CellWords, TheSwitchesAndTheirWords) {
  struct Case {
    const char* on;
    const char* off;
    std::function<std::uint8_t(Mind&)> value;
  };
  const Case cases[] = {
      {"nneeventon", "nneeventoff", [](Mind& m) { return m.cells.NNEEventsOn; }},
      {"nneontimeron", "nneontimeroff", [](Mind& m) { return m.kw.NNEOnTimer; }},
      {"nneonloopon", "nneonloopoff", [](Mind& m) { return m.kw.NNEOnTimerLoop; }},
      {"aoutnneon", "aoutnneoff", [](Mind& m) { return m.senses.AnalogueOutSwitch; }},
      {"doutnneon", "doutnneoff", [](Mind& m) { return m.senses.DigitalOutSwitch; }},
      {"sixplearnon", "sixplearnoff", [](Mind& m) { return m.gen.SixPLearnOn; }},
  };
  for (const Case& c : cases) {
    Run(c.on);
    EXPECT_EQ(c.value(ai), 1) << c.on;
    Run(c.off);
    EXPECT_EQ(c.value(ai), 0) << c.off;
  }
}

TEST_F(CellWords, SmallWordsSetTheirValues) {
  // Field 7 is read as a binary number: "000000101" is 4 + 1 = 5.
  Run("f7tobase10", [](CellRecord& c) { c.Translation7 = "000000101"; });
  EXPECT_EQ(ai.engine.MiscInt, 5);
  Run("nnchangetocodein7", [](CellRecord& c) { c.Translation7 = "110000000"; });
  EXPECT_EQ(ai.cells.NNCodeInput, "110000000");
  ai.cells.TagOnce = " 942 ";
  Run("cleartagonce");
  EXPECT_EQ(ai.cells.TagOnce, "");
  // This word only writes its line to the log, so the line is all there is to check.
  Run("changetfentry");
  EXPECT_TRUE(WasLogged("KEY:        changetfentry DISABLED since DoD015a..."));
}

// The export holds "before" and the database then gets "changed". The import must bring "before"
// back, and "changed" may survive only in a copy of the database.
TEST_F(CellWords, ImportfromcsvImportsOnceAndKeepsTheOldDatabase) {
  PutWord(2005, "before", 2);
  Run("exportbraintocsv");
  ASSERT_TRUE(common::FileExists(t.Path("TFToCSV.csv")));
  PutWord(2005, "changed", 2);
  Run("importfromcsv");
  EXPECT_EQ(Word(2005), "before");
  bool backedUp = false;
  // The test doesn't rely on the name of the copy. It searches each file in the data folder that
  // has BrainDatabase in its name, apart from the live database and the .bak files.
  for (const auto& entry : std::filesystem::directory_iterator(t.Path("data"))) {
    const std::string name = entry.path().filename().string();
    if (name.find("BrainDatabase") == std::string::npos || name == "BrainDatabase.dat" || name.ends_with(".bak"))
      continue;
    std::string bytes;
    ASSERT_TRUE(common::ReadFileBytes(entry.path().string(), bytes));
    // One file with the text is enough, and a later one without it doesn't undo the finding.
    backedUp = backedUp || bytes.find("changed") != std::string::npos;
  }
  EXPECT_TRUE(backedUp);
}

}  // namespace
