// The keyword words of files and text, run by the keyword stage on a cell's
// keyword field: the small operations on the reply, the writes of the
// input, the reply and whole cells to files (and their failures), the file
// tests and searches, the file feed, and the file tools the words hand over
// to.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "engine/internal.h"
#include "keywords/keywords.h"
#include "keywords/test_keywords.h"
#include "toolbelt/toolbelt.h"

namespace {

using Fill = std::function<void(CellRecord&)>;

// Runs the words of files and text through the keyword stage and checks what they leave behind:
// the reply in ToPrint, log lines, event counters, SwopVar, and files in the test's folder. Stage
// fills the keyword cell and runs the stage on it; Tagged reaches the same words through the
// activation of that cell and its tags. State stays between runs within one test, so a test that
// runs several words clears the reply, the traces, the counters or the one-write flag itself
// wherever an earlier run would blur the result.
class FileWords : public KeywordsTest {
 protected:
  // The keyword stage running the keyword field of cell kCell.
  void Stage(const std::string& word, const Fill& fill = {}) {
    Keyword(word, fill);
    RunStage();
  }
  // The same on the keyword cell as it stands (a child whose files are
  // capped can't write the cell).
  void RunStage() {
    ai.engine.KeywordSourceCell = kCell;
    DoTFCellKeyword(ai);
  }

  // The keyword run by the keyword tags of the activated cell, after a tag
  // that makes the activation's text "abc".
  void Tagged(const std::string& word, const Fill& fill = {}) {
    // The tags are set after the caller's fill, so a fill can't replace them. Their order matters:
    // the first tag puts "abc" in place as the earlier text, then the second runs the keyword on
    // it.
    Keyword(word, [&](CellRecord& c) {
      if (fill) fill(c);
      c.WeightsMiscVar04 = "<words-ifa:abc><keyword-ifa>";
    });
    ToPrint().clear();
    NNActivateCell(ai, kCell, "test");
  }

  // Returns the full path of the file written. A failed write is reported here but doesn't stop
  // the test, so later checks on the file then fail as well.
  std::string WriteFile(const std::string& name, const std::vector<std::string>& lines) {
    EXPECT_TRUE(common::WriteLines(t.Path(name), lines));
    return t.Path(name);
  }

  std::vector<std::string> Lines(const std::string& name) { return FileLines(t.Path(name)); }

