/*
 * Checks the way from a repeated word to a subject cell, from there to the subject file, and the
 * separate choice of a subject-word cell by counting input words. The first test runs the chain in
 * its real order: ScanDataStore calls Subject, which leaves the padded word and the file name that
 * SubjectFileRead then uses. The others set those fields themselves and call one routine.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/test_engine.h"
#include "mind/mind.h"

class SubjectTest : public EngineTest {
 protected:
  Engine& en = ai.engine;

  void SetUp() override {
    EngineTest::SetUp();
    ai.shell.RQSlider[24] = 6;
    ai.shell.RQSlider[25] = 7;
    ai.shell.RQSlider[26] = 8;
  }
};

TEST_F(SubjectTest, MostRepeatedWordAnswersFromTheSubjectCellThenTheSubjectFile) {
  ASSERT_TRUE(common::WriteLines(common::StartPath(ai.StartFolder, "subjects.txt"),
                                 {"< dogs > Dogs bark.", "< birds > our cats come after the mark",
                                  "< cats dogs > I like animals.",
                                  "< cats > Second line for cats."}));
  // " cats " stands in field 9 with a space on both sides, so the cell matches, and a filled field
  // 9 also lets it set the subject file.
  EditCell(843, [](CellRecord& c) {
    c.Translation9 = "kittens cats mice";
    c.Translation8 = "Cats are great";
    c.Translation7 = "tell me about cats";
    c.Translation5 = "subjects.txt";
  });
  en.STMSize = 3;
  en.STMInputs[2] = "my cats sleep";
  en.STMInputs[3] = "two cats";
  en.InputWordCount = 2;
  // "cats" is in both stored lines and becomes the top word; "purr" is in neither.
  en.InputWordsCopy[1] = "cats";
  en.InputWordsCopy[2] = "purr";

  ScanDataStore(ai);
  EXPECT_EQ(en.SubjectFound, 1);
  EXPECT_EQ(en.ToPrint, "Cats are great");
  EXPECT_EQ(en.ReplyQuality, 7);
  EXPECT_EQ(en.CurrentSubject, "Cats are great");
  EXPECT_EQ(en.InputAfterOutput, "tell me about cats");
  EXPECT_EQ(en.SubjectFile, "subjects.txt");
  EXPECT_TRUE(WasLogged("SJ:  No: 1  cats "));

  en.ToPrint.clear();
  // Lines one and two do not name " cats " before their ">". Line three answers, and line four,
  // which would match too, is blocked because the word has already answered.
  SubjectFileRead(ai);
  EXPECT_EQ(en.ToPrint, " I like animals.");
  EXPECT_EQ(en.ReplyQuality, 6);

  // The same subject answers from the file only once.
  en.ToPrint.clear();
  SubjectFileRead(ai);
  EXPECT_EQ(en.ToPrint, "");
}

TEST_F(SubjectTest, PaddedWordMustStandAlone) {
  const struct {
    const char* field10;
    std::uint8_t found;
  } cases[] = {{"cat dog", 0}, {"wildcat dog", 0}, {"a cat dog", 1}, {"", 0}};
  for (const auto& c : cases) {
    EditCell(850, [&](CellRecord& r) { r.Translation10 = c.field10; });
    // Set again for each row, since Subject pads the word in place.
    en.SubjectWord = "cat";
    Subject(ai);
    EXPECT_EQ(en.SubjectFound, c.found) << c.field10;
    EXPECT_EQ(en.SubjectWord, " cat ");
  }
  // A match without a reply text sets nothing else.
  EXPECT_EQ(en.SubjectFile, "");
  EXPECT_EQ(en.CurrentSubject, "");
}

TEST_F(SubjectTest, UnreadableSubjectFileIsLogged) {
  en.SubjectFile = "missing.txt";
  // Already padded, as Subject would leave it.
  en.SubjectWord = " cats ";
  SubjectFileRead(ai);
  EXPECT_EQ(en.ToPrint, "");
  EXPECT_TRUE(WasLogged("SJ:         Problem opening subject file: missing.txt"));
  EXPECT_EQ(ai.shell.LogText[3], "SJ:         Problem opening subject file: missing.txt");
}

TEST_F(SubjectTest, SubjectWordCellWithMostInputWordsIsActivated) {
  // Only the end of a word is bounded: "cat" counts in "wildcat".
  EditCell(862, [](CellRecord& c) { c.Translation11 = "wildcat dog"; });
  // Holds one input word against the two in cell 862, so it must not take over although it comes
  // later.
  EditCell(870, [](CellRecord& c) { c.Translation11 = "bird"; });
  EditCell(880, [](CellRecord& c) { c.Translation11 = "fish"; });
  en.InputWordCount = 3;
  en.InputWords[1] = "cat";
  en.InputWords[2] = "bird";
  en.InputWords[3] = "dog";
  // Cell 862 counts "cat" and "dog" but not "bird", which makes 2.
  SubjectNew(ai);
  const std::string label = "SubjectNew...FinalCount Cell,times found,output";
  ASSERT_EQ(TracesOf(label).size(), 1u);
  EXPECT_EQ(TracesOf(label)[0], " 862 2, ");
  // The slider value 6 set for the activation does not stay in ReplyQuality.
  EXPECT_EQ(en.ReplyQuality, 0);

  // A tie goes to the higher cell.
  EditCell(880, [](CellRecord& c) { c.Translation11 = "dog wildcat"; });
  ClearTraces();
  // Cell 880 now reaches 2 as well, with "cat" and "dog", and replaces 862 on the equal count.
  SubjectNew(ai);
  EXPECT_EQ(TracesOf(label)[0], " 880 2, ");
}
