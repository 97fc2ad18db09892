// The tag interpreter's walk: groups, conditions and else branches, jumps,
// the tag file, stops, the loop guard, the say step and the tags it carries
// out itself.
#include <algorithm>

#include "cells/cells.h"
#include "cells/test_tags.h"
#include "common/common.h"
#include "mind/mind.h"

namespace {

using Walker = TagsTest;

TEST_F(Walker, AnEmptyProgramDoesNothing) {
  ToPrint() = "kept";
  Walk("");
  EXPECT_EQ(ToPrint(), "kept");
  EXPECT_EQ(ai.engine.SendOutput, "");
  EXPECT_TRUE(Messages().empty());
}

// Field 7 says "seven" and field 8 "eight"; the program chooses.
struct Branch {
  std::string program, out, in, reply;
};

TEST_F(Walker, ConditionsJumpToTheFieldsAndElseBranchesTakeTheOthers) {
  const std::vector<Branch> cases = {
      // if/else over two groups: a jump abandons the rest of the program.
      {"<ifo=010000000 f8><f7-ifa>", "010000000", "000000000", "eight"},
      {"<ifo=010000000 f8><f7-ifa>", "000000001", "000000000", "seven"},
      // One group: "f7" is found inside "f7-ifa" and the later jump wins.
      {"<ifo=010000000 f8 f7-ifa>", "010000000", "000000000", "eight"},
      {"<ifo=010000000 f8 f7-ifa>", "110000000", "000000000", "seven"},
      // Several conditions in one group: either code sets the flag.
      {"<ifo=010000000 ifi=000000011 f8><words-ifa:none>", "000000001", "000000011", "eight"},
      {"<ifo=010000000 ifi=000000011 f8><words-ifa:none>", "010000000", "000000001", "eight"},
      {"<ifo=010000000 ifi=000000011 f8><words-ifa:none>", "000000001", "000000001", "none"},
      // The flag is per group.
      {"<ifo=010000000><f8><words-ifa:none>", "010000000", "000000000", "none"},
      // An empty code never matches.
      {"<ifo= f8><words-ifa:none>", "", "", "none"},
      {"<f10-ifa>", "000000000", "000000000", "ten"},
      {"<ifi=000000011 f11>", "000000000", "000000011", "eleven"},
  };
  for (const Branch& b : cases) {
    ToPrint().clear();
    Walk(b.program, b.out, b.in, [](CellRecord& c) {
      c.Translation7 = "<words-ifa:seven>";
      c.Translation8 = "<words-ifa:eight>";
      c.Translation10 = "<words-ifa:ten>";
      c.Translation11 = "<words-ifa:eleven>";
    });
    EXPECT_EQ(ToPrint(), b.reply) << b.program << " out " << b.out << " in " << b.in;
  }
}

TEST_F(Walker, AJumpToAnEmptyFieldEndsTheWalk) {
  Walk("<f7-ifa><words-ifa:rest>");
  EXPECT_EQ(ToPrint(), "");
}

TEST_F(Walker, AJumpReadsTheFieldOfTheRecordNowInTheBuffer) {
  Put(2010, [](CellRecord& c) { c.Translation7 = "<words-ifa:other>"; });
  // The store tag leaves its target, cell 2010, in the buffer.
  Walk("<lookup:2010><toprint-f8><f7-ifa>", "000000000", "000000000",
       [](CellRecord& c) { c.Translation7 = "<words-ifa:own>"; });
  EXPECT_EQ(ToPrint(), "other");
}

TEST_F(Walker, AProgramThatJumpsToItselfIsStoppedAfterFiveHundredCharacters) {
  ToPrint().clear();
  // 18 characters, then 21 a round: the 23rd round passes 500.
  Walk("<sayprint><f7-ifa>", "000000000", "000000000",
       [](CellRecord& c) { c.Translation7 = "<words-ifa:a><f7-ifa>"; });
  EXPECT_EQ(Messages(), std::vector<std::string>{"Stop: Loop stick"});
  EXPECT_EQ(ToPrint(), std::string(23, 'a'));
  // The say step still runs.
  EXPECT_EQ(ai.engine.SendOutput, std::string(23, 'a') + " ");
}

TEST_F(Walker, SayprintSaysTheReplyOnceAfterTheWalkAndKeepsIt) {
  ai.log.DebugMode = 1;
  ToPrint() = "hello";
  Walk("<sayprint><words-ifa: there><sayprint>");
  EXPECT_EQ(ToPrint(), "hello there");
  const auto& lines = t.mem.debug.lines;
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) {
                            return common::Contains(l, "SayPrint...from: NNActivateCell, ToPrint:");
                          }),
            1);
  EXPECT_EQ(Get(1042).Translation8, "hello there ");
}