  // The numbers match the constants of the words: 66 a write done, 67 a write failed, 71 and 72
  // "fileexist" found or missed in mode 1, 73 and 74 the same in the other modes.
  std::int32_t Counter(int n) { return ai.shell.ProcessCounters[n]; }
  std::string& SwopVar() { return ai.cells.SwopVar; }
};

// ---- Operations on the reply -------------------------------------------------------

TEST_F(FileWords, SumWorksOnSwopVarAndTheReplyByField1) {
  // `swop` is the left operand and `toPrint` the right one, which matters for modes 2, 4 and 7.
  // Number results begin with a space, negative ones too (" -7"), because NumText writes them that
  // way.
  struct Case {
    std::int32_t mode;
    const char* swop;
    const char* toPrint;
    const char* result;
    const char* swopAfter;
  };
  // Division drops the remainder, so 10 / 3 gives 3. Modes 9 and 10 work on bits: 12 is 1100 and
  // 10 is 1010, giving 1000 (8) and 1110 (14). Mode 11 writes 100 as nine binary digits (64 + 32 +
  // 4) and returns before SwopVar is cleared; the other modes empty it, even one with no
  // operation.
  const Case cases[] = {
      {1, "10", "3", " 13", ""},
      {2, "10", "3", " 7", ""},
      {2, "3", "10", " -7", ""},
      {3, "10", "3", " 30", ""},
      {4, "10", "3", " 3", ""},
      {4, "-10", "3", " 0", ""},  // only when both are above 0
      {4, "10", "0", " 0", ""},   // b = 0
      {7, "10", "3", " 1", ""},
      {7, "3", "3", " 0", ""},
      {8, "3", "3", " 1", ""},
      {8, "3", "4", " 0", ""},
      {9, "12", "10", " 8", ""},
      {10, "12", "10", " 14", ""},
      {11, "100", "x", "001100100", "100"},  // the code of a; SwopVar stays
      {12, "000000101", "x", " 5", ""},
      {5, "10", "3", " 0", ""},    // no such operation
      {1, "2.6", "abc", " 3", ""},  // a fraction rounds, no number is 0
  };
  for (const Case& c : cases) {
    SwopVar() = c.swop;
    ToPrint() = c.toPrint;
    Stage("sum", [&](CellRecord& r) { r.Translation1 = c.mode; });
    EXPECT_EQ(ToPrint(), c.result) << c.mode << " " << c.swop << " " << c.toPrint;
    EXPECT_EQ(SwopVar(), c.swopAfter) << c.mode;
  }
}

TEST_F(FileWords, MinutesAddGivesTheTimeOfDayLater) {
  // Ten minutes before midnight, so both valid cases run past the end of the day: 23:50 plus 30
  // minutes is 00:20. The text has no day in it, so the roll-over shows only in the hour.
  t.mem.clock.SetNow({2026, 12, 15, 23, 50, 0});
  struct Case {
    const char* toPrint;
    const char* result;
    const char* line;
  };
  const Case cases[] = {
      {"30", "00 20", "K:          MinutesAdd new time: 00 20"},
      {"15", "00 05", "K:          MinutesAdd new time: 00 05"},
      {"0", "0", "K:          MinutesAdd ToPrint needs to be higher than 0"},
      {"abc", "abc", "K:          MinutesAdd ToPrint needs to be higher than 0"},
  };
  for (const Case& c : cases) {
    ClearTraces();
    ToPrint() = c.toPrint;
    Stage("minutesadd");
    EXPECT_EQ(ToPrint(), c.result) << c.toPrint;
    EXPECT_TRUE(WasLogged(c.line)) << c.toPrint;
    // The word keeps the present time in LogEventText while it works, and must empty it on the
    // refused path as well as after a sum.
    EXPECT_EQ(ai.log.LogEventText, "") << c.toPrint;
  }
}

// RC4 combines the text with a key stream by exclusive or, so the same key applied again undoes
// it. The word therefore serves for both directions, and the second run here deciphers the first.
TEST_F(FileWords, EncriptTwiceWithOneKeyGivesThePlainTextBack) {
  ToPrint() = "meet me at noon";
  Stage("encript", [](CellRecord& c) { c.Translation7 = "secret"; });
  EXPECT_NE(ToPrint(), "meet me at noon");
  EXPECT_FALSE(ToPrint().empty());
  EXPECT_TRUE(WasLogged("K:   ENC:   Encript OK"));
  Stage("encript", [](CellRecord& c) { c.Translation7 = "secret"; });
  EXPECT_EQ(ToPrint(), "meet me at noon");
}

// A text whose cipher holds a zero byte can't come back: no reply at all,
// rather than a text no one can decipher.
TEST_F(FileWords, EncriptOfACipherWithAZeroByteGivesNoReply) {
  const std::string key = "k2";
  // The cipher of a character is zero where the character is the key stream's
  // first byte.
  const char streamByte = static_cast<char>(::RC4("A", key.c_str())[0] ^ 'A');
  // A zero here would end the plain text at its first character, and the word would be handed an
  // empty text instead of the case wanted.
  ASSERT_NE(streamByte, '\0');
  // A character combined with an equal key stream byte gives zero, so the cipher starts with the
  // byte that ends a C string. Deciphering then sees none of the text, the comparison with the
  // plain text fails on all five tries, and the reply is cleared.
  ToPrint() = std::string(1, streamByte) + "ok";
  Stage("encript", [&](CellRecord& c) { c.Translation7 = key; });
  EXPECT_EQ(ToPrint(), "");
  // The 6 is the five tries plus 1, as the word writes it; the cipher isn't run a sixth time.
  EXPECT_TRUE(WasLogged("K:   ENC:   Encript error count: 6"));
}

TEST_F(FileWords, ThroughTheKeywordTagsSomeWordsReplaceTheEarlierText) {
  WriteFile("here.txt", {"x"});
  struct Case {
    const char* word;
    Fill fill;
    const char* toPrint;
  };
  // "reverse" and "sum" work on the earlier "abc" and their result takes its place; as a number
  // "abc" counts as 0, so the sum is 2 + 0. "fileexist" sets a text of its own, and the earlier
  // one ends up behind it: "foundabc".
  const Case cases[] = {
      {"reverse", {}, "cba"},
      {"sum", [](CellRecord& c) { c.Translation1 = 1; }, " 2"},
      {"fileexist",
       [](CellRecord& c) {
         c.Translation1 = 1;
         c.Translation7 = "found";
         c.Translation9 = "here.txt";
       },
       "foundabc"},
  };
  for (const Case& c : cases) {
    SwopVar() = "2";
    Tagged(c.word, c.fill);
    EXPECT_EQ(ToPrint(), c.toPrint) << c.word;
  }
}

TEST_F(FileWords, ReverseTurnsTheLettersOrTheWords) {
  // Mode 0 turns the whole text around and the outer spaces are gone. Mode 1 leaves the words in
  // their order, turns the letters within each, and puts a space before each word.
  for (const auto& [mode, result] : {std::pair{0, "owt eno"}, std::pair{1, " eno owt"}}) {
    ToPrint() = " one two ";
    Stage("reverse", [mode = mode](CellRecord& c) { c.Translation1 = mode; });
    EXPECT_EQ(ToPrint(), result) << mode;
  }
}

TEST_F(FileWords, RandShowsANumberFrom1To9) {
  std::set<std::string> seen;
  // Sixty draws from nine numbers make more than 3 different values a very loose demand, so the
  // check catches a draw that is stuck without failing by chance.
  for (int i = 0; i < 60; ++i) {
    Stage("rand");
    seen.insert(ai.log.LogText[3]);
  }
  EXPECT_GT(seen.size(), 3u);
  for (const std::string& text : seen) {
    // "Rand - " is 7 characters and the number adds a space and one digit, 9 in all. The assertion
    // stops the test on a shorter text, since the digit is read at index 8 below.
    ASSERT_EQ(text.size(), 9u) << text;
    EXPECT_EQ(text.substr(0, 8), "Rand -  ") << text;
    EXPECT_TRUE(text[8] >= '1' && text[8] <= '9') << text;
  }
}

TEST_F(FileWords, FileConnectionsGivesTheBestConnectedLineOfTheIndexedFiles) {
  PutWord(2001, "the");
  PutWord(2002, "cat");
  PutWord(2003, "animal");
  PutWord(2004, "pet");
  // "cat" is tied to "animal" and "pet" through two of its nodes. For the reply "the cat", the
  // line "a pet is an animal" holds both and wins with a count of 2, over "an animal" with one.
  EditCell(2002, [](CellRecord& c) {
    c.Node01ToCell = 2003;
    c.Node04ToCell = 2004;
  });
  WriteFile("text/a.txt", {"nothing here", "a pet is an animal", "an animal"});
  WriteFile("data/cf.txt", {"text/a.txt"});
  EditCell(911, [](CellRecord& c) { c.Translation9 = "data\\cf.txt"; });
  struct Case {
    const char* index;  // field 9; empty: cell 911's
    const char* reply;
    const char* line;
  };
  const Case cases[] = {
      {"", "a pet is an animal", "CON: RQ: 3  CON count: 2, a pet is an animal"},
      {"data/none.txt", "", "KEY: CON:   no output"},
  };
  ai.shell.RQSlider[17] = 3;
  for (const Case& c : cases) {
    // Set anew for each case, because the word takes its search words from the reply and then
    // overwrites it. With an index file that isn't there the reply ends up empty instead of
    // keeping "the cat".
    ToPrint() = "the cat";
    ClearTraces();
    Stage("fileconnections", [&](CellRecord& r) { r.Translation9 = c.index; });
    EXPECT_EQ(ToPrint(), c.reply) << c.index;
    EXPECT_TRUE(WasLogged(c.line)) << c.index;
  }
}

// ---- Writing the input, the reply and cells ------------------------------------------

TEST_F(FileWords, OnlyTheFirstWriteOfAnInputWrites) {
  ai.engine.AiInput = "remember the milk";
  ai.shell.RQSlider[17] = 4;
  Stage("filewriteinput", [](CellRecord& c) {
    c.Translation9 = "notes.txt";
    c.Translation10 = "!";
  });
  // The flag set by the first write makes this one return at once: no line, no count and no reply
  // quality. It is the flag that counts, whichever of the two words set it.
  Stage("filewrite", [](CellRecord& c) {
    c.Translation8 = "second";
    c.Translation9 = "notes.txt";
  });
  EXPECT_EQ(Lines("notes.txt"), std::vector<std::string>{"remember the milk !"});
  EXPECT_EQ(Counter(66), 1);

  // The next input writes again, behind what the file holds.
  ai.kw.OneWriteFlag = 0;
  // Zeroed so that the 4 checked below must come from this "filewrite"; "filewriteinput" leaves
  // the reply quality alone.
  ai.engine.ReplyQuality = 0;
  Stage("filewrite", [](CellRecord& c) {
    c.Translation8 = "second";
    c.Translation9 = "notes.txt";
  });
  EXPECT_EQ(Lines("notes.txt"), (std::vector<std::string>{"remember the milk !", "second"}));
  EXPECT_EQ(Counter(66), 2);
  EXPECT_EQ(ai.engine.ReplyQuality, 4);

  // Field 1 = 1: the input's line starts the file anew.
  ai.kw.OneWriteFlag = 0;
  Stage("filewriteinput", [](CellRecord& c) {
    c.Translation1 = 1;
    c.Translation9 = "notes.txt";
  });
  // The space at the end is the one that joins the input to field 10; it is written even when
  // field 10 holds nothing.
  EXPECT_EQ(Lines("notes.txt"), std::vector<std::string>{"remember the milk "});
}

TEST_F(FileWords, AWriteToAFolderThatIsNotThereIsTold) {
  for (const char* word : {"filewrite", "filewriteinput"}) {
    // The flag is set before the write is tried, so a failed write uses up the input's one write
    // too. Without this reset the second word would do nothing and the failure count would stay at
    // 1.
    ai.kw.OneWriteFlag = 0;
    Stage(word, [](CellRecord& c) {
      c.Translation8 = "line";
      c.Translation9 = "nofolder/notes.txt";
    });
    EXPECT_EQ(ai.log.LogText[3], "Problem writing file: nofolder/notes.txt error...SubCreateAReply...") << word;
  }
  EXPECT_EQ(Counter(67), 2);
  EXPECT_EQ(Counter(66), 0);
}

// A full disk: the write fails, is told, and the file keeps what it held.
TEST_F(FileWords, AFailedWriteLeavesTheFileAsItWas) {
  // The size is chosen against the cap of 305 bytes below. The 300 characters and their line end
  // fit, but with "more" and its two-byte line end the new content comes to at least 307, so the
  // write has to fail.
  const std::vector<std::string> old = {std::string(300, 'o')};
  WriteFile("notes.txt", old);
  Keyword("filewrite", [](CellRecord& c) {
    c.Translation8 = "more";
    c.Translation9 = "notes.txt";
  });
  // The counters and the error text are checked inside the child, as its changes to memory don't
  // reach the parent; its exit code carries the verdict, 0 for a failure properly told. The file
  // is on disk, so the parent can check it afterwards.
  const int child = WithFilesCappedAt(305, [this] {
    RunStage();
    const bool told = Counter(67) == 1 && Counter(66) == 0 &&
                      ai.log.LogText[3] == "Problem writing file: notes.txt error...SubCreateAReply...";
    return told ? 0 : 1;
  });
  EXPECT_EQ(child, 0);
  EXPECT_EQ(Lines("notes.txt"), old);
}

TEST_F(FileWords, FileWriteOutputWritesTheReplyOrTheLastOneSaid) {
  ai.engine.LastNonEmptyOutput = "said before";
  const Fill out = [](CellRecord& c) {
    c.Translation8 = "[";
    c.Translation9 = "readout/out.txt";
    c.Translation10 = "]";
  };
  ToPrint() = "the reply";
  Stage("filewriteoutput", out);
  // With no reply the word falls back on the last one said. The reply stays empty for the later
  // run with field 1 at 1, which is why the file started anew holds "[said before]".
  ToPrint().clear();
  Stage("filewriteoutput", out);
  EXPECT_EQ(Lines("readout/out.txt"), (std::vector<std::string>{"[the reply]", "[said before]"}));
  Stage("filewriteoutput", [&](CellRecord& c) {
    out(c);
    c.Translation1 = 1;
  });
  EXPECT_EQ(Lines("readout/out.txt"), std::vector<std::string>{"[said before]"});

  ClearTraces();
  Stage("filewriteoutput", [](CellRecord& c) { c.Translation9 = "nofolder/out.txt"; });
  // The full path is logged here, unlike the error of "filewrite", because this word replaces
  // field 9 by the completed path before it writes. The line appears only for a path shorter than
  // 219 characters.
  EXPECT_TRUE(WasLogged("KEY:        problem creating file: " + ai.StartFolder + "nofolder/out.txt"));
}

// Prepares three neighbouring cells, 2040 to 2042, with numbers, texts and tags in different
// fields, so that an export and an import have something to lose. Write runs the word with field 7
// as the first cell, field 10 as the last and field 9 as the file.
class BulkWrite : public FileWords {
 protected:
  void SetUp() override {
    FileWords::SetUp();
    for (std::int32_t n = 2040; n <= 2042; ++n) {
      PutWord(n, "word" + std::to_string(n), 2);
      EditCell(n, [n](CellRecord& c) {
        // Gives -1, 0 and 1 for the three cells, so a negative number and a zero pass through the
        // text form as well.
        c.Translation1 = n - 2041;
        c.Translation7 = "seven";
        c.InputCode = "000000111";
        c.WeightsFile = "2040.nnt";
        c.WeightsMiscVar04 = "<sayprint>";
      });
    }
  }

