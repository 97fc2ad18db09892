// The RAS generator on small brains: the words it picks by their
// sentence-code characters, the results page of its search, the stored
// patterns, learning them, and the dictionary look-up when nothing answers.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "braindb/braindb.h"
#include "common/common.h"
#include "engine/test_engine.h"
#include "generators/generators.h"
#include "testing/page_downloads.h"

namespace {

// Checks RAS from hand-set input words to the slot, key, log and cells it leaves. SetUp gives a
// brain whose last cell is 2100 and whose sorted part ends at 2000, one text file without useful
// lines, and a page object that answers downloads. A test replaces the text, adds patterns, sets
// the words with Input and calls RASThread; one test calls RASPutInTF by itself. The engine keeps
// its state between calls within a test, which the learning test depends on.
constexpr std::int32_t kLast = 2100;

class Ras : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Patterns are looked for among the cells added since the last sort.
    SetHeader(kLast, 2000);
    // Three different values, so the slot's quality tells where a reply came from: 7 is a stored
    // pattern, 5 a line with reference and action, 4 a line with the reference alone, and 3 a
    // bypass.
    ai.shell.RQSlider[21] = 3;
    ai.shell.RQSlider[22] = 5;
    ai.shell.RQSlider[23] = 7;
    // The search needs an index and a file to run at all; this line holds none of the tests'
    // words, so it finds nothing.
    Text({"nothing to see"});
    t.mem.downloads.HandOnTo(&page);
    // The page stands in for the dictionary service.
    t.mem.dictionary.port = 48931;
  }
  // The page is a member of this fixture, so the pointer to it is taken back before the page is
  // destroyed.
  void TearDown() override { t.mem.downloads.HandOnTo(nullptr); }
  testkit::PageDownloads page;

  // The input words with their sentence-code characters.
  void Input(const std::vector<std::pair<std::string, char>>& words) {
    Engine& en = ai.engine;
    en.SentenceCode.clear();
    en.AiInput.clear();
    en.InputWordCount = static_cast<std::int32_t>(words.size());
    for (size_t i = 0; i < words.size(); ++i) {
      en.InputWords[i + 1] = words[i].first;
      en.SentenceCode += words[i].second;
      // The input text is rebuilt with single blanks because a learned pattern stores it along
      // with its key.
      en.AiInput += (i ? " " : "") + words[i].first;
    }
  }

  // The one text file of the search index.
  void Text(const std::vector<std::string>& lines) {
    // A test's own call replaces the file that SetUp wrote.
    ASSERT_TRUE(common::WriteLines(t.Path("text/facts.txt"), lines));
    ASSERT_TRUE(common::WriteLines(t.Path("data/indexfiles.txt"), {t.Path("text/facts.txt")}));
  }

  // Use a number above 2000 and up to 2100, the unsorted part where patterns are looked for. The
  // cell is reset and gets type 96, without which RAS ignores it; fill then sets the reply fields.
  void Pattern(std::int32_t n, const std::string& key, const std::function<void(CellRecord&)>& fill) {
    EditCell(n, [&](CellRecord& c) {
      c = CellRecord{};
      c.Translation6 = key;
      c.Translation4 = 96;
      fill(c);
    });
  }

  std::string Slot() const { return ai.engine.OutPutFiltre[7]; }
  std::int32_t SlotRQ() const { return ai.engine.OutPutRQ[7]; }
};

TEST_F(Ras, ANounAndASubjectWordGiveTheKeyAndTheLineWithTheReference) {
  Text({"The capital of France is Paris", "France has wine"});
  Input({{"capital", '%'}, {"france", '\x8b'}});
  RASThread(ai);
  EXPECT_EQ(ai.gen.RASWord, "capital-france");
  EXPECT_EQ(ai.gen.RASNewWord, "capital-france");
  EXPECT_EQ(ai.gen.RASWords, "capital france ");
  // The subject word's code ranks first for the subject, which leaves the noun as reference. The
  // key puts the reference first, hence "capital-france".
  EXPECT_EQ(ai.gen.RASSubject, "france");
  // No line holds an empty action: one less than slider 22.
  EXPECT_EQ(Slot(), "the capital of france is paris");
  EXPECT_EQ(SlotRQ(), 4);
  EXPECT_TRUE(WasLogged("RAS:        R:capital A: S:france  BD search:capital-france"));
  EXPECT_TRUE(WasLogged("RAS: RQ: 4  the capital of france is paris"));
  EXPECT_EQ(ai.engine.ToPrint, "");
  EXPECT_EQ(ai.engine.ReplyQuality, 0);
  EXPECT_EQ(ai.kw.RASHold, 1) << "the search holds RAS for the rest of the cycle";
}

