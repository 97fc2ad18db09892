// The translation passes of the BD stage: sentence-code cells, the
// processing modes, the staging of keyword cells and the system operations
// of command cells.
#include <filesystem>

#include "engine/engine.h"
#include "engine/test_engine.h"
#include "mind/mind.h"

namespace {

// Runs the translation walk over a small brain and checks what it leaves in the engine: the
// answer, its quality, the staged keyword, the match ring and the counters. Each test writes its
// cells first, from 2001 up and so inside the walk's range of 800 to the last cell, then passes a
// sentence to Translate, or to ProcessInput where later stages matter. The walk is repeated for
// each input word, so many expected counts follow from the number of words. CommandCells adds a
// system command word and checks program starts, file operations and board outputs through the
// test platform's records.
class Translation : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The walk gives its answers this quality, so the expected numbers derive from it: 5 for a
    // plain answer, 5 + 1 = 6 after a detail look-up.
    ai.shell.RQSlider[14] = 5;
  }

  // The BD stage's walk on a freshly dissected input.
  std::string Translate(const std::string& input) {
    // This also zeroes the reply quality, without which TFsub01 would not let a sentence-code cell
    // answer.
    DissectForStage(input);
    // Cleared after the dissection, so that WasLogged and TracesOf see only lines of this walk,
    // even when a test translates several times.
    ClearTraces();
    TransInputUsingTF(ai);
    return en.ToPrint;
  }

  // A word cell with a mode (field 1), an operation (field 2) and field 7.
  void PutTranslation(std::int32_t n, const std::string& word, std::int32_t mode, const std::string& f7,
                      std::int32_t type = 0) {
    EditCell(n, [&](CellRecord& c) {
      c.Translation6 = word;
      c.Translation1 = mode;
      c.Translation4 = type;
      c.Translation7 = f7;
    });
  }

  // The base part of the fixture is constructed before this member, so the reference binds to an
  // existing engine.
  Engine& en = ai.engine;
};

TEST_F(Translation, SentenceCodeCellAnswersWithItsField8InTheBrainStage) {
  PutWord(2001, "hello");
  PutWord(2002, "there");
  EditCell(2003, [](CellRecord& c) {
    // Two plain words give the code "##", one character per word, so this cell matches the
    // sentence and not a word.
    c.Translation6 = "##";
    c.Translation8 = "Hi to you";
    c.Translation5 = "SayHi";
  });
  en.AiInput = en.ToPrint = "hello there";
  ProcessInput(ai, "Timer1");
  EXPECT_EQ(en.OutPutFiltre[2], "Hi to you");
  EXPECT_EQ(en.OutPutRQ[2], 5);
  EXPECT_TRUE(WasLogged("BD:  RQ: 5  Hi to you"));
  // Met once per input word: staged for the keyword stage, which runs it,
  // and recorded each time.
  EXPECT_EQ(TracesOf("keywords...CreateAReply: "), std::vector<std::string>{"sayhi, cell: 2003"});
  EXPECT_EQ(en.KeywordSourceCell, 2003);
  // Two words mean two walks, and each one meets cell 2003. The first sets the quality to 5, so
  // the second skips the answer but still counts and records the match.
  EXPECT_EQ(en.SCMatchCells.Count, 2);
  EXPECT_EQ(en.SCMatchCells.Entry[2], 2003);
  EXPECT_EQ(ai.shell.ProcessCounters[9], 2);
}

TEST_F(Translation, RQTagOfTheSentenceCodeCellSetsTheQuality) {
  PutWord(2001, "hello");
  EditCell(2003, [](CellRecord& c) {
    c.Translation6 = "#";
    c.Translation8 = "Hi";
    // TFsub01 copies this field into TFFoundFields when the code matches. The walk alone would
    // leave the slider's 5, so the 8 expected below can only come from the tag.
    c.WeightsMiscVar04 = "<rq:8>";
  });
  en.AiInput = en.ToPrint = "hello";
  ProcessInput(ai, "Timer1");
  EXPECT_EQ(en.OutPutRQ[2], 8);
  EXPECT_TRUE(WasLogged("BD:  RQ: 8  Hi"));
}