  void Write(const char* first, const char* last, const char* file = "") {
    Stage("bulkwrite", [&](CellRecord& c) {
      c.Translation7 = first;
      c.Translation9 = file;
      c.Translation10 = last;
    });
  }

  const std::string defaultFile = "data/NewBrainData.txt";
};

TEST_F(BulkWrite, CellsWrittenAsTaggedTextComeBackThroughTheImport) {
  WriteFile(defaultFile, {"an older export"});
  Write("2040", "2042");
  const auto lines = Lines(defaultFile);
  // Nineteen lines for each of the three cells and nothing else: with no file named in field 9,
  // the default file is replaced and the older export is gone.
  ASSERT_EQ(lines.size(), 3u * 19u);
  EXPECT_EQ(lines[0], "entry: 2040");
  EXPECT_EQ(lines[1], "f1: -1");
  EXPECT_EQ(lines[6], "f6:word2040");
  EXPECT_EQ(lines[18], "wmv04:<sayprint>");
  EXPECT_TRUE(WasLogged("KEY:        writing cell data to file: " + t.Path(defaultFile)));

  // The cells are emptied first, so that what is read back can only have come from the file.
  for (std::int32_t n = 2040; n <= 2042; ++n) EditCell(n, [](CellRecord& c) { c = CellRecord{}; });
  TBD(ai, "");
  const CellRecord back = Cell(2041);
  EXPECT_EQ(back.Translation6.Str(), "word2041");
  EXPECT_EQ(back.Translation1, 0);
  EXPECT_EQ(back.Translation4, 2);
  EXPECT_EQ(back.Translation7.Str(), "seven");
  EXPECT_EQ(back.InputCode.Str(), "000000111");
  EXPECT_EQ(back.WeightsFile.Str(), "2040.nnt");
  EXPECT_EQ(back.WeightsMiscVar04.Str(), "<sayprint>");
}

TEST_F(BulkWrite, TheRangeMustLieWithinTheDatabase) {
  // The first cell must be above 1, and "abc" counts as 0, so both are refused; 2101 lies past the
  // last entry of the test's database. The check comes before any cell is read, so a range that is
  // partly valid isn't exported in part.
  for (const auto& [first, last] : {std::pair{"1", "2042"}, std::pair{"abc", "2042"}, std::pair{"2040", "2101"}}) {
    Write(first, last);
    EXPECT_FALSE(common::FileExists(t.Path(defaultFile))) << first << " " << last;
  }
}

TEST_F(BulkWrite, ANamedFileIsWrittenAnewTheTaggedTextFileIsAddedTo) {
  WriteFile("cells.txt", {"old"});
  Write("2040", "2040", "cells.txt");
  EXPECT_EQ(Lines("cells.txt").size(), 19u);
  WriteFile(defaultFile, {"old"});
  // Naming the tagged-text file in field 9 adds to it, while leaving field 9 empty replaces that
  // same file. The old line therefore stays in front of the 19 new ones, 20 in all.
  Write("2040", "2040", "data\\NewBrainData.txt");
  const auto lines = Lines(defaultFile);
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines[0], "old");
  EXPECT_EQ(lines[1], "entry: 2040");
}

