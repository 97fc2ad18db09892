// The search-engine reply: the file way through the connection words, and
// the query of the download way. The download and the page's reduction are
// left as a finished download leaves them.
#include <string>

#include "braindb/braindb.h"
#include "common/common.h"
#include "engine/test_engine.h"
#include "generators/generators.h"

namespace {

// Drives SearchEngine through cell 910 and checks what it leaves in output slot 12, NoOutputList,
// the download address and the log. SetUp turns the slider on and supplies two connection words,
// and each test then sets the cell and the engine's inputs. State lasts from one call to the next
// within a test, so a second run needs old results cleared or inputs filled again.
class SearchEngineReply : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ai.shell.RQSlider[31] = 4;
    ai.gen.ConnectionWords[1] = "animal";
    ai.gen.ConnectionWords[2] = "pet";
  }
  // A nonzero order offers the text in ToPrint, while 0 offers ConnectionText. Field 10 is
  // appended after the encoded query.
  void Cell910(const std::string& field8, std::int32_t mode = 0, std::int32_t order = 0) {
    EditCell(910, [&](CellRecord& c) {
      c.Translation8 = field8;
      c.Translation1 = mode;
      c.Translation3 = order;
      c.Translation10 = "&n=5";
    });
  }
};

TEST_F(SearchEngineReply, SliderAtZeroDoesNothing) {
  ai.shell.RQSlider[31] = 0;
  Cell910("data\\cf.txt");
  SearchEngine(ai);
  EXPECT_EQ(ai.engine.NoOutputList, "");
  EXPECT_TRUE(Logged().empty());
}

TEST_F(SearchEngineReply, TheFileWayOffersTheBestConnectedLineOrListsConOnce) {
  ASSERT_TRUE(common::WriteLines(t.Path("text/a.txt"), {"nothing here", "a pet is an animal"}));
  ASSERT_TRUE(common::WriteLines(t.Path("data/cf.txt"), {"text/a.txt"}));
  Cell910("data\\cf.txt");
  SearchEngine(ai);
  EXPECT_EQ(ai.engine.OutPutFiltre[12], "a pet is an animal");
  EXPECT_EQ(ai.engine.OutPutRQ[12], 4);
  EXPECT_TRUE(WasLogged("SEN: RQ: 4  CON count: 2, a pet is an animal"));

  // The file way leaves the slot untouched when no line connects, so the earlier reply would
  // remain. The second of the two runs below finds "CON" already listed and adds nothing.
  ai.engine.OutPutFiltre[12].clear();
  ASSERT_TRUE(common::WriteLines(t.Path("text/a.txt"), {"nothing here"}));
  SearchEngine(ai);
  SearchEngine(ai);
  EXPECT_EQ(ai.engine.OutPutFiltre[12], "");
  EXPECT_EQ(ai.engine.NoOutputList, "CON ");
}

TEST_F(SearchEngineReply, TheQueryOfEachModeGoesIntoTheAddressEncoded) {
  Engine& en = ai.engine;
  en.NounWords[0] = "car";
  en.AdjectiveWord = "red";
  en.VerbWords[0] = "drive";
  ai.gen.RASWord = "capital-france";
  en.AiInput = "  a&b c#d";
  struct Case {
    std::int32_t mode;
    std::string query;
  };
  // In mode 1 a later word replaces an earlier one: "car red" becomes "car drive" because the verb
  // is tested last. Mode 2 splits RASWord at "-", and mode 0 drops the leading blanks before
  // encoding.
  for (const Case& c : {Case{1, "car+drive"}, Case{2, "capital+france"}, Case{0, "a%26b+c%23d"}}) {
    Cell910("http://127.0.0.1/s?q=", c.mode);
    SearchEngine(ai);
    EXPECT_EQ(ai.kw.DownloadURL, "http://127.0.0.1/s?q=" + c.query + "&n=5") << c.mode;
    EXPECT_EQ(ai.kw.DownloadFileName, t.Path("SENew.txt"));
  }
  en.VerbWords[0].clear();
  Cell910("http://127.0.0.1/s?q=", 1);
  SearchEngine(ai);
  EXPECT_EQ(ai.kw.DownloadURL, "http://127.0.0.1/s?q=car+red&n=5");

  // Without a noun mode 1 has no query.
  en.NounWords[0].clear();
  // A leftover adjective would still give the query "red", even without a noun.
  en.AdjectiveWord.clear();
  // An empty query returns before the address is set, so the previous one would still be there.
  ai.kw.DownloadURL.clear();
  SearchEngine(ai);
  EXPECT_EQ(ai.kw.DownloadURL, "");
  EXPECT_TRUE(WasLogged("SEN: RQ: 0  no output"));
}

TEST_F(SearchEngineReply, AnEmptyField8UsesTheDefaultSearchEngine) {
  ai.engine.AiInput = "hello";
  Cell910("");
  SearchEngine(ai);
  EXPECT_EQ(ai.kw.DownloadURL, "http://dictionary.localhost/web?q=hello&n=5");
  // The default goes only into the record buffer, which is not written back.
  EXPECT_EQ(Cell(910).Translation8, "") << "the default is not stored";
}

TEST_F(SearchEngineReply, AFailedDownloadGivesNoCandidate) {
  ai.engine.AiInput = "hello";
  ai.gen.ConnectionText = " animal pet";
  ai.engine.ToPrint = "an earlier stage's text";
  ASSERT_TRUE(common::WriteLines(t.Path("SENew.txt"), {"an earlier page with a pet animal"}));
  // A nonzero result skips the page's reduction and clears both candidate texts.
  ai.kw.DownloadResult = 6;
  Cell910("http://127.0.0.1/s?q=", 0, 1);
  SearchEngine(ai);
  EXPECT_EQ(ai.engine.OutPutFiltre[12], "");
  EXPECT_EQ(ai.engine.NoOutputList, "SEN ");
  EXPECT_EQ(FileSize("SENew.txt"), -1);

  Cell910("http://127.0.0.1/s?q=", 0, 0);
  // The first run cleared this text; order 0 would offer it if it survived the failure.
  ai.gen.ConnectionText = " animal pet";
  SearchEngine(ai);
  EXPECT_EQ(ai.engine.OutPutFiltre[12], "");
  EXPECT_EQ(ai.engine.NoOutputList, "SEN CON ");
  EXPECT_TRUE(WasLogged("CON: RQ: 0  no output"));
}

}  // namespace