TEST_F(Translation, EarlierQualityKeepsTheSentenceCodeAnswerOut) {
  PutWord(2001, "hello");
  EditCell(2003, [](CellRecord& c) {
    c.Translation6 = "#";
    c.Translation8 = "Hi";
  });
  en.AiInput = en.ToPrint = "hello";
  // The steps are written out because Translate would reset the quality to 0 and undo the 2 set
  // below.
  DisectInput(ai);
  en.ToPrint.clear();
  en.ReplyQuality = 2;
  TransInputUsingTF(ai);
  EXPECT_EQ(en.ToPrint, "");
  // Only the answer is held back by the earlier quality; the match still goes into the ring.
  EXPECT_EQ(en.SCMatchCells.Count, 1);
}

TEST_F(Translation, ModeFiveTranslatesTheWordsAfterTheSwitchingWord) {
  PutTranslation(2001, "say", 5, "SAY");
  PutTranslation(2002, "cat", 0, "gato");
  PutTranslation(2003, "dog", 0, "perro");
  // The first "cat" comes before the switch and adds nothing. "say" sets mode 5 and clears its own
  // " SAY ". Then " gato " and " perro " are appended, each with a blank on both sides, hence two
  // blanks between them.
  EXPECT_EQ(Translate("cat say cat dog"), " gato  perro ");
  EXPECT_EQ(en.ReplyQuality, 5);
  EXPECT_EQ(en.ProcessMode, 5);
}

TEST_F(Translation, ModeSixLooksTheWordsUpInTheDetail) {
  EditCell(2005, [](CellRecord& c) {
    c.Translation6 = "feline";
    c.Translation12 = "cat kitty";
  });
  en.ProcessMode = 6;
  // "cat" is found in the detail of cell 2005 and becomes "feline". "dog" is found nowhere, so it
  // stays as typed and joins after one blank.
  EXPECT_EQ(Translate("cat dog"), "feline dog");
  EXPECT_EQ(en.ReplyQuality, 6);
  // A word already in the answer is not repeated; its blank is.
  en.ProcessMode = 6;
  // Both words lead to "feline". The separating blank is added before the check for a repeat, so
  // it remains at the end.
  EXPECT_EQ(Translate("kitty cat"), "feline ");
}

TEST_F(Translation, ModeSevenFromACellStopsTheWalkAndEndsTheStages) {
  PutTranslation(2001, "echo", 7, "ECHO");
  PutTranslation(2002, "cat", 0, "gato");
  // Mode 7 switches off all steps of the walk, so "cat" never gets its "gato". The " ECHO "
  // survives because only a cell of mode 5 clears the answer.
  EXPECT_EQ(Translate("echo cat"), " ECHO ");
  EXPECT_EQ(en.ProcessMode, 7);
  EXPECT_EQ(en.ReplyQuality, 5);
}

TEST_F(Translation, FirstKeywordCellMetFillsTheKeywordArguments) {
  EditCell(2001, [](CellRecord& c) {
    c.Translation6 = "open";
    c.Translation5 = "FileRead";
    c.Translation9 = "text\\a.txt";
  });
  EditCell(2002, [](CellRecord& c) {
    c.Translation6 = "close";
    c.Translation5 = "Beep";
  });
  EditCell(2003, [](CellRecord& c) {
    c.Translation6 = "none";
    c.Translation5 = "NA";
  });
  // Input order decides, not cell order: "none" is passed over for its NA, "close" stages cell
  // 2002, and "open" finds the place taken although its cell 2001 is lower.
  Translate("none close open");
  EXPECT_EQ(ai.kw.CreateAReply, "beep");
  EXPECT_EQ(ai.kw.KeywordCell, 2002);
  EXPECT_EQ(en.KeywordSourceCell, 2002);
  EXPECT_EQ(ai.shell.ProcessCounters[17], 2);  // both keyword cells are counted
}

TEST_F(Translation, NounAndVerbCellsFillTheirSlotsAndOperationThreeIsKept) {
  EditCell(2001, [](CellRecord& c) {
    c.Translation6 = "dog";
    c.Translation4 = 2;
    c.Translation11 = "animal";
  });
  EditCell(2002, [](CellRecord& c) {
    c.Translation6 = "runs";
    c.Translation4 = 4;
    c.Translation2 = 3;
  });
  Translate("dog runs");
  EXPECT_EQ(en.NounWords[0], "dog");
  // The cell number is kept as text with a leading blank, as Num writes it.
  EXPECT_EQ(en.NounWords[1], " 2001");
  EXPECT_EQ(en.NounWords[2], "animal");
  EXPECT_EQ(en.VerbWords[0], "runs");
  EXPECT_EQ(en.VerbWords[1], " 2002");
  EXPECT_EQ(en.Field2ThreeCell, 2002);
}