TEST_F(Ras, TheKeysOfWordPicks) {
  struct Case {
    std::vector<std::pair<std::string, char>> words;
    std::string key;
  };
  // In the last case % ranks above H for the subject, so car is taken there and fast stays free as
  // reference. In the one before, par is refused because paris contains it, and city follows
  // through its # code.
  const Case cases[] = {
      // One word of type 0: the subject falls back to it, the reference too.
      {{{"hello", '#'}}, "hello-hello"},
      // Two nouns: the last is the subject.
      {{{"dog", '%'}, {"bone", '%'}}, "dog-bone"},
      // Words without cells: first subject, last reference, action between.
      {{{"aa", 'B'}, {"bb", 'B'}, {"cc", 'B'}}, "cc-bb-aa"},
      // A word inside the subject is no reference.
      {{{"par", '%'}, {"city", '#'}, {"paris", '\x8b'}}, "city-paris"},
      // Reference, adjective action, subject.
      {{{"fast", 'H'}, {"red", '&'}, {"car", '%'}}, "fast-red-car"},
  };
  for (const Case& c : cases) {
    Input(c.words);
    RASThread(ai);
    EXPECT_EQ(ai.gen.RASWord, c.key) << c.words.front().first;
  }
}

TEST_F(Ras, TheVerbOfTheTranslationIsTheThirdActionChoice) {
  // The verb is taken before the B words are tried, so "sells" fills the action without counting
  // as a word that has no cell.
  ai.engine.VerbWords[0] = "sells";
  Input({{"ring", 'H'}, {"sells", 'B'}, {"gold", '%'}});
  RASThread(ai);
  EXPECT_EQ(ai.gen.RASWord, "ring-sells-gold");
}

TEST_F(Ras, ALineAmongThePreviousAnswersIsNotTaken) {
  Text({"the fast red car one", "the fast red car two"});
  // Both lines match, and without this entry the later one would stand. Refusing it leaves the
  // first line in the slot.
  ai.engine.PreviousAnswers[3] = "the fast red car two";
  Input({{"fast", 'H'}, {"red", '&'}, {"car", '%'}});
  RASThread(ai);
  EXPECT_EQ(Slot(), "the fast red car one");
}

TEST_F(Ras, OverlongLinesAreNeverTaken) {
  Text({"car fast red " + std::string(150, 'x'), "car fast red short"});
  Input({{"fast", 'H'}, {"red", '&'}, {"car", '%'}});
  RASThread(ai);
  EXPECT_EQ(Slot(), "car fast red short");
  EXPECT_EQ(SlotRQ(), 5);
}

TEST_F(Ras, AMissingResultsFileIsToldAndThePatternsStillAnswer) {
  // The colon makes RAS take field 10 as the whole path, and no such file exists. The message
  // still names the page from field 7.
  EditCell(819, [&](CellRecord& c) { c.Translation10 = t.Path("readout/gone:page.html"); });
  Pattern(2050, "capital-france", [](CellRecord& c) { c.Translation12 = "paris, of course"; });
  Input({{"capital", '%'}, {"france", '\x8b'}});
  RASThread(ai);
  EXPECT_TRUE(WasLogged("RAS:        problem reading file: searchresults.html"));
  // The blank at the end is the joint before ToPrint, which is empty here.
  EXPECT_EQ(Slot(), "paris, of course ");
  EXPECT_EQ(SlotRQ(), 7);
  EXPECT_TRUE(WasLogged("RAS: BD:    2050  capital-france"));
}

TEST_F(Ras, BypassReadsNoFileAndAStoredPatternGetsSliderTwentyOne) {
  ai.shell.RQSlider[22] = 0;
  ai.shell.RQSlider[23] = 0;
  Text({"the capital of france is paris"});
  Pattern(2050, "capital-france", [](CellRecord& c) { c.Translation12 = "paris"; });
  Input({{"capital", '%'}, {"france", '\x8b'}});
  RASThread(ai);
  EXPECT_TRUE(WasLogged("RAS:        RAS RQ sliders at 0, local file search bypassed"));
  EXPECT_EQ(Slot(), "paris ");
  // The pattern itself gets slider 23, which is 0; the bypass then raises it to slider 21, which
  // is 3.
  EXPECT_EQ(SlotRQ(), 3);
  EXPECT_EQ(FileSize("readout/searchresults.html"), -1) << "no search ran";
}

TEST_F(Ras, ThePatternsOrderChoosesField8AndItsKeywordRunsUnlessNa) {
  Pattern(2050, "good-day", [](CellRecord& c) {
    // Field 12 is taken first and would answer "good day"; field 3 then switches the reply to
    // field 8.
    c.Translation12 = "good day";
    c.Translation3 = 3;
    c.Translation8 = "hi";
    c.Translation5 = "na";
  });
  Input({{"good", '%'}, {"day", '\x8b'}});
  RASThread(ai);
  EXPECT_EQ(Slot(), "hi ");
  EXPECT_EQ(SlotRQ(), 7);
}