TEST_F(BulkWrite, AFailedExportIsToldAndTheOldFileKept) {
  const std::vector<std::string> old = {"an older export"};
  WriteFile(defaultFile, old);
  Keyword("bulkwrite", [](CellRecord& c) {
    c.Translation7 = "2040";
    c.Translation10 = "2042";
  });
  // The cap of 200 bytes lets the old export fit but not the 57 lines of three cells. The new text
  // is written aside and takes the name only when whole, so the failure can't harm the file that
  // is there.
  const int child = WithFilesCappedAt(200, [this] {
    RunStage();
    return WasLogged("KEY:        problem writing file: " + t.Path(defaultFile)) ? 0 : 1;
  });
  EXPECT_EQ(child, 0);
  EXPECT_EQ(Lines(defaultFile), old);
}

// ---- Files tested, searched and fed ----------------------------------------------------

TEST_F(FileWords, FileExistSaysOrQueuesField7OrField8) {
  WriteFile("here.txt", {"x"});
  common::MakeFolder(t.Path("afolder"));
  struct Case {
    const char* file;
    std::int32_t mode;
    const char* said;
    const char* queued;
    int counter;
  };
  const Case cases[] = {
      {"here.txt", 1, "yes", "", 71},
      {"gone.txt", 1, "no", "", 72},
      {"here.txt", 0, "", "yes", 73},
      {"gone.txt", 0, "", "no", 74},
      {"afolder", 1, "no", "", 72},  // a folder is no file to read
  };
  ai.shell.RQSlider[17] = 5;
  for (const Case& c : cases) {
    // Reply, queue, counters and quality are all reset, so that a case can't pass on what the one
    // before it left; the expected empty texts also prove that a mode doesn't both say and queue.
    ToPrint().clear();
    ai.shell.PutInInput.clear();
    ai.shell.ProcessCounters = {};
    ai.engine.ReplyQuality = 0;
    Stage("fileexist", [&](CellRecord& r) {
      r.Translation1 = c.mode;
      r.Translation7 = "yes";
      r.Translation8 = "no";
      r.Translation9 = c.file;
    });
    EXPECT_EQ(ToPrint(), c.said) << c.file << " " << c.mode;
    EXPECT_EQ(ai.shell.PutInInput, c.queued) << c.file << " " << c.mode;
    EXPECT_EQ(Counter(c.counter), 1) << c.file << " " << c.mode;
    EXPECT_EQ(ai.engine.ReplyQuality, 5) << c.file << " " << c.mode;
  }
}

