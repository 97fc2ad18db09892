// Sentence types: the structural codes and their word order, the lock-key
// cells, ST and SC learning, the connections cell 1606 and the ST tags.
#include <array>

#include "engine/test_engine.h"

namespace {

class SentenceTypes : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ai.shell.RQSlider[11] = 4;
  }

  // The ST stage on an input whose sentence code and codes are set by hand.
  std::string Type(const std::string& codes, const std::string& input = "is it you",
                   const std::string& sentenceCode = "###") {
    en.AiInput = input;
    en.SentenceCode = sentenceCode;
    en.STOutputCodes = codes;
    en.ToPrint = input;
    en.ReplyQuality = 0;
    ClearTraces();
    return SentenceType(ai, input, "ProcessInput");
  }

  // A lock-key cell: type, lock pattern (field 6) and reply (field 11).
  void PutLock(std::int32_t n, std::int32_t type, const std::string& lock, const std::string& reply,
               std::int32_t goOn = 0) {
    EditCell(n, [&](CellRecord& c) {
      c.Translation4 = type;
      c.Translation6 = lock;
      c.Translation11 = reply;
      c.Translation1 = goOn;
    });
  }

  Engine& en = ai.engine;
};

TEST_F(SentenceTypes, CodesArePutIntoWordOrder) {
  struct Case {
    std::string codes, ordered, sequence;
  };
  const Case cases[] = {
      {"RY:5:AQ:3:", "AQ:3:RY:5:", "aq:ry:"},
      {"AQ:3:RY:3:", "AQ:3:RY:3:", "aq:ry:"},
      {"SU:0:TP:30:OV:2:", "OV:2:", "ov:"},
  };
  for (const Case& c : cases) {
    Type(c.codes, "is it", "##");
    EXPECT_EQ(en.STOutputCodes, c.ordered) << c.codes;
    EXPECT_EQ(en.STCodeSequence, c.sequence) << c.codes;
  }
  EXPECT_EQ(en.STTypeWords, "verb ");
}

TEST_F(SentenceTypes, StructuralCodesFromTheSentenceCode) {
  // "you" anywhere in the text, and no "H": RY at position 1.
  Type("", "can you help", "###");
  EXPECT_EQ(en.STOutputCodes, "RY:1:");
  // A system word (D) is an instruction, a type-34 word (E) a question.
  Type("", "run what", "DE");
  EXPECT_EQ(en.STOutputCodes, "AI:1:AQ:2:");
}

TEST_F(SentenceTypes, LockTypesOpenAndLeversFit) {
  struct Case {
    std::int32_t type;
    std::string lock;
    bool fits;
  };
  // The input's codes AQ at 3 and RY at 5: the sequence 'aq:ry:'.
  const Case cases[] = {
      {137, "aq:ry:", true},   {137, "ry:aq:", false}, {135, "aq:ry:", true}, {135, "ry:tp:", false},
      {138, "ry:", true},      {136, "ry:aq:tp:", false}, {134, "aq:ry:", false},
  };
  for (const Case& c : cases) {
    PutLock(2010, c.type, c.lock, "matched");
    const std::string reply = Type("RY:5:AQ:3:");
    EXPECT_EQ(reply, c.fits ? "matched" : "") << c.type << " " << c.lock;
    EXPECT_EQ(en.STMatchedCell, c.fits ? 2010 : 0) << c.type << " " << c.lock;
  }
}

TEST_F(SentenceTypes, FittingLockRepliesWithItsTagsAndIsActivated) {
  ai.shell.RQSlider[14] = 5;
  PutWord(2001, "is");
  PutWord(2002, "it");
  PutWord(2003, "you");
  PutLock(2010, 138, "ry:", "are <ry:> sure");
  EditCell(2010, [](CellRecord& c) {
    c.WeightsMiscVar01 = "words:ACTIVE";
    c.WeightsMiscVar04 = "<rq:7>";
    c.WeightsMiscVar02 = "<v:3>";
  });
  en.AiInput = en.ToPrint = "is it you";
  ProcessInput(ai, "Timer1");
  // The activation's reply replaces the tagged text.
  EXPECT_EQ(en.OutPutFiltre[22], "ACTIVE");
  EXPECT_EQ(en.OutPutRQ[22], 7);
  EXPECT_TRUE(WasLogged("ST:  RQ: 7  ACTIVE, cell: 2010"));
  EXPECT_EQ(en.VibeValues[1], 3);
  EXPECT_EQ(en.STMatchedCell, 2010);
  EXPECT_EQ(ai.cells.ProcessCellNumber, 2010);
}

