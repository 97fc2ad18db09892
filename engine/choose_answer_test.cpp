// ChooseAnswer: the highest RQ with ties to the earlier kind, the runner-up,
// the repeat test against the ring of the last nine replies, the boosts and
// the history cells.
#include "engine/engine.h"
#include "engine/test_engine.h"
#include "mind/mind.h"

namespace {

// Fills the engine's candidate texts and RQs by hand, runs ChooseAnswer or CheckPreviousAnswer on
// them and checks the delivered text, its quality, the log lines, the ring and the brain cells.
// The engine state lives on between calls inside a test: the ring, LastOutput, AllowRepeat and the
// switches stay as the previous round left them. A second round therefore starts with ClearOffers,
// which empties the candidates and nothing else, and sets again just what it wants changed.
class Choice : public EngineTest {
 protected:
  void Offer(int kind, const std::string& text, std::int32_t rq) {
    en.OutPutFiltre[kind] = text;
    en.OutPutRQ[kind] = rq;
  }
  void ClearOffers() {
    for (int i = 0; i < kSlotCount; ++i) Offer(i, "", 0);
  }
  Engine& en = ai.engine;
};

TEST_F(Choice, HighestRQWinsAndTheEarlierKindWinsATie) {
  en.RQWeight = 3;
  Offer(5, "from patterns", 7);
  // Kinds are scanned in ascending order and a new leader needs a strictly higher RQ, so kind 5
  // with the same 7 can't displace kind 2, though it was offered first.
  Offer(2, "from the brain", 7);
  Offer(9, "from parameters", 4);
  ChooseAnswer(ai);
  EXPECT_EQ(en.ToPrint, "from the brain");
  EXPECT_EQ(en.ReplyQuality, 7);
  EXPECT_EQ(en.PreviousOutputProcess, "BD");
  const std::string line = "OUT: RQ: 7  RQW: 3, OU: BD,  Brain Database, from the brain";
  EXPECT_TRUE(WasLogged(line));
  EXPECT_EQ(en.PreviousOutputLine, line);
  EXPECT_EQ(ai.log.LogText[1], line);
}

TEST_F(Choice, WinnerCodeIsTheTextBetweenOUAndTheComma) {
  for (int kind : {7, 15, 19, 25}) {
    ClearOffers();
    Offer(kind, "x", 5);
    ChooseAnswer(ai);
    // A label looks like ", OU: BD,  Brain Database". The search starts at 2 to pass the leading
    // comma and finds the one at 8, so three characters from 5 give " BD", trimmed to "BD".
    const std::string& label = OutputKindLabel(kind);
    EXPECT_EQ(en.PreviousOutputProcess, common::Trim(label.substr(5, label.find(',', 2) - 5))) << kind;
  }
}

TEST_F(Choice, RunnerUpIsDeliveredWhenTheWinnerRepeatsTheLastOutput) {
  // The comparison ignores case, so "Hello." counts as the same text as "hello.".
  en.LastOutput = "Hello.";
  Offer(2, "hello.", 8);
  Offer(9, "something else", 3);
  ChooseAnswer(ai);
  EXPECT_EQ(en.ToPrint, "something else");
  // The quality stays that of the winner, 8, although the runner-up with RQ 3 is delivered.
  EXPECT_EQ(en.ReplyQuality, 8);

  ClearOffers();
  en.AllowRepeat = 1;
  Offer(2, "hello.", 8);
  Offer(9, "something else", 3);
  ChooseAnswer(ai);
  EXPECT_EQ(en.ToPrint, "hello.");
}

TEST_F(Choice, RunnerUpIsTheLastDisplacedLeaderOrALaterDifferentCandidate) {
  en.LastOutput = "top";
  Offer(1, "first", 2);
  Offer(3, "top", 6);
  Offer(4, "top", 3);  // same text as the leader: not a runner-up
  ChooseAnswer(ai);
  EXPECT_EQ(en.ToPrint, "first");

  ClearOffers();
  Offer(1, "first", 2);
  Offer(3, "top", 6);
  // The runner-up is the latest differing candidate with a positive RQ, not the best one: "later"
  // with 1 replaces "first" with 2.
  Offer(8, "later", 1);
  ChooseAnswer(ai);
  EXPECT_EQ(en.ToPrint, "later");
}

TEST_F(Choice, ABlankCandidateNeverWinsWhateverItsRQ) {
  ai.shell.RQSlider[20] = 4;
  // Controls (C0, DEL, the C1 bytes) show as blanks, as does the no-break
  // space: none of them says anything either.
  const std::string blanks[] = {"",          "   ",          " \t ",      "\xA0\xA0",
                                "\x1F\v\f", "\x81\x8D\x7F", std::string("\0 \0", 3)};
  for (const std::string& blank : blanks) {
    SCOPED_TRACE("[" + blank + "]");
    en.LastOutput = "Before.";
    ClearOffers();
    Offer(3, blank, 9);
    Offer(4, "words", 5);
    Offer(12, blank, 7);
    ChooseAnswer(ai);
    EXPECT_EQ(en.ToPrint, "words");
    EXPECT_EQ(en.ReplyQuality, 5);

    // Only blanks on offer: nothing was rejected, so the emotion reply is
    // asked for, at the emotion slider's quality.
    ClearTraces();
    ClearOffers();
    Offer(3, blank, 9);
    ChooseAnswer(ai);
    EXPECT_TRUE(WasLogged("OUT: RQ: 4  OU: EM, Emotion, "));
  }
  // A NUL hides nothing after it: the words count.
  ClearOffers();
  Offer(3, std::string("\0words", 6), 9);
  Offer(4, "other", 5);
  ChooseAnswer(ai);
  EXPECT_EQ(en.ReplyQuality, 9);
}

TEST_F(Choice, RepeatOfTheLastNineIsRejectedAndZeroedOnlyWithTheOutputFilterSwitch) {
  // The count is per ring slot, not per candidate: one text held in two slots gives 2.
  en.PreviousAnswers[4] = "old reply";
  en.PreviousAnswers[7] = "old reply";
  Offer(2, "old reply", 6);
  Offer(9, "new reply", 3);
  ChooseAnswer(ai);
  EXPECT_EQ(en.ToPrint, "old reply");
  EXPECT_TRUE(WasLogged("OUT:        number of rejected outputs: 2"));

  ClearOffers();
  en.PreviousAnswers[1] = "old reply";
  ai.shell.LearnSwitch[4] = 1;
  Offer(2, "old reply", 6);
  Offer(9, "new reply", 3);
  ChooseAnswer(ai);
  EXPECT_EQ(en.ToPrint, "new reply");
  EXPECT_EQ(en.OutPutRQ[2], 0);

  ClearOffers();
  // With AllowRepeat at 1 the repeat test is skipped, so the RQ stays 6 even though the filter
  // switch is still on.
  en.AllowRepeat = 1;
  Offer(2, "old reply", 6);
  ChooseAnswer(ai);
  EXPECT_EQ(en.ToPrint, "old reply");
  EXPECT_EQ(en.OutPutRQ[2], 6);
}

TEST_F(Choice, NoFallbackWhenEverythingWasRejected) {
  // The input must differ from the empty reply, or the branch that logs the RQ 0 line would ask
  // for the emotion reply after all.
  en.AiInput = "say it again";
  en.PreviousAnswers[2] = "again";
  ai.shell.LearnSwitch[4] = 1;
  Offer(5, "again", 4);
  ChooseAnswer(ai);
  EXPECT_EQ(en.ToPrint, "");
  EXPECT_EQ(en.ReplyQuality, 0);
  EXPECT_TRUE(WasLogged("OUT: RQ: 0  RQW: 0, OUT: "));
  EXPECT_TRUE(WasLogged("OUT:        number of rejected outputs: 1"));
}

TEST_F(Choice, TheRingKeepsNineChoicesAndWrapsOnTheTenth) {
  for (int i = 1; i <= 9; ++i) {
    ClearOffers();
    Offer(2, "reply " + std::to_string(i), 5);
    ChooseAnswer(ai);
    EXPECT_EQ(en.PreviousAnswerIndex, i);
    EXPECT_EQ(en.PreviousAnswers[i], "reply " + std::to_string(i));
  }
  ClearOffers();
  ChooseAnswer(ai);
  EXPECT_EQ(en.PreviousAnswerIndex, 1);
  // The choice enters the ring before the emotion fallback replaces it, so the slot holds the
  // empty text.
  EXPECT_EQ(en.PreviousAnswers[1], "");
  EXPECT_TRUE(WasLogged("OUT:        previous answer loop"));
  EXPECT_TRUE(TracesOf("Scrole...OUT: RQ: 0  RQW:").empty());
}

TEST_F(Choice, BoostCellsTripleTheirSlotsOnceAndAreReset) {
  // Cell 1627 covers slots 10 to 18: position 1 is 9 x 1 + 1 = 10 and position 9 is 18.
  EditCell(1627, [](CellRecord& c) { c.InputCode = "100000001"; });
  // A request that isn't nine characters long boosts nothing, so slot 1 keeps its 5, but the cell
  // is still reset.
  EditCell(1626, [](CellRecord& c) { c.InputCode = "11"; });
  Offer(10, "ten", 2);
  Offer(18, "eighteen", 3);
  Offer(1, "one", 5);
  ChooseAnswer(ai);
  EXPECT_EQ(en.OutPutRQ[10], 6);
  EXPECT_EQ(en.OutPutRQ[18], 9);
  EXPECT_EQ(en.OutPutRQ[1], 5);
  EXPECT_EQ(en.ToPrint, "eighteen");
  EXPECT_EQ(Cell(1627).Translation7, " 18");
  EXPECT_EQ(Cell(1627).InputCode, "000000000");
  EXPECT_EQ(Cell(1626).InputCode, "000000000");
  EXPECT_EQ(Cell(1628).InputCode, "000000000");
  // Counted whenever a candidate takes the lead with "Question Noun Verb" in its line, not just
  // for the final winner. Kinds 1, 10 and 18 lead in turn here, and one of them matches.
  EXPECT_EQ(ai.shell.ProcessCounters[167], 1);
}

TEST_F(Choice, HistoryCellsKeepTheLastThreeCandidatesOfTheirKind) {
  for (const std::string text : {"a", "b", "c"}) {
    ClearOffers();
    Offer(5, text, 1);
    Offer(2, text, 1);
    ChooseAnswer(ai);
  }
  EXPECT_EQ(Cell(1010).Translation8, "c");
  EXPECT_EQ(Cell(1010).Translation7, "b");
  EXPECT_EQ(Cell(1010).Translation10, "a");
  EXPECT_EQ(Cell(1009).Translation8, "c");
  EXPECT_EQ(Cell(1009).Translation7, "");

  // For kind 2, Translation7 is an input: a text found there is copied to STSkipWord and isn't
  // shifted.
  EditCell(1009, [](CellRecord& c) { c.Translation7 = "skip me"; });
  ChooseAnswer(ai);
  EXPECT_EQ(en.STSkipWord, "skip me");
}

TEST_F(Choice, SentenceCodeAndPassGoIntoTheirCells) {
  en.InputSentenceCode = "#%B";
  ai.log.Pass = 41;
  ChooseAnswer(ai);
  EXPECT_EQ(Cell(1128).Translation8, "#%B");
  // PassCount runs before the cell is written, so 41 is stored as 42, with the leading blank Num
  // gives.
  EXPECT_EQ(Cell(1168).Translation8, " 42");
}

TEST_F(Choice, CheckPreviousAnswerLooksThroughTheRing) {
  en.PreviousAnswers[9] = "seen";
  en.MiscInt = 7;
  en.MiscVar = "";
  CheckPreviousAnswer(ai);
  // An empty MiscVar returns before MiscInt is reset, so the old 7 survives.
  EXPECT_EQ(en.MiscInt, 7);
  en.MiscVar = "seen";
  CheckPreviousAnswer(ai);
  EXPECT_EQ(en.MiscInt, 1);
  en.MiscVar = "unseen";
  CheckPreviousAnswer(ai);
  EXPECT_EQ(en.MiscInt, 0);
}

}  // namespace