TEST_F(FileWords, FileSearchF7TakesTheFirstOrTheLastLineThatHoldsField7) {
  WriteFile("fruit.txt", {"Apple pie", "pear", "green APPLES"});
  struct Case {
    std::int32_t mode;
    const char* file;
    const char* result;
  };
  // Both the line and field 7 are compared in lower case, but the line is given back as it stands
  // in the file. Mode 0 stops at the first hit; in mode 1 each later hit overwrites the one
  // before. A file that can't be read leaves the reply "before" alone, and the return line is
  // still logged.
  const Case cases[] = {{0, "fruit.txt", "Apple pie"}, {1, "fruit.txt", "green APPLES"}, {1, "none.txt", "before"}};
  for (const Case& c : cases) {
    ToPrint() = "before";
    ClearTraces();
    Stage("filesearchf7", [&](CellRecord& r) {
      r.Translation1 = c.mode;
      r.Translation7 = "apple";
      r.Translation9 = c.file;
    });
    EXPECT_EQ(ToPrint(), c.result) << c.mode << " " << c.file;
    EXPECT_TRUE(WasLogged(std::string("KEY:        STFile return: ") + c.result)) << c.mode;
  }
  EXPECT_TRUE(WasLogged("FS:         problem reading file: none.txt"));
}