TEST_F(SentenceTypes, OnlyTheFirstFittingLockUnlessItsField1SaysGoOn) {
  PutLock(2010, 138, "ry:", "first");
  PutLock(2011, 138, "aq:", "second", 1);
  EXPECT_EQ(Type("RY:5:AQ:3:"), "first");
  EXPECT_EQ(en.STMatchedCell, 2010);
  PutLock(2010, 138, "ry:", "first", 1);
  EXPECT_EQ(Type("RY:5:AQ:3:"), "second");
  EXPECT_EQ(en.STMatchedCell, 2011);
  EXPECT_EQ(en.STPreviousCell, 2010);
}

TEST_F(SentenceTypes, STLearningAddsALockThatTheSameInputThenOpens) {
  ai.shell.LearnSwitch[16] = 1;
  const std::int32_t last = ai.bd.BDLastEntry;
  EXPECT_EQ(Type("AQ:1:RY:3:", "what is you"), "");
  ASSERT_EQ(ai.bd.BDLastEntry, last + 1);
  const CellRecord& cell = Cell(last + 1);
  EXPECT_EQ(cell.Translation4, 137);
  EXPECT_EQ(cell.Translation6, "aq:ry:");
  EXPECT_EQ(cell.Translation10, "AQ:1:RY:3:");
  EXPECT_EQ(cell.Translation11, "question you ");
  EXPECT_EQ(cell.Translation12, "what is you");
  EXPECT_EQ(Type("AQ:1:RY:3:", "what is you"), "question you");
  EXPECT_EQ(ai.bd.BDLastEntry, last + 1);
  // An input holding the skip word is not learnt.
  en.STSkipWord = "skip";
  Type("AQ:1:", "skip this");
  EXPECT_EQ(ai.bd.BDLastEntry, last + 1);
}

TEST_F(SentenceTypes, SCLearningAddsAnUnknownSentenceCode) {
  ai.shell.SCLearning = 1;
  ai.shell.RQSlider[37] = 1;
  const std::int32_t last = ai.bd.BDLastEntry;
  Type("", "dogs bark", "%'");
  ASSERT_EQ(ai.bd.BDLastEntry, last + 1);
  EXPECT_EQ(Cell(last + 1).Translation4, 32);
  EXPECT_EQ(Cell(last + 1).Translation6, "%'");
  EXPECT_EQ(Cell(last + 1).Translation11, "%'  is the sentence code for, dogs bark");
  Type("", "dogs bark", "%'");  // known now
  Type("", "dogs zzz", "%B");   // a word without a cell
  EXPECT_EQ(ai.bd.BDLastEntry, last + 1);
}

TEST_F(SentenceTypes, SubjectAndObjectGoIntoTheConnectionsCell) {
  en.InputWords[1] = "cat";
  en.InputWords[3] = "fish";
  en.WordCellNumber[1] = 2001;
  en.WordCellNumber[3] = 2003;
  EditCell(1606, [](CellRecord& c) { c.Node01ToCell = 2050; });
  Type("", "cat likes fish", "%'%");
  EXPECT_EQ(en.STOutputCodes, "SU:1:SO:3:");
  EXPECT_EQ(en.STSubjectWord, "cat");
  EXPECT_EQ(en.STObjectWord, "fish");
  const CellRecord& cell = Cell(1606);
  EXPECT_EQ(cell.Node01ToCell, 2001);
  EXPECT_EQ(cell.Node02ToCell, 2003);
  EXPECT_EQ(cell.Node03ToCell, 2050);
  EXPECT_EQ(cell.Translation7, "cat");
  EXPECT_EQ(cell.Translation8, "fish");
  EXPECT_EQ(cell.Translation10, "SU:1:SO:3:");
  EXPECT_TRUE(WasLogged("ST:         code: SU:1:SO:3:, SU:SO:, subject: cat, object: fish"));
}