TEST_F(Translation, FifthSentenceCodeMatchGoesToRingPositionOne) {
  for (int i = 0; i < 5; ++i) PutWord(2001 + i, "w" + std::to_string(i));
  EditCell(2010, [](CellRecord& c) { c.Translation6 = "#####"; });
  Translate("w0 w1 w2 w3 w4");
  // The position runs 1, 2, 3, 4 and then returns to 1, one step for each of the five words.
  EXPECT_EQ(en.SCMatchCells.Count, 1);
  EXPECT_EQ(en.SCMatchCells.Entry[1], 2010);
}

TEST_F(Translation, PatternCellIsRecordedOnceForItsWord) {
  PutWord(2001, "my");
  PutWord(2002, "name");
  PutWord(2003, "is");
  EditCell(2004, [](CellRecord& c) {
    c.Translation6 = "##";
    c.Translation4 = 60;
  });
  // The code is "###", which contains "##" without being equal to it, so only the pattern branch
  // acts. PattenString remembers the pattern after the first word, and the walks for the other two
  // record nothing.
  Translate("my name is");
  EXPECT_EQ(en.PattenString, "##");
  EXPECT_EQ(en.SCMatchCells.Count, 1);
  EXPECT_EQ(en.SCMatchCells.Entry[1], 2004);
}

// ---- Command cells --------------------------------------------------------------

class CommandCells : public Translation {
 protected:
  void SetUp() override {
    Translation::SetUp();
    PutWord(2001, "run", 33);  // a system command word: "D"
    EditCell(2002, [](CellRecord& c) {
      c.Translation6 = "editor";
      c.Translation2 = 1;
      c.Translation9 = "tools\\editor";
      c.Translation10 = "-n \"two words\"";
      c.Translation8 = "Starting the editor";
    });
  }
  std::vector<plat::StartCall>& starts() { return t.mem.launcher.starts; }
};

TEST_F(CommandCells, ProgramStartAfterASystemWordIsMadeByThePlatform) {
  EXPECT_EQ(Translate("run editor"), "Starting the editor");
  ASSERT_EQ(starts().size(), 1u);
  // Backslashes of the cell become slashes before the start, while the log line below keeps the
  // cell's own spelling.
  EXPECT_EQ(starts()[0].file, "tools/editor");
  EXPECT_EQ(starts()[0].arguments, (std::vector<std::string>{"-n", "two words"}));
  EXPECT_EQ(starts()[0].folder, ai.StartFolder);
  EXPECT_TRUE(WasLogged("BD:  RQ: 20 system commad SYS on: tools\\editor"));
  EXPECT_EQ(ai.kw.RASHold, 1);
  EXPECT_EQ(ai.gen.CheckWordsOn, 1);
}

TEST_F(CommandCells, NoStartWithoutTheSystemWordFirst) {
  // SecondPassTF looks only at the first character of the sentence code, and here "D" comes
  // second.
  Translate("editor run");
  EXPECT_TRUE(starts().empty());
}

TEST_F(CommandCells, FirewallRefusesTheStart) {
  ai.shell.Firewall = 1;
  Translate("run editor");
  EXPECT_TRUE(starts().empty());
  EXPECT_TRUE(WasLogged("BD: SYS:  system commands deactivated FIREWALL... "));
}

TEST_F(CommandCells, FailedStartIsLogged) {
  t.mem.launcher.result = false;
  Translate("run editor");
  EXPECT_TRUE(WasLogged("BD: SYS:    program start FAIL... tools\\editor"));
}

TEST_F(CommandCells, SentenceCodeCellStartsItsProgramWhateverTheFirstWord) {
  PutWord(2003, "go");
  EditCell(2004, [](CellRecord& c) {
    c.Translation6 = "#";
    c.Translation2 = 1;
    c.Translation9 = "player";
    c.Translation8 = "Playing";
  });
  // FirstPassTF handles this cell through the sentence code, so no command word is needed. One
  // input word means one walk and therefore one start.
  EXPECT_EQ(Translate("go"), "Playing");
  ASSERT_EQ(starts().size(), 1u);
  EXPECT_EQ(starts()[0].file, "player");
  // Under the Firewall it still answers, and starts nothing.
  ai.shell.Firewall = 1;
  EXPECT_EQ(Translate("go"), "Playing");
  // Still the one start from before: FirstPassTF sets the answer even when the Firewall skips the
  // program.
  EXPECT_EQ(starts().size(), 1u);
}

