// A keyword typed into the running program: the real mindcore on the first
// settings as shipped (with the scroll lines in the daily log) and a brain
// whose word cell carries the keyword ("showversion", "filewriteinput").
#include <string>
#include <vector>

#include "engine/test_real_program.h"

namespace {


class KeywordInTheProgram : public RealProgramTest {
 protected:
  void SetUp() override {
    RealProgramTest::SetUp();
    ShippedSettingsWithScrollLog();
  }

  void VersionBrain() {
    WriteBrain(kWordCell, {{kWordCell, [](CellRecord& c) {
                              c.Translation6 = "version";
                              c.Translation5 = "showversion";
                            }}});
  }
};

TEST_F(KeywordInTheProgram, TheKeywordOfATypedWordAnswers) {
  VersionBrain();
  Start("version");
  EXPECT_TRUE(WaitFor([&] { return LoggedWith("K:   RQ:", "keyword: showversion, output: ReV021or"); }));
  EXPECT_TRUE(WaitFor([&] { return LoggedWith("output:", "ReV021or"); }));
}

void NoteWord(CellRecord& c) {
  c.Translation6 = "note";
  c.Translation5 = "filewriteinput";
  c.Translation9 = "notes.txt";
  c.Translation10 = "!";
}

TEST_F(KeywordInTheProgram, TheInputIsWrittenToTheFileOfItsWord) {
  WriteBrain(kWordCell, {{kWordCell, NoteWord}});
  Start("note to self");
  // The first input is queued: the queue hands it to the input box behind a
  // blank, which the input filter of the shipped settings trims. The line
  // holds the input as the engine took it.
  const std::string notes = folder.Path("notes.txt");
  EXPECT_TRUE(WaitFor([&] { return FileLines(notes) == std::vector<std::string>{"note to self !"}; }))
      << ::testing::PrintToString(FileLines(notes));
  EXPECT_TRUE(Logged("IN:         note to self"));
}

// The exit word after a keyword input ends the program without running the
// keyword again: one note. The start-up cell 814 queues "exitai" behind the
// command line's input.
TEST_F(KeywordInTheProgram, TheExitWordAfterANoteLeavesOneNote) {
  WriteBrain(kWordCell, {{kWordCell, NoteWord}, {814, [](CellRecord& c) { c.Translation8 = "exitai"; }}});
  Start("note to self");
  EXPECT_EQ(WaitForExit(), 0);
  EXPECT_EQ(FileLines(folder.Path("notes.txt")), std::vector<std::string>{"note to self !"});
  EXPECT_TRUE(Logged("IN:         exitai"));
}

}  // namespace