// A word marked as subject by its cell keeps the subject; the cell entered is
// that word's cell, not its position.
TEST_F(SentenceTypes, MarkedSubjectEntersItsWordsCell) {
  en.InputWords[2] = "dog";
  en.InputWords[3] = "bone";
  en.WordCellNumber[2] = 2002;
  en.WordCellNumber[3] = 2003;
  en.NounWords[0] = "dog ";
  en.NounWords[2] = " 2";
  Type("SU:2:", "the dog bone", "#%%");
  EXPECT_EQ(en.STSubjectWord, "dog ");
  EXPECT_EQ(en.STOutputCodes, "SU:2:SO:3:");
  EXPECT_EQ(Cell(1606).Node01ToCell, 2002);
  EXPECT_EQ(Cell(1606).Node02ToCell, 2003);
}

TEST_F(SentenceTypes, ZoneJumpSkipsTheSortedZonesAndNeverRunsBackwards) {
  PutLock(2020, 137, "aq:", "skipped");
  PutLock(2040, 137, "aq:", "found");
  EditCell(1, [](CellRecord& c) {
    c.Node08ToCell = 2010;
    c.Node02ToCell = 2030;
  });
  EXPECT_EQ(Type("AQ:1:", "is it"), "found");
  // A damaged header whose typed end lies below the zone end: the scan goes on.
  EditCell(1, [](CellRecord& c) {
    c.Node08ToCell = 2030;
    c.Node02ToCell = 2005;
  });
  PutLock(2040, 137, "zz:", "");
  EXPECT_EQ(Type("AQ:1:", "is it"), "skipped");
}

// The advice to sort again comes only for zone ends that sorting would mend;
// a header never sorted, or sorted with small or empty zones, raises nothing.
TEST_F(SentenceTypes, DefragAdviceOnlyForDamagedZoneEnds) {
  const std::string advice = "MSG:        ST strange why, try running defrag!, stop";
  struct Case {
    const char* what;
    std::int32_t sortedLast;           // Node01ToNode
    std::array<std::int32_t, 8> ends;  // nodes 9 down to 2
    const char* reply;
    bool advised;
  };
  const Case cases[] = {
      {"never sorted, ends on the scan's spot", 0, {1998, 1998, 1998, 1998, 1998, 1998, 1998, 1998}, "found", false},
      {"sorted, zones 40 to 133 empty", 2050, {2001, 2002, 2002, 2002, 2002, 2002, 2002, 2002}, "found", false},
      {"sorted, zones 40 to 133 one cell", 2050, {2001, 2002, 2003, 2003, 2003, 2003, 2003, 2003}, "found", false},
      {"zone ends out of order", 2050, {2001, 2030, 2010, 2031, 2032, 2033, 2034, 2005}, "found", true},
      // The jump lands past the last cell: the scan ends there.
      {"zone ends past the last cell", 2050, {2001, 2002, 2003, 2003, 2003, 2003, 2003, 2090}, "", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EditCell(1, [&](CellRecord& c) {
      c.Node01ToCell = 2050;
      c.Node01ToNode = k.sortedLast;
      for (int node = 9; node >= 2; --node) c.NodeToCell(node) = k.ends[static_cast<size_t>(9 - node)];
    });
    ClearTraces();
    PutLock(2040, 137, "aq:", "found");
    EXPECT_EQ(Type("AQ:1:", "is it"), k.reply);
    EXPECT_EQ(WasLogged(advice), k.advised);
  }
}

TEST_F(SentenceTypes, STTagsPutsInputWordsForTheTags) {
  en.InputWords[1] = "cat";
  en.InputWords[2] = "dog";
  en.InputWords[3] = "fish";
  en.STSubjectWord = "bird";
  struct Case {
    std::string text, codes, result;
  };
  const Case cases[] = {
      {"modify <su:> now", "SU:2:", "modify dog  now"},
      {"<su:> - <so:>", "SU:1:SO:3:", "cat-fish"},
      {"<aq:> it", "RY:1:AQ:3:", "fish  it"},
      {"<su:> is here", "RY:1:", "bird  is here"},
      {"drop <xx:> tag", "RY:1:", "drop  tag"},
      {"plain text", "", "plain text"},
  };
  for (const Case& c : cases) EXPECT_EQ(STTags(ai, c.text, c.codes), c.result) << c.text;
}

}  // namespace
