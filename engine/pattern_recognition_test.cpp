// Pattern recognition: the tags of PRTags, the order-field reply and the PR
// words of pattern cells.
#include "cells/cells.h"
#include "engine/engine.h"
#include "engine/test_engine.h"
#include "mind/mind.h"

namespace {

class Patterns : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ai.shell.RQSlider[14] = 5;
    ai.shell.RQSlider[18] = 4;
  }

  // DisectInput and the BD stage on the input, then the PR stage as
  // ProcessInput runs it.
  std::string Recognise(const std::string& input) {
    DissectForStage(input);
    TransInputUsingTF(ai);
    en.ToPrint.clear();
    en.ReplyQuality = 0;
    ClearTraces();
    if (en.SCMatchCells.Count != 0) PattenRecognition(ai);
    return en.ToPrint;
  }

  // PRTags on a text, for an input already dissected.
  std::string Tags(const std::string& text) {
    en.MiscVar = text;
    en.ToPrint.clear();
    PRTags(ai);
    return en.ToPrint;
  }

  Engine& en = ai.engine;
};

TEST_F(Patterns, TagsOfAReplyText) {
  PutWord(2001, "the");
  PutWord(2002, "dog", 2);
  PutWord(2003, "and", 0);
  PutWord(2004, "cat", 2);
  EditCell(2010, [](CellRecord& c) { c.Translation8 = "Good morning"; });
  en.AiInput = en.ToPrint = "the dog and cat";
  DisectInput(ai);  // "#%#%"
  en.MiscInt = 2010;
  en.NounWords = {"dog", " 2002", "animal", ""};
  struct Case {
    std::string text, result;
  };
  const Case cases[] = {
      {"no tags > here", "no tags > here"},
      {"I like the <%>", "I like the dog"},
      {"<%> and <%>", "dog and cat"},
      {"<use8>, friend", "Good morning, friend"},
      {"a <noun> b", "a dog animal  b"},
      {"open <never closed", "open "},
      {"<x<y>>", ">"},
  };
  for (const Case& c : cases) EXPECT_EQ(Tags(c.text), c.result) << c.text;
  // An empty result leaves ToPrint as it was.
  en.ToPrint = "kept";
  en.MiscVar = "<zz>";
  PRTags(ai);
  EXPECT_EQ(en.ToPrint, "kept");
}

TEST_F(Patterns, OrderFieldTakesField7OrField8WithTheirTags) {
  ai.shell.RQSlider[13] = 7;
  PutWord(2001, "dog", 2);
  en.AiInput = en.ToPrint = "dog";
  DisectInput(ai);
  buf() = CellRecord{};
  buf().Translation3 = 3;
  buf().Translation8 = "a <%> barks";
  TransInputUsingField3(ai);
  EXPECT_EQ(en.ToPrint, "a dog barks");
  EXPECT_EQ(en.Field3Reply, "a dog barks");
  EXPECT_EQ(en.ReplyQuality, 7);
  buf() = CellRecord{};
  buf().Translation3 = 2;
  buf().Translation7 = "seven";
  TransInputUsingField3(ai);
  EXPECT_EQ(en.ToPrint, "seven");
}

TEST_F(Patterns, ActivateTagAppendsTheReplyOfThePatternCell) {
  PutWord(2001, "hello");
  EditCell(2002, [](CellRecord& c) {
    c.Translation6 = "#";
    c.Translation4 = 61;
    c.Translation11 = "Reply: <activate>";
    c.WeightsMiscVar01 = "words:ACTIVATED";
  });
  EXPECT_EQ(Recognise("hello there"), "Reply: ACTIVATED");
}

// A cell of operation 3 whose own order-field text has tags: its activation
// expands the tags, which activate the cell again, and so on. Only the first
// activation is started.
TEST_F(Patterns, OperationThreeTextDoesNotActivateItsCellForEver) {
  EditCell(2002, [](CellRecord& c) {
    c.Translation2 = 3;
    c.Translation3 = 3;
    c.Translation8 = "round <x> again";
  });
  NNActivateCell(ai, 2002, "test");
  EXPECT_EQ(en.PRTagsActivating, 0);
  EXPECT_EQ(en.ToPrint, "round  again");
}

class NamePatterns : public Patterns {
 protected:
  void SetUp() override {
    Patterns::SetUp();
    PutWord(2001, "my");
    PutWord(2002, "name");
    PutWord(2003, "is");
    PutWord(2004, "what");
    PutWord(2005, "mine");
    // "my name is": three words of type 0.
    EditCell(2006, [](CellRecord& c) {
      c.Translation6 = "###";
      c.Translation4 = 60;
      c.Translation11 = "prsetname";
    });
    // "what is mine"
    EditCell(2007, [](CellRecord& c) {
      c.Translation6 = "#B#";
      c.Translation4 = 60;
      c.Translation11 = "prshowname";
      c.Translation8 = "Your name is";
    });
    // The pattern-recognition look-up searches 2000 to the type-60 zone's
    // end, then the cells added since the sort.
    EditCell(1, [](CellRecord& c) { c.Node08ToCell = 2007; });
  }
};