TEST_F(Walker, TheReplyQualityTakesOneDigit) {
  const std::vector<std::pair<std::string, std::int32_t>> cases = {
      {"<rq:7>", 7}, {"<rq:10>", 3}, {"<rq:>", 0}, {"<rq=nne>", 6}};
  ai.shell.RQSlider[32] = 6;
  for (const auto& [program, rq] : cases) {
    ai.engine.ReplyQuality = 3;
    Walk(program);
    EXPECT_EQ(ai.engine.ReplyQuality, rq) << program;
  }
}

TEST_F(Walker, TagWordsInsideTheFreeTextOfAWordsTagTriggerToo) {
  ToPrint() = "before ";
  Walk("<words-ifa:clear once>");
  EXPECT_EQ(ToPrint(), "");
  EXPECT_EQ(ai.cells.TagOnce, " 2005 ");
}

TEST_F(Walker, OnceAddsTheCellUntilTheListHolds210Characters) {
  ai.cells.TagOnce = std::string(209, 'x');
  Walk("<once>");
  EXPECT_EQ(ai.cells.TagOnce, std::string(209, 'x') + " 2005 ");
  const std::string full = ai.cells.TagOnce;
  Walk("<once>");
  EXPECT_EQ(ai.cells.TagOnce, full);
}

TEST_F(Walker, ReplyTextTags) {
  struct Case {
    std::string program, before, swop, after;
  };
  const std::vector<Case> cases = {
      {"<b10-o>", "n=", "", "n=5"},
      {"<code-o>", "", "", "000000101"},
      {"<clear>", "gone", "", ""},
      {"<toprint=swopvar>", "gone", "swap", "swap"},
      {"<toprint+swopvar>", "a ", "swap", "a swap"},
      {"<checkwords>", "Is this known", "", "is known "},
  };
  // The words the word check knows.
  ai.kw.BigVarTwo = " known is ";
  for (const Case& c : cases) {
    ToPrint() = c.before;
    ai.cells.SwopVar = c.swop;
    Walk(c.program, "000000101");
    EXPECT_EQ(ToPrint(), c.after) << c.program;
  }
  ToPrint() = "kept";
  ai.cells.SwopVar.clear();
  Walk("<swopvar=toprint>");
  EXPECT_EQ(ai.cells.SwopVar, "kept");
}

TEST_F(Walker, AppendsStopAt255Characters) {
  ToPrint() = std::string(250, 'x');
  Walk("<words-ifa:123456789>");
  EXPECT_EQ(ToPrint(), std::string(250, 'x') + "12345");
}

TEST_F(Walker, FlagTags) {
  Walk("<allowrepeat><stop-m>");
  EXPECT_EQ(ai.engine.AllowRepeat, 1);
  EXPECT_EQ(ai.cells.NNEStop, 1);
}

TEST_F(Walker, OuttoinTakesTheReplyAsTheNextInputOnlyWhenNoneWaits) {
  ToPrint() = "again";
  Walk("<outtoin>");
  EXPECT_EQ(ai.engine.ImmediateInput, "again");
  ToPrint() = "other";
  Walk("<outtoin>");
  EXPECT_EQ(ai.engine.ImmediateInput, "again");
}

TEST_F(Walker, StoptagOnlyShowsItsMessage) {
  Walk("<stoptag><words-ifa:on>");
  EXPECT_EQ(Messages(), std::vector<std::string>{"Stop...tag: Stop tag"});
  EXPECT_EQ(ToPrint(), "on");
}

TEST_F(Walker, StrayBracketsDoNothing) {
  Walk("x><words-ifa:a> <words-ifa:b");
  EXPECT_EQ(ToPrint(), "a");
}

// "<ifpi=i-ac:" acts when the input code is the one the cell had before;
// "<iftp=sv-ac:" when the reply equals SwopVar. Either ends the walk and
// leaves its group in TagGroup.
TEST_F(Walker, TheConditionalActivationsEndTheWalk) {
  ai.cells.PrevInputCode = "000000011";
  Walk("<ifpi=i-ac:2010><words-ifa:x>", "000000000", "000000011");
  EXPECT_EQ(ai.cells.NextCellToActivate, 2010);
  EXPECT_EQ(ToPrint(), "");
  EXPECT_EQ(ai.cells.TagGroup, "<ifpi=i-ac:2010>");

  ai.cells.NextCellToActivate = 0;
  Walk("<ifpi=i-ac:2010><words-ifa:x>", "000000000", "000000001");
  EXPECT_EQ(ai.cells.NextCellToActivate, 0);
  EXPECT_EQ(ToPrint(), "x");

  ToPrint() = "same";
  ai.cells.SwopVar = "same";
  Walk("<iftp=sv-ac:2011><words-ifa:x>");
  EXPECT_EQ(ai.cells.NextCellToActivate, 2011);
  EXPECT_EQ(ToPrint(), "same");
  EXPECT_EQ(ai.cells.TagGroup, "<iftp=sv-ac:2011>");

  ai.cells.NextCellToActivate = 0;
  ai.cells.SwopVar = "other";
  Walk("<iftp=sv-ac:2011><words-ifa:x>");
  EXPECT_EQ(ai.cells.NextCellToActivate, 0);
  EXPECT_EQ(ToPrint(), "samex");
  EXPECT_EQ(ai.cells.TagGroup, "");
}