TEST_F(Ras, LearningStoresANewPatternOnceAndNotForWordsWithoutCells) {
  ai.shell.LearnSwitch[1] = 1;
  Text({"the capital of france is paris"});
  Input({{"capital", '%'}, {"france", '\x8b'}});
  RASThread(ai);
  EXPECT_TRUE(WasLogged("RAS: ADD:   RAS patten: capital-france, detail: the capital of france is paris"));
  const std::int32_t added = ai.bd.BDLastEntry;
  // The new cell is 2101, right after the last one, and so within the part that the next look-up
  // covers.
  ASSERT_EQ(added, kLast + 1);
  const CellRecord& cell = Cell(added);
  EXPECT_EQ(cell.Translation6, "capital-france");
  EXPECT_EQ(cell.Translation4, 96);
  // Field 8 keeps the input that taught the pattern, field 12 the reply.
  EXPECT_EQ(cell.Translation8, "capital france");
  EXPECT_EQ(cell.Translation12, "the capital of france is paris");

  // Known now: not stored again, and it answers.
  RASThread(ai);
  EXPECT_EQ(ai.bd.BDLastEntry, added);
  EXPECT_TRUE(WasLogged("RAS: BD:    2101  capital-france"));

  // The key would be "yy-zz", long enough to store, so it is the B codes that prevent it.
  Input({{"zz", 'B'}, {"yy", 'B'}});
  RASThread(ai);
  EXPECT_EQ(ai.bd.BDLastEntry, added) << "words without cells teach nothing";
}

TEST_F(Ras, AnInputCodedBRStoresNoPattern) {
  ai.engine.SentenceCode = "BR";
  // With its joint this key would be stored as a pattern under another sentence code.
  ai.bd.PutInTFFields.Text[2] = "a-b";
  ai.bd.PutInTFFields.Text[8] = "reply";
  RASPutInTF(ai);
  EXPECT_EQ(ai.bd.BDLastEntry, kLast);
  EXPECT_FALSE(t.TracesOf("is found RAS word not added").empty());
}

TEST_F(Ras, ATimeInToPrintClearsTheSlot) {
  Text({"car: finished at: noon"});
  Input({{"car", '%'}});
  // RAS puts this text back after its search for the subject, so it is still in ToPrint when the
  // check for a time runs.
  ai.engine.ToPrint = "at: noon";
  RASThread(ai);
  EXPECT_TRUE(WasLogged("RAS:        Internal RAS filtre activated resetting ToPrint and ReplyQuality..."));
  EXPECT_EQ(Slot(), "");
  EXPECT_EQ(SlotRQ(), 0);
}

TEST_F(Ras, NoReplyAsksTheDictionaryOfCell932AndLearnsItsAnswer) {
  ai.shell.LearnSwitch[1] = 1;
  // The quality that the learned reply carries into RAS's slot.
  ai.shell.RQSlider[12] = 6;
  CheckFix(ai, "startup");
  // Set again after CheckFix, so that new cells count from 2100 whatever the call did to the
  // header.
  SetHeader(kLast, 2000);
  // The look-up uses these two fields itself, so the values show whether RAS puts them back.
  ai.gen.NewTFWord = "waiting";
  ai.gen.NewTFWordCode = "B";
  // The second line holds the three words in the order of the question and is not the one taken;
  // the third is the answer.
  page.lines = {"intro", "answers about ring sell gold", "gold rings sell well"};
  Input({{"ring", 'H'}, {"sell", '&'}, {"gold", '%'}});
  RASThread(ai);
  // The key's words arrive in the query with plus signs in place of the joints.
  EXPECT_EQ(ai.kw.DownloadURL, "http://dictionary.localhost/web?q=ring+sell+gold");
  EXPECT_EQ(Slot(), "gold rings sell well");
  EXPECT_EQ(SlotRQ(), 6);
  EXPECT_EQ(ai.engine.OutPutFiltre[16], "");
  EXPECT_EQ(ai.gen.NewTFWord, "waiting") << "the input's own new word still waits";
  EXPECT_EQ(ai.gen.NewTFWordCode, "B");
  // The key is stored with the answer.
  EXPECT_EQ(Word(ai.bd.BDLastEntry), "ring-sell-gold");
  // The key was first stored with an empty reply, and the answer was then written into field 12 of
  // that cell.
  EXPECT_EQ(Cell(ai.bd.BDLastEntry).Translation12, "gold rings sell well");
}

}  // namespace