TEST_F(FileWords, FileReadFeedsOneLinePerTick) {
  WriteFile("text/feed.txt", {"one", "two", "three"});
  Stage("fileread", [](CellRecord& c) {
    c.Translation7 = "2";
    c.Translation8 = "1";
    c.Translation9 = "text\\feed.txt";
    c.Translation10 = "2060";
  });
  EXPECT_EQ(ai.engine.FileToInputName, t.Path("text/feed.txt"));
  EXPECT_EQ(ai.engine.FileToInputFactor, 1);
  EXPECT_EQ(ai.engine.FileToInputEndCell, 2060);
  std::vector<std::string> fed;
  for (int tick = 0; tick < 3; ++tick) {
    FileToInputTick(ai);
    fed.push_back(Box(aiwin::kInputBox));
    engine::SetBoxText(ai, "");
  }
  EXPECT_EQ(fed, (std::vector<std::string>{"two", "three", ""}));
  EXPECT_EQ(ai.engine.FileToInputLine, 0);
}

TEST_F(FileWords, FileReadWithTheWordCheckFeedsTheKnownWordsOnly) {
  PutWord(2060, "red");
  WriteFile("feed.txt", {"Red, fox."});
  // The order of the two cases matters: the first leaves "checkwords" in SwopVar, and the second
  // shows that a feed without the option takes it out again. The option is matched in either case.
  for (const auto& [option, fed] : {std::pair{"CheckWords", "red "}, std::pair{"", "Red, fox."}}) {
    Stage("fileread", [option = option](CellRecord& c) {
      c.Translation9 = "feed.txt";
      c.Translation11 = option;
    });
    EXPECT_EQ(SwopVar(), *option == '\0' ? "" : "checkwords") << option;
    FileToInputTick(ai);
    EXPECT_EQ(Box(aiwin::kInputBox), fed) << option;
    engine::SetBoxText(ai, "");
  }
}