TEST_F(Walker, ATagFileIsWalkedInPlaceOfTheRestButAJumpOfTheSameGroupWins) {
  ASSERT_TRUE(common::WriteLines(t.Path("text/tags.txt"), {"<words-ifa:from >", "<words-ifa:file>"}));
  auto fields = [](CellRecord& c) {
    c.Translation9 = "text\\tags.txt";
    c.Translation7 = "<words-ifa:seven>";
  };
  Walk("<tagfile><words-ifa:rest>", "000000000", "000000000", fields);
  EXPECT_EQ(ToPrint(), "from file");
  ToPrint().clear();
  Walk("<tagfile f7-ifa><words-ifa:rest>", "000000000", "000000000", fields);
  EXPECT_EQ(ToPrint(), "seven");
}

// A node-words group also holds "words-ifo=" and "ifo=": it is left to the
// node-words tag alone.
TEST_F(Walker, ANodeWordsGroupIsNotAWordsGroup) {
  Put(2010, [](CellRecord& c) { c.Translation6 = "red"; });
  Walk("<nodewords-ifo=110000000>", "110000000", "000000000", [](CellRecord& c) {
    c.OutputCode = "110000000";
    c.Node01ToCell = 2010;
  });
  EXPECT_EQ(ToPrint(), " red ");
}

TEST_F(Walker, UwtextoutSetsTheUserWindowControlOfTheCell) {
  plat::WindowDesc desc;
  desc.caption = "User Window";
  desc.controls.push_back({plat::ControlKind::Edit, kCell, "", 0, 0, 10, 10, plat::kStyleNone});
  ai.senses.UserWin = t.mem.ui.CreateWindow(desc, [](plat::WindowId, const plat::Event&) { return 0; });
  ToPrint() = "shown";
  Walk("<uwtextout>");
  EXPECT_EQ(t.mem.ui.Text(ai.senses.UserWin, kCell), "shown");
}

TEST_F(Walker, TheTraceListsTheGroups) {
  ai.log.DebugMode = 1;
  Walk("<rq:5> <words-ifa:hi>");
  const auto& lines = t.mem.debug.lines;
  // The line breaks between the groups show as blanks: a trace stays one line.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "[Ai ] NNActivateCell...NNETags:  <rq:5>  <words-ifa:hi>  "),
            lines.end());
}

// Through the activation: the copy cell's output code meets the program.
TEST_F(Walker, AnActivationRunsTheCellsProgram) {
  Put(2006, [](CellRecord& c) {
    c.InputCode = "000000011";
    c.WeightsMiscVar01 = "cell IN to cell OUT";
    c.WeightsMiscVar04 = "<rq:5><words-ifo=000000011 hi>";
  });
  NNActivateCell(ai, 2006, "Timer1");
  EXPECT_EQ(ToPrint(), " hi");
  EXPECT_EQ(ai.engine.ReplyQuality, 5);
}

TEST_F(Walker, OneActivationShowsOneStopBoxAndLogsTheRest) {
  // A cell that names itself runs its stop tag on every pass of the chain.
  Put(kCell, [](CellRecord& c) {
    c.WeightsMiscVar01 = "cell IN to cell OUT";
    c.WeightsMiscVar04 = "<stoptag><activate-cell:2005>";
  });
  NNActivateCell(ai, kCell, "Timer1");
  EXPECT_EQ(Messages(), std::vector<std::string>{"Stop...tag: Stop tag"});
  EXPECT_TRUE(common::Contains(ai.log.ScroleLine, "chain of cells stopped")) << ai.log.ScroleLine;
  // The next activation may show its own box again.
  Put(kCell, [](CellRecord& c) { c.WeightsMiscVar04 = "<stoptag>"; });
  NNActivateCell(ai, kCell, "Timer1");
  EXPECT_EQ(Messages().size(), 2u);
}

TEST_F(Walker, ALoopStickAfterAStopTagBoxIsOnlyLogged) {
  Walk("<stoptag><f7-ifa>", "000000000", "000000000", [](CellRecord& c) { c.Translation7 = "<f7-ifa>"; });
  EXPECT_EQ(Messages(), std::vector<std::string>{"Stop...tag: Stop tag"});
  EXPECT_TRUE(common::Contains(ai.log.ScroleLine, "MSG:        Stop, Loop stick")) << ai.log.ScroleLine;
}

}  // namespace