TEST_F(CommandCells, CopyKeepsAnExistingTargetUnlessTheCellIsOfType35) {
  common::WriteFileBytes(t.folder.Path("text/a.txt"), "new");
  common::WriteFileBytes(t.folder.Path("text/b.txt"), "old");
  // Type 0 has to come first: it must leave "old" in place, whereas type 35 overwrites the target
  // and would spoil the other check.
  for (const std::int32_t type : {0, 35}) {
    EditCell(2002, [type](CellRecord& c) {
      c.Translation6 = "copy";
      c.Translation2 = 2;
      c.Translation4 = type;
      c.Translation9 = "text\\a.txt";
      c.Translation10 = "text\\b.txt";
    });
    Translate("run copy");
    std::string target;
    common::ReadFileBytes(t.folder.Path("text/b.txt"), target);
    EXPECT_EQ(target, type == 35 ? "new" : "old") << type;
    EXPECT_TRUE(WasLogged(type == 35 ? "BD: SYS:    file copy SUCCESS... " : "BD: SYS:    file copy FAIL...    "))
        << type;
  }
}

TEST_F(CommandCells, MoveAndDelete) {
  common::WriteFileBytes(t.folder.Path("text/a.txt"), "x");
  EditCell(2002, [](CellRecord& c) {
    c.Translation6 = "move";
    c.Translation2 = 5;
    c.Translation9 = "text\\a.txt";
    c.Translation10 = "text\\c.txt";
  });
  // A move is a copy followed by deleting the source, which happens only if the copy succeeded.
  // The target does not exist yet, so type 35 is not needed.
  Translate("run move");
  EXPECT_TRUE(WasLogged("BD: SYS:  file move SUCCESS... "));
  EXPECT_FALSE(common::FileExists(t.folder.Path("text/a.txt")));
  EXPECT_TRUE(common::FileExists(t.folder.Path("text/c.txt")));

  EditCell(2002, [](CellRecord& c) {
    c.Translation6 = "remove";
    c.Translation2 = 4;
    // Deletes the file that the move above has just produced, so the two halves depend on their
    // order.
    c.Translation9 = "text\\c.txt";
  });
  Translate("run remove");
  EXPECT_FALSE(common::FileExists(t.folder.Path("text/c.txt")));
  EXPECT_EQ(en.ReplyQuality, 3);
}

TEST_F(CommandCells, BoardOperationsDriveTheDigitalOutputs) {
  plat::SimulatedBoard& board = t.mem.board;
  EditCell(2002, [](CellRecord& c) {
    c.Translation6 = "lamp";
    c.Translation2 = 13;
    c.Translation5 = "cleardigital5to7";
  });
  Translate("run lamp");
  EXPECT_TRUE(board.DigitalOutput(3));
  // The keyword without "immediatley" clears nothing during the walk; it only leaves 2 as the
  // request for channels 5 to 7.
  EXPECT_EQ(ai.senses.DigitalClearLater, 2);

  // Switched on by hand to give the immediate clearing of 5 to 7 something to clear. Channel 3
  // lies outside that range and goes off through operation 23.
  board.SetDigitalChannel(6);
  EditCell(2002, [](CellRecord& c) {
    c.Translation6 = "lamp";
    c.Translation2 = 23;
    c.Translation5 = "cleardigital5to7immediatley";
  });
  Translate("run lamp");
  EXPECT_FALSE(board.DigitalOutput(3));
  EXPECT_FALSE(board.DigitalOutput(6));
  EXPECT_EQ(ai.senses.DigitalClearLater, 0);

  // Under the Firewall the board is left alone.
  ai.shell.Firewall = 1;
  // Drops the calls of the two earlier runs, so an empty list proves that this run made none.
  board.ClearCalls();
  Translate("run lamp");
  EXPECT_TRUE(board.Calls().empty());
}

}  // namespace