TEST_F(FileWords, FileReadInSayModeSaysEachLine) {
  WriteFile("feed.txt", {"hello there"});
  Stage("fileread", [](CellRecord& c) {
    c.Translation1 = 1;
    c.Translation9 = "feed.txt";
  });
  FileToInputTick(ai);
  // The said line has gained a capital and a full stop, and the input box stays empty: in this
  // mode a line is spoken instead of being fed as input.
  EXPECT_EQ(ai.engine.LastNonEmptyOutput, "Hello there.");
  EXPECT_EQ(Box(aiwin::kInputBox), "");
}

TEST_F(FileWords, FileReadLineTakesTheNumberedLineOfAFileInTheStartFolder) {
  WriteFile("text/lines.txt", {"l1", "l2", "l3"});
  Stage("filereadline", [](CellRecord& c) {
    c.Translation7 = "2";
    c.Translation9 = "text/lines.txt";
  });
  EXPECT_EQ(ToPrint(), "l2");
  EXPECT_EQ(Cell(kCell).Translation7.Str(), " 3");
}

// ---- File tools ----------------------------------------------------------------------

TEST_F(FileWords, FileCopyKeepsAnExistingCopyWhenField1IsBelow2AndNot0) {
  struct Case {
    std::int32_t mode;
    bool replaced;
  };
  for (const Case& c : {Case{0, true}, Case{1, false}, Case{-1, false}, Case{2, true}}) {
    // Both files are written again for each mode, since a copy that replaces "to.txt" would leave
    // nothing for the next mode to tell apart.
    WriteFile("from.txt", {"new"});
    WriteFile("to.txt", {"old"});
    Stage("filecopy", [&](CellRecord& r) {
      r.Translation1 = c.mode;
      r.Translation9 = "from.txt";
      r.Translation10 = "to.txt";
    });
    EXPECT_EQ(Lines("to.txt"), std::vector<std::string>{c.replaced ? "new" : "old"}) << c.mode;
  }
  // Mode 1 protects a copy that exists, but with no file of that name it copies as usual.
  Stage("filecopy", [](CellRecord& r) {
    r.Translation1 = 1;
    r.Translation9 = "from.txt";
    r.Translation10 = "fresh.txt";
  });
  EXPECT_EQ(Lines("fresh.txt"), std::vector<std::string>{"new"});
}

TEST_F(FileWords, FileCopyAddWrapsEachLine) {
  WriteFile("words.txt", {"red", "blue"});
  const Fill fill = [](CellRecord& r) {
    r.Translation7 = "<b>";
    r.Translation8 = "</b>";
    r.Translation9 = "words.txt";
    r.Translation10 = "words.html";
  };
  Stage("filecopyadd", fill);
  // Field 1 at 1 asks for the lines to go behind those of the first run, hence four lines. In
  // other modes the tool is told not to add.
  Stage("filecopyadd", [&](CellRecord& r) {
    fill(r);
    r.Translation1 = 1;
  });
  EXPECT_EQ(Lines("words.html"), (std::vector<std::string>{"<b>red</b>", "<b>blue</b>", "<b>red</b>", "<b>blue</b>"}));
  ClearTraces();
  Stage("filecopyadd", [](CellRecord& r) {
    r.Translation9 = "none.txt";
    r.Translation10 = "words.html";
  });
  EXPECT_TRUE(WasLogged("KEY: FCA:   copy ERROR"));
}

