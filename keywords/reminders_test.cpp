// Reminders, alarms, the date cell and the small input tools.
#include <clocale>
#include <string>
#include <vector>

#include "keywords/keywords.h"
#include "keywords/test_keywords.h"
#include "log/log.h"

namespace {

// Fixture for tools that the tests call directly; the arguments that a keyword run would fill from
// the cell are therefore set by hand.
class Reminders : public KeywordsTest {
 protected:
  void Args(const std::string& f7, const std::string& f8, const std::string& f9, const std::string& f10) {
    ai.kw.KeywordCell = kCell;
    ai.kw.KeywordF7 = f7;
    ai.kw.KeywordF8 = f8;
    ai.kw.SendToCreateAReply02 = f9;
    ai.kw.KeywordF10 = f10;
  }
  std::vector<std::string> Lines(const std::string& name) { return FileLines(t.Path(name)); }
};

// Runs AlarmSet on one cell with several inputs and checks the stored time, the tag text and the
// copy of the input.
TEST_F(Reminders, AlarmSetTakesTheTimeAndTheWords) {
  struct Case {
    std::string input, time, tags;
  };
  for (const Case& c : {
           // Tokens are wake, me, at, 7, 30, please: 7 becomes the hour and is padded to 07, 30
           // the minute, and the words before the time are dropped.
           Case{"wake me at 7:30 please", "07:30", "<words-ifa:please>then"},
           Case{"alarm at 6:45", "06:45", "<words-ifa:alarm>then"},
           Case{"at 7:00 now", "07:00", "<words-ifa:now>then"},
           Case{"at 7:0 now", "", ""},
           Case{"between 7:30 and 8:45 tea", "07:45", "<words-ifa:and tea>then"},
           Case{"no time here", "", ""},
       }) {
    // Each round starts with an old time and tag, so the cases that expect empty fields show that
    // AlarmSet cleared them and did not merely leave them alone.
    Keyword("alarmset", [](CellRecord& r) {
      r.Translation7 = "05:00";
      r.Translation11 = "then";
      r.WeightsMiscVar04 = "<old>";
    });
    ai.kw.KeywordCell = kCell;
    ai.engine.AiInput = c.input;
    AlarmSet(ai);
    EXPECT_EQ(Cell(kCell).Translation7, c.time) << c.input;
    EXPECT_EQ(Cell(kCell).WeightsMiscVar04, c.tags) << c.input;
    // Field 12 is written just when a complete time was found, so the other cases leave it out.
    if (!c.time.empty()) {
      EXPECT_EQ(Cell(kCell).Translation12, c.input);
    }
  }
  // The alarm list names the cell.
  EXPECT_EQ(Cell(940).Node01ToCell, kCell);
}

TEST_F(Reminders, TheDateCell) {
  // Day and month names come out in English whatever locale the machine uses.
  std::setlocale(LC_TIME, "C");
  // Single-digit parts show the zero padding, and a day that differs from the month shows the
  // order: 5 March gives 05-03.
  t.mem.clock.SetNow({2024, 3, 5, 9, 7, 5});
  // Stale values tell the fields apart: 1 and 5 must be reset, while 3 must keep its 42.
  EditCell(804, [](CellRecord& c) {
    c.Translation1 = 7;
    c.Translation3 = 42;
    c.Translation5 = "old";
  });
  WriteDateCell(ai);
  const CellRecord& c = Cell(804);
  EXPECT_EQ(c.InputCode, "000001111");  // 15
  EXPECT_EQ(c.Translation1, 0);
  EXPECT_EQ(c.Translation2, 0);
  EXPECT_EQ(c.Translation3, 42);
  EXPECT_EQ(c.Translation4, 2);
  EXPECT_EQ(c.Translation5, "");
  EXPECT_EQ(c.Translation6, "date");
  EXPECT_EQ(c.Translation7, "09:07:05");
  EXPECT_EQ(c.Translation8, "05-03-2024");
  EXPECT_EQ(c.Translation9, ai.StartFolder + "05-03-2024.html");
  EXPECT_EQ(c.Translation10, "tuesday");
  EXPECT_EQ(c.Translation11, "05-03");
  EXPECT_EQ(c.Translation12, "march");
}

// A to-do file: record 1 with the count, then reminders.
std::string ToDoFile(std::int32_t count, const std::vector<std::pair<std::string, std::string>>& reminders) {
  std::string bytes(1036 * (reminders.size() + 1), '\0');
  for (int i = 0; i < 4; ++i) bytes[264 + i] = static_cast<char>((count >> (8 * i)) & 255);
  for (size_t r = 0; r < reminders.size(); ++r) {
    // Replacing as many bytes as the text has keeps the record length, and the NULs already there
    // end the text. The text must fit its field.
    bytes.replace(1036 * (r + 1) + 268, reminders[r].first.size(), reminders[r].first);
    bytes.replace(1036 * (r + 1) + 778, reminders[r].second.size(), reminders[r].second);
  }
  return bytes;
}

// The count of 3 hides the fourth reminder: its "Day" would make it due, but its record is never
// read.
TEST_F(Reminders, ToDoListsTheDueNotes) {
  ASSERT_TRUE(common::WriteFileBytes(
      t.Path("data/todo.dat"),
      ToDoFile(3, {{"every DAY", "feed the cat"}, {"weekly", "Call Mum"}, {"once", "pay bills"}, {"Day", "not read"}})));
  Keyword("todoreminder", [](CellRecord& c) { c.Translation4 = 68; });
  buf().Translation4 = 68;
  ai.shell.RQSlider[17] = 4;
  struct Case {
    std::string look;
    std::vector<std::string> notes;
  };
  // "call" finds "Call Mum" because the note is lower-cased before the comparison; "Call" finds
  // nothing there. "every DAY" is due in each case through its repeat text.
  for (const Case& c : {Case{"call", {"feed the cat", "Call Mum"}}, Case{"Call", {"feed the cat"}},
                        Case{"", {"feed the cat"}}}) {
    Args(c.look, "remember", "data/todo.dat", "reminders");
    // Cleared each round, otherwise the result of the round before could satisfy the checks.
    ai.engine.ToPrint.clear();
    ai.shell.PutInInput.clear();
    ToDoReminder(ai);
    EXPECT_EQ(Lines("readout/ToDoTemp.txt"), c.notes) << c.look;
    EXPECT_EQ(ai.engine.ToPrint, "remember");
    EXPECT_EQ(ai.engine.ReplyQuality, 4);
    EXPECT_EQ(ai.shell.PutInInput, "reminders");
    EXPECT_TRUE(WasLogged("TODO:       number of daily reminders found:" + common::NumText(int(c.notes.size()))));
  }

  // A count past the end of the file reads what is there, once.
  ASSERT_TRUE(common::WriteFileBytes(t.Path("data/todo.dat"),
                                     ToDoFile(1000, {{"day", "a"}, {"day", "b"}, {"day", "c"}})));
  // The loop ends when record 5 cannot be read, long before the stated 1000. The arguments are
  // still those of the last case above.
  ToDoReminder(ai);
  EXPECT_EQ(Lines("readout/ToDoTemp.txt"), (std::vector<std::string>{"a", "b", "c"}));

  // A missing file: an empty output file and the line.
  Args("", "", "data/none.dat", "");
  // The three notes of the previous run must be gone, although no to-do file is opened.
  ToDoReminder(ai);
  EXPECT_TRUE(common::FileExists(t.Path("readout/ToDoTemp.txt")));
  EXPECT_EQ(Lines("readout/ToDoTemp.txt"), std::vector<std::string>{});
  EXPECT_TRUE(WasLogged("TODO:       Unable to find file: " + t.Path("data/none.dat")));
  EXPECT_EQ(ai.log.LogText[3], "TODO:       Unable to find file: " + t.Path("data/none.dat"));
}

// Follows one question through its states: open, left open by input that does not match, closed by
// an answer, then asked again.
TEST_F(Reminders, TheTwoWayQuestion) {
  EditCell(2070, [](CellRecord& c) {
    c.Translation6 = "tea or coffee";
    c.Translation10 = "tea it is";
    c.Translation11 = "coffee it is";
    // Fields 2 and 4 both hold 68, so one answer is queued twice and fills both input slots.
    c.Translation2 = 68;
    c.Translation4 = 68;
  });
  ai.shell.RQSlider[16] = 6;
  // An accepted answer sets IfQuestionCell to 0, so the question has to be set up again before the
  // next one.
  auto ask = [&] {
    ai.kw.IfQuestionCell = 2070;
    ai.kw.IfAnswer8 = "tea";
    ai.kw.IfAnswer9 = "coffee";
  };
  // Empties the output and both input slots first, so that what it returns comes from this input
  // alone.
  auto answer = [&](const std::string& input) {
    ai.engine.AiInput = input;
    ai.engine.ToPrint.clear();
    ai.shell.PutInInput.clear();
    ai.shell.PutInInputTwo.clear();
    FetcherResult(ai);
    return ai.engine.ToPrint;
  };
  ask();
  EXPECT_EQ(answer("tea or coffee"), "");  // the question's own word
  EXPECT_EQ(answer("Coffee"), "");         // exact case
  // Neither refused input closed the question.
  EXPECT_EQ(ai.kw.IfQuestionCell, 2070);
  EXPECT_EQ(answer("coffee"), "coffee it is");
  EXPECT_EQ(ai.engine.ReplyQuality, 6);
  EXPECT_EQ(ai.shell.PutInInput, "coffee it is");  // queued twice: field 4 and field 2
  EXPECT_EQ(ai.shell.PutInInputTwo, "coffee it is");
  EXPECT_TRUE(WasLogged("EI2: RQ: 6, coffee it is"));
  EXPECT_EQ(ai.kw.IfQuestionCell, 0);
  // With the question closed, a word that would have been an answer prints nothing.
  EXPECT_EQ(answer("tea"), "");
  ask();
  EXPECT_EQ(answer("tea"), "tea it is");
}

// Modes 0 and 2 put the words in ToPrint, modes 1 and 3 in SwopVar.
TEST_F(Reminders, InputFilterPicksWords) {
  DissectForStage("one two three four");
  struct Case {
    int mode, from, more;
    std::string sep, toPrint, swop;
  };
  // The third number counts further words: from 2 with 1 more gives words 2 and 3. From 3 with 5
  // more stops at word 4, the last one.
  for (const Case& c : {Case{0, 2, 1, "", "two three ", ""}, Case{2, 2, 1, "+", "two+three+", ""},
                        Case{0, 3, 0, "", "three", ""}, Case{1, 3, 5, "", "", "three four "},
                        Case{3, 2, 1, "", "", "two three "}}) {
    Keyword("inputfilter", [&](CellRecord& r) {
      r.Translation1 = c.mode;
      r.Translation2 = c.from;
      r.Translation3 = c.more;
      r.Translation11 = c.sep;
    });
    ai.kw.KeywordCell = kCell;
    // The direct call skips the keyword run, so the cell is copied into the buffer by hand.
    buf() = Cell(kCell);
    ai.engine.ToPrint.clear();
    ai.cells.SwopVar.clear();
    // Without this, the activation trace of a mode 2 round would still be found in the mode 0
    // round after it.
    ClearTraces();
    InputFilter(ai);
    EXPECT_EQ(ai.engine.ToPrint, c.toPrint) << c.mode << c.from << c.more;
    EXPECT_EQ(ai.cells.SwopVar, c.swop) << c.mode << c.from << c.more;
    // Modes above 1 activate the cell.
    EXPECT_EQ(testkit::AnyHolds(t.TracesOf(""), "InputFilter NNActivateCell"), c.mode > 1) << c.mode;
  }
}

// The number of the last copy lives in field 7 of the cell, so the name of the next copy depends
// on what the run before stored there.
TEST_F(Reminders, FileCopyNewNameNumbersTheCopies) {
  ASSERT_TRUE(common::WriteLines(t.Path("text/notes.txt"), {"note"}));
  ASSERT_TRUE(common::WriteLines(t.Path("text/readme"), {"read me"}));
  ASSERT_TRUE(common::MakeFolder(t.Path("copies")));
  Keyword("filecopynewname", [](CellRecord& r) { r.Translation7 = ""; });
  for (int n = 1; n <= 3; ++n) {
    ai.kw.KeywordCell = kCell;
    ai.kw.SendToCreateAReply02 = "text/notes.txt";
    // Hands the stored number back as the argument, which makes the three rounds produce 1.txt,
    // 2.txt and 3.txt.
    ai.kw.KeywordF7 = Cell(kCell).Translation7;
    ai.kw.KeywordF11 = "copies/";
    FileCopyNewName(ai);
    EXPECT_EQ(Cell(kCell).Translation7, std::to_string(n));
    EXPECT_EQ(FileLines(t.Path("copies/" + std::to_string(n) + ".txt")), (std::vector<std::string>{"note"}));
  }
  // No full stop in the name (one in a folder's does not count): the number alone.
  ASSERT_TRUE(common::MakeFolder(t.Path("v1.2")));
  ASSERT_TRUE(common::WriteLines(t.Path("v1.2/readme"), {"read me"}));
  ai.kw.SendToCreateAReply02 = "v1.2/readme";
  // With no earlier number the count starts at 1 again, and with no target folder the copy lands
  // in the start folder.
  ai.kw.KeywordF7 = "";
  ai.kw.KeywordF11 = "";
  FileCopyNewName(ai);
  EXPECT_EQ(FileLines(t.Path("1")), (std::vector<std::string>{"read me"}));
}

// The word in CreateAReply decides whether DumpSTM just writes the memory out or also empties it.
TEST_F(Reminders, PrintAndDumpTheShortTermMemory) {
  // With a size of 4, slots 2 to 4 are written; slots 1 and 5 are filled to show that they stay
  // out of the file.
  ai.engine.STMSize = 4;
  for (int i = 1; i <= 5; ++i) ai.engine.STMInputs[i] = "in" + std::to_string(i);
  for (int i = 1; i <= 9; ++i) ai.engine.PreviousAnswers[i] = "out" + std::to_string(i);
  ai.kw.CreateAReply = "printstm";
  DumpSTM(ai);
  EXPECT_EQ(FileLines(t.Path("DumpSTM.txt")), (std::vector<std::string>{"in2", "in3", "in4"}));
  // Printing leaves the memory as it was, so the dump below finds the same inputs.
  EXPECT_EQ(ai.engine.STMInputs[3], "in3");

  ai.kw.CreateAReply = "dumpstm";
  DumpSTM(ai);
  std::vector<std::string> dumped{"in2", "in3", "in4", "**** PREVIOUS OUTPUTS ****"};
  for (int i = 1; i <= 9; ++i) dumped.push_back("out" + std::to_string(i));
  // The inputs appear once, so the second run replaced the file and did not add to it.
  EXPECT_EQ(FileLines(t.Path("DumpSTM.txt")), dumped);
  for (int i = 2; i <= 4; ++i) EXPECT_EQ(ai.engine.STMInputs[i], "");
  // Slot 5 lies beyond the size and keeps its text.
  EXPECT_EQ(ai.engine.STMInputs[5], "in5");
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(ai.engine.PreviousAnswers[i], "");
}

}  // namespace
