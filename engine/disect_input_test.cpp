// DisectInput: preset words, the split into words, the word cells, the
// sentence code, the codes of the words' marks; LookForPaterns.
#include "engine/engine.h"
#include "engine/test_engine.h"
#include "mind/mind.h"

namespace {

class WordAnalysis : public EngineTest {
 protected:
  // DisectInput takes its text from ToPrint and leaves its results in the engine state, which
  // lasts from one call to the next inside a test.
  void Dissect(const std::string& text) {
    ai.engine.ToPrint = text;
    DisectInput(ai);
  }
  Engine& en = ai.engine;
};

// The two words dissected first give the later checks something to find: the exit word clears Run,
// but the count of 2 and the word "one" from the input before it still stand.
TEST_F(WordAnalysis, ExitWordAloneStopsWithoutDissecting) {
  Dissect("one two");
  ASSERT_EQ(en.InputWordCount, 2);
  Dissect("exitai");
  EXPECT_EQ(ai.shell.Run, 0);
  EXPECT_EQ(en.InputWordCount, 2);
  EXPECT_EQ(en.InputWords[1], "one");
}

// A longer text, another case or an added letter leaves Run at 1. Run is set back to 1 after
// "coalhole", since otherwise the check on "rerelaunch" would pass on the 0 already there.
TEST_F(WordAnalysis, PresetWordsAreExactAndWhole) {
  // Blanks around the input do not count (the put-in step adds one).
  for (const std::string text : {"exitai now", "Exitai", "coalholes"}) {
    Dissect(text);
    EXPECT_EQ(ai.shell.Run, 1) << text;
  }
  Dissect("coalhole");
  EXPECT_EQ(ai.shell.Run, 0);
  ai.shell.Run = 1;
  Dissect("rerelaunch");
  EXPECT_EQ(ai.shell.Run, 0);
  EXPECT_EQ(ai.shell.RestartFlag, 1);
}

// The message box switch is on, so the empty list at the end shows that the firewall held the
// keyword's box back. For a text without a blank, find gives npos and substr returns the whole
// text as the expected first word.
TEST_F(WordAnalysis, FirewallTurnsPresetWordsIntoALogLineAndDissectsThem) {
  ai.shell.Firewall = 1;
  ai.shell.MessageBoxOn = 1;
  for (const std::string text : {"exitai", "coalhole", "rerelaunch", "inputkeyword x"}) {
    Dissect(text);
    EXPECT_EQ(ai.shell.Run, 1) << text;
    EXPECT_EQ(ai.shell.RestartFlag, 0) << text;
    EXPECT_EQ(en.InputWords[1], text.substr(0, text.find(' '))) << text;
  }
  EXPECT_TRUE(WasLogged("PRW:        preset words deactivated FIREWALL... "));
  EXPECT_TRUE(ui().messageBoxes.empty());
}

// The box text keeps the blank that followed the keyword, and the keyword itself still counts as
// one of the two words.
TEST_F(WordAnalysis, InputKeywordShowsTheRestAndIsDissected) {
  ai.shell.MessageBoxOn = 1;
  Dissect("inputkeyword hello");
  ASSERT_EQ(ui().messageBoxes.size(), 1u);
  EXPECT_EQ(ui().messageBoxes[0].title, "Keyword");
  EXPECT_EQ(ui().messageBoxes[0].text, " hello");
  EXPECT_EQ(en.InputWordCount, 2);
}

// Runs of blanks make no empty words, and a tab stays inside its word. ToPrint ends as whatever
// follows the last blank: nothing after trailing blanks, "two" when the text ends with that word.
TEST_F(WordAnalysis, OnlyTheBlankSeparatesWordsAndToPrintKeepsTheLastOne) {
  Dissect("   one    two\tthree  ");
  EXPECT_EQ(en.InputWordCount, 2);
  EXPECT_EQ(en.InputWords[1], "one");
  EXPECT_EQ(en.InputWords[2], "two\tthree");
  EXPECT_EQ(en.InputWordsCopy[2], "two\tthree");
  EXPECT_EQ(en.ToPrint, "");
  EXPECT_EQ(en.SentenceCode, "BB");

  Dissect("one two");
  EXPECT_EQ(en.ToPrint, "two");

  Dissect("    ");
  EXPECT_EQ(en.InputWordCount, 0);
  EXPECT_EQ(en.SentenceCode, "");
}

// The word arrays have 50 entries with entry 0 unused, so 49 is the last valid index. The sentence
// code stops with the words, at one character for each word kept.
TEST_F(WordAnalysis, MoreThanFortyNineWordsKeepTheFirstFortyNine) {
  std::string text;
  for (int i = 1; i <= 60; ++i) text += "w" + std::to_string(i) + " ";
  Dissect(text);
  EXPECT_EQ(en.InputWordCount, 49);
  EXPECT_EQ(en.InputWords[49], "w49");
  EXPECT_EQ(en.SentenceCode, std::string(49, 'B'));
}

// For a word with a cell, the character is mostly the type plus 35: type 0 gives "#" (35) and type
// 32 gives "C" (67). The sum wraps at 256, so 222 gives character 1, while 221 gives 0 and adds
// nothing. Type -1 gives "B", and a number other than 0 gives "N" with or without a cell, as "7"
// and "12" show.
TEST_F(WordAnalysis, SentenceCodeCharacterOfEachKindOfWord) {
  struct Case {
    std::string word;
    std::int32_t type;  // -2: no cell
    std::string code;
  };
  const Case cases[] = {
      {"plain", 0, "#"},   {"one", 1, "$"},    {"noun", 2, "%"},     {"verb", 4, "'"},
      {"learned", 32, "C"}, {"pattern", 60, "_"}, {"odd", -1, "B"},  {"null", 221, ""},
      {"low", 222, "\x01"}, {"7", 0, "N"},      {"12", -2, "N"},     {"0", -2, "B"},
      {"stranger", -2, "B"}, {"2.5x", -2, "N"},
  };
  std::int32_t cell = 2001;
  for (const Case& c : cases) {
    // Rows of type -2 get no cell, so their words are unknown to the brain; the others take cells
    // from 2001 upwards.
    if (c.type != -2) PutWord(cell++, c.word, c.type);
  }
  for (const Case& c : cases) {
    Dissect(c.word);
    EXPECT_EQ(en.SentenceCode, c.code) << c.word;
  }
  // A "B" does not prove that a word has no cell: "odd" has one, of type -1.
  Dissect("odd");
  EXPECT_NE(en.WordCellNumber[1], 0);
}

// SentenceValue starts at 100 to show that a number replaces the sum instead of adding to it. With
// three numbers, entry 2 keeps the first, 3, and entry 3 is overwritten by each later one, so 4
// gives way to 5.
TEST_F(WordAnalysis, NumberWordsFillInputNumbersAndSentenceValue) {
  en.SentenceValue = 100;
  Dissect("12");
  EXPECT_EQ(en.InputNumbers[2], 12);
  EXPECT_EQ(en.SentenceValue, 12);
  en.InputNumbers = {};
  Dissect("3 and 4 and 5");
  EXPECT_EQ(en.InputNumbers[2], 3);
  EXPECT_EQ(en.InputNumbers[3], 5);
  EXPECT_EQ(en.SentenceCode, "NBNBN");
}

// The sum of 8 is 2 and 3 for the two matching cells, then 3 again for the winner. The cell list
// still gets one entry for the word, not one for each match.
TEST_F(WordAnalysis, HighestMatchingCellWinsAndEachMatchAddsItsType) {
  PutWord(2050, "lamp", 2);
  PutWord(2090, "lamp", 3);
  en.SentenceValue = 0;
  Dissect("lamp");
  EXPECT_EQ(en.WordCellNumber[1], 2090);
  EXPECT_EQ(en.SentenceValue, 2 + 3 + 3);
  EXPECT_EQ(en.SentenceCode, "&");
  EXPECT_EQ(en.LastInputWordCell, 2090);
  EXPECT_EQ(en.InputCellList.Count, 1);
  EXPECT_EQ(en.InputCellList.Entry[1], 2090);
  EXPECT_EQ(ai.shell.ProcessCounters[203], 1);
}

// "cat" contains "at" and "At" differs only in case, yet neither matches the cell, and both land
// in the list of words without a cell.
TEST_F(WordAnalysis, WordsMatchWholeAndCaseSensitively) {
  PutWord(2001, "at", 2);
  Dissect("cat at At");
  EXPECT_EQ(en.SentenceCode, "B%B");
  EXPECT_EQ(en.BadWordList, "cat At ");
}

TEST_F(WordAnalysis, BadWordListStartsAgainPastThirtyCharacters) {
  en.BadWordList = std::string(31, 'x');
  Dissect("new");
  EXPECT_EQ(en.BadWordList, "new ");
}

// The marks of "first" name aq before RY, but its RY entry comes first, and small letters count as
// well as capitals. RY is already in the list when "second" is reached, so its "ry:" adds nothing.
// The number in each entry is the word's position.
TEST_F(WordAnalysis, MarksAppendTheirCodesInTableOrderOnceEach) {
  PutWord(2001, "first", 0, "aq: RY:");
  PutWord(2002, "second", 4, "ry:");
  PutWord(2003, "third", 0, "");
  Dissect("first second third");
  // "second" appended nothing, so it can take the verb mark.
  EXPECT_EQ(en.STOutputCodes, "RY:1:AQ:1:OV:2:OW:3:");
  EXPECT_EQ(en.OVWord, "second");
  EXPECT_EQ(en.OWWord, "third");
}

// "runs" comes last in the sentence but has the lower cell, 2001, so it gets OV with position 3.
// The other verb falls to OW, and the noun gets neither.
TEST_F(WordAnalysis, VerbMarkGoesToTheLowestVerbCell) {
  PutWord(2001, "runs", 4);
  PutWord(2002, "walks", 4);
  PutWord(2003, "cat", 2);
  Dissect("walks cat runs");
  EXPECT_EQ(en.STOutputCodes, "OV:3:OW:1:");
  EXPECT_EQ(en.OVWord, "runs");
  EXPECT_EQ(en.OWWord, "walks");
}

// The digits 4 and 9 make the sum 13 and the count 2; "<v:x" has no digit and adds to neither. The
// words are kept with a blank after them and the positions with a blank before.
TEST_F(WordAnalysis, SubjectObjectAndMoodDigits) {
  PutWord(2001, "dog", 2, "su: <v:4");
  PutWord(2002, "ball", 2, "so:<v:x");
  PutWord(2003, "happy", 3, "<V:9");
  Dissect("dog ball happy");
  EXPECT_EQ(en.NounWords[0], "dog ");
  EXPECT_EQ(en.NounWords[2], " 1");
  EXPECT_EQ(en.NounWords[1], "ball ");
  EXPECT_EQ(en.NounWords[3], " 2");
  EXPECT_EQ(en.VibeValues[1], 13);
  EXPECT_EQ(en.VibeValues[2], 2);
}

TEST_F(WordAnalysis, SentenceCodeIsLoggedUnlessTooLong) {
  Dissect("a b");
  EXPECT_TRUE(WasLogged("SC:         BB"));
}

// The code also counts when it stands inside a longer entry, as in "x##By", but "B" alone does not
// hold it. Each hit stores the running count, so entry 1 gets 1 and entry 3 gets 2.
TEST_F(WordAnalysis, LookForPaternsCountsRepeatsInTheShortTermMemory) {
  en.STMSize = 3;
  en.STMCodes[1] = "##B";
  en.STMCodes[2] = "B";
  en.STMCodes[3] = "x##By";
  en.STMCodes[4] = "##B";  // outside the window
  en.InputSentenceCode = "##B";
  en.SentenceCode = "##B";
  LookForPaterns(ai);
  EXPECT_EQ(en.STMRepeats[1], 1);
  EXPECT_EQ(en.STMRepeats[2], 0);
  EXPECT_EQ(en.STMRepeats[3], 2);
  EXPECT_EQ(en.STMRepeats[4], 0);
  EXPECT_EQ(ai.shell.ProcessCounters[8], 2);
  EXPECT_TRUE(WasLogged("STM: SC: 2  ##B"));
  EXPECT_EQ(en.TempToPrint, "##B found  2 times in short term memory ");

  // An empty code would be found in any text, so the call has to leave the earlier counts alone.
  en.InputSentenceCode = "";
  LookForPaterns(ai);
  EXPECT_EQ(en.STMRepeats[1], 1);
}

}  // namespace