TEST_F(FileWords, FileShuffleLogsTheReportOfTheShuffle) {
  WriteFile("list.txt", {"a", "b", "c"});
  Stage("fileshuffle", [](CellRecord& r) { r.Translation9 = "list.txt"; });
  const auto shuffled = Lines("list.txtx");
  // The order after a shuffle is left to chance, so the lines are compared as multisets, which
  // still notice one lost or doubled.
  EXPECT_EQ(std::multiset<std::string>(shuffled.begin(), shuffled.end()), (std::multiset<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(testkit::AnyHolds(Logged(), "K:          FileShuffle "));
  Stage("fileshuffle", [](CellRecord& r) { r.Translation9 = "none.txt"; });
  EXPECT_TRUE(WasLogged("K:          FileShuffler cant open file"));
}

// The words that hand their work to a file tool pass it their fields.
TEST_F(FileWords, TheFileToolsWorkOnTheFieldsOfTheKeywordCell) {
  PutWord(2060, "red");
  ai.shell.RQSlider[12] = 6;
  // `before` prepares files or state, `fill` sets the fields of the keyword cell, and `done` looks
  // at the result after the run. The reply is cleared ahead of `before`, so a result in ToPrint
  // belongs to the case at hand.
  struct Case {
    const char* word;
    std::function<void()> before;
    Fill fill;
    std::function<bool()> done;
  };
  const Case cases[] = {
      {"inputfilter",
       [this] {
         ai.engine.InputWordCount = 4;
         // The words of the input are counted from 1, so slots 1 to 4 hold "a" to "d" and slot 0
         // is left alone.
         for (int i = 1; i <= 4; ++i) ai.engine.InputWords[i] = std::string(1, static_cast<char>('a' + i - 1));
       },
       [](CellRecord& c) {
         c.Translation2 = 2;
         c.Translation3 = 1;
       },
       [this] { return ToPrint() == "b c "; }},
      {"filecopynewname", [this] { WriteFile("text/pic.jpg", {"picture"}); },
       [](CellRecord& c) {
         // The number goes up by one before it is used: 4 gives the copy "5.jpg" in the start
         // folder, and 5 is kept in the cell, so the next copy gets a name of its own.
         c.Translation7 = "4";
         c.Translation9 = "text/pic.jpg";
       },
       [this] { return Lines("5.jpg") == std::vector<std::string>{"picture"} && Cell(kCell).Translation7.Str() == "5"; }},
      {"findkeywords", [this] { WriteFile("VuV018i.txt", {"CreateAReply = \"x\"", "other"}); }, {},
       [this] { return Lines("FKTemp.txt") == std::vector<std::string>{"CreateAReply = \"x\""}; }},
      {"filesafe", [this] { WriteFile("text/s.txt", {"Hello, World: again."}); },
       [](CellRecord& c) { c.Translation9 = "text/s.txt"; },
       [this] { return Lines("text/s.txt") == std::vector<std::string>{"hello world again"}; }},
      {"filesortfour",
       [this] { WriteFile("text/p.htm", {"<p>Some words of a page, long enough to make one whole piece.</p>"}); },
       [](CellRecord& c) { c.Translation9 = "text/p.htm"; },
       [this] { return Lines("text/p.htmx") == std::vector<std::string>{"some words of a page, long enough to make one whole piece."}; }},
      {"filesortthree", [this] { WriteFile("text/three.txt", {"a red fox"}); },
       [](CellRecord& c) { c.Translation9 = "text/three.txt"; },
       [this] { return Lines("FSTFile.txt") == std::vector<std::string>{"red "}; }},
      {"filesorttwo", [this] { ai.kw.BigVar = "the red fox"; }, {},
       [this] { return ToPrint() == "red " && SwopVar() == "red " && ai.engine.ReplyQuality == 6; }},
  };
  for (const Case& c : cases) {
    ToPrint().clear();
    c.before();
    Stage(c.word, c.fill);
    EXPECT_TRUE(c.done()) << c.word << ": " << ToPrint();
  }
}

TEST_F(FileWords, CheckWordsBVIsSwitchedOff) {
  Stage("checkwordsbv");
  EXPECT_EQ(ai.log.LogText[3], "Stop - Disabled for now!");
}

}  // namespace