TEST_F(NamePatterns, SetNameThenShowName) {
  ai.shell.SCLearning = 1;
  EXPECT_EQ(Recognise("my name is ada lovelace"), "");
  EXPECT_EQ(en.PRName, "ada lovelace");
  const std::int32_t nameCell = en.PRNameCell;
  ASSERT_EQ(nameCell, ai.bd.BDLastEntry);
  EXPECT_EQ(Cell(nameCell).Translation6, "ada-lovelace");
  EXPECT_EQ(Cell(nameCell).Translation12, "ada lovelace");
  EXPECT_EQ(Cell(nameCell).Translation4, 51);
  EXPECT_EQ(en.SCMatchCells.Count, 0);

  EXPECT_EQ(Recognise("what xyz mine"), "Your name is ada lovelace");
  // A second "prsetname" finds the stored name cell.
  Recognise("my name is ada lovelace");
  EXPECT_EQ(en.PRNameCell, nameCell);
}

TEST_F(NamePatterns, WithoutSCLearningTheNameCellIsNotStored) {
  EditCell(2006, [](CellRecord& c) { c.Translation10 = "7"; });
  const std::int32_t last = ai.bd.BDLastEntry;
  Recognise("my name is bob");
  EXPECT_EQ(en.PRName, "bob");
  EXPECT_EQ(en.PRNameCell, 0);
  EXPECT_EQ(ai.bd.BDLastEntry, last);
  EXPECT_EQ(ai.bd.PutInTFFields.Entry[4], 7);  // field 10 gives the type
  // The name is shown from PRName; an input of the pattern alone keeps it.
  Recognise("my name is");
  EXPECT_EQ(en.PRName, "bob");
  EXPECT_EQ(Recognise("what xyz mine"), "Your name is bob");
}

TEST_F(Patterns, WordAfterRepliesWithTheWordsAfterThePatternAndAsksForAFileSearch) {
  PutWord(2001, "find");
  EditCell(2002, [](CellRecord& c) {
    c.Translation6 = "#";
    c.Translation4 = 60;
    // The cell's keyword runs after the walk: "fileindexsearch" searches
    // again and keeps the words as the reply while no snippet is found.
    c.Translation5 = "fileindexsearch";
    c.Translation11 = "prwordafter";
  });
  EXPECT_EQ(Recognise("find blue whales"), "blue whales");
  EXPECT_EQ(en.PRWordAfterFlag, 1);
  EXPECT_EQ(ai.cells.SwopVar, "blue whales");
  EXPECT_EQ(ai.kw.FixWeardFault, "blue whales");
  EXPECT_EQ(ai.kw.SearchInfoFile, 2002);
  EXPECT_EQ(ai.kw.SearchRequest, 0);  // the search took the request
  EXPECT_TRUE(WasLogged("PR:  SBD:   blue whales"));

  // An input of the pattern alone keeps the reply the cell's fields built.
  EXPECT_EQ(Recognise("find"), " #  ");

  // A search without words is not made.
  EditCell(2002, [](CellRecord& c) { c.Translation11 = "prsetname prwordafter"; });
  Recognise("find");
  EXPECT_TRUE(WasLogged("PR:  SBD:   ToPrint empty STF aborting"));
}

TEST_F(Patterns, SearchEngineWordsAreEncodedForTheAddress) {
  PutWord(2001, "google");
  EditCell(2002, [](CellRecord& c) {
    c.Translation6 = "#";
    c.Translation4 = 60;
    c.Translation11 = "prsendtosearchengine";
    c.Translation8 = "http://find.example/?q=";
    c.Translation9 = "page.htm";
    c.Translation10 = "&n=1";
  });
  Recognise("google cats&dogs ?x=1 #top");
  EXPECT_EQ(en.TempToPrint, "cats&dogs ?x=1 #top ");
  EXPECT_EQ(en.SearchWords, "cats&dogs ?x=1 #top");
  ASSERT_FALSE(t.mem.downloads.Calls().empty());
  EXPECT_EQ(t.mem.downloads.Calls().back(),
            "Download(http://find.example/?q=cats%26dogs%20%3Fx%3D1%20%23top&n=1, " + t.Path("page.htm") + ")");
  EXPECT_EQ(ai.kw.DownloadCell, 2002);
  EXPECT_EQ(ai.kw.PatternSearchFlag, 0);  // the search download took it
}

TEST_F(Patterns, KeywordOfTheFirstPatternCellIsHandedToTheKeywordRunner) {
  PutWord(2001, "play");
  EditCell(2002, [](CellRecord& c) {
    c.Translation6 = "#";
    c.Translation4 = 61;
    c.Translation5 = "ImageStep";  // its run leaves the arguments as filled
    c.Translation9 = "fallback";
  });
  ai.shell.RQSlider[19] = 3;
  en.AiInput = en.ToPrint = "play now";
  DisectInput(ai);
  TransInputUsingTF(ai);
  ai.kw.CreateAReply.clear();
  ai.kw.KeywordCell = 0;
  en.ToPrint.clear();
  PattenRecognition(ai);
  // Field 11 empty: field 10, else field 9, with the pattern words' quality.
  EXPECT_EQ(en.ToPrint, "fallback");
  EXPECT_EQ(en.ReplyQuality, 3);
  EXPECT_EQ(ai.kw.CreateAReply, "imagestep");
  EXPECT_EQ(ai.kw.KeywordCell, 2002);
}

}  // namespace
