// The intake of the main timer and the Enter key: when a line is taken, the
// length cap, the SR filter, the put-in queue, the immediate input, the input
// gate of cell 1509 and the deferral of an Enter during a cycle.
#include <algorithm>
#include <filesystem>
#include <functional>

#include "engine/test_engine.h"
#include "log/log.h"
#include "mind/mind.h"

namespace {

class Intake : public EngineTest {
 protected:
  int TakenCount(const std::string& line) {
    const auto lines = Logged();
    return static_cast<int>(std::count(lines.begin(), lines.end(), "IN:         " + line));
  }
  bool Taken(const std::string& line) { return TakenCount(line) > 0; }
  // Every cycle begins with a line of stars.
  int Cycles() {
    const auto lines = Logged();
    return static_cast<int>(std::count(lines.begin(), lines.end(), "****"));
  }
  // An Enter that waits in the queue for the next message pump, which runs
  // inside the cycle.
  void PostEnter() {
    plat::Event enter;
    enter.kind = plat::EventKind::Command;
    enter.id = aiwin::kInputBox;
    enter.code = plat::Notify::Enter;
    ui().Post(ai.shell.AiWin, enter);
  }
  void PressEnter() { ui().PressEnter(ai.shell.AiWin, aiwin::kInputBox); }
  // The user types `line` and presses Enter while a cycle runs: a window
  // that does so on a private message, which reaches it through the cycle's
  // own message pump. Returns the window to post to. On the small display,
  // whose strip lets no messages run before the cycle (the full display's
  // does, at the start of every tick, before a cycle is busy).
  plat::WindowId UserTypesDuringTheCycle(const std::string& line) {
    ai.shell.SmallDisplay = 1;
    plat::WindowDesc desc;
    desc.caption = "user";
    return ui().CreateWindow(desc, [this, line](plat::WindowId, const plat::Event& e) -> std::intptr_t {
      if (e.kind != plat::EventKind::Private) return 0;
      Type(line);
      PostEnter();
      return 0;
    });
  }
};

TEST_F(Intake, TypedLineIsTakenWhenTheBoxReadsTheSameOnTwoTicks) {
  Type("hello");
  Tick();
  EXPECT_FALSE(Taken("hello"));
  EXPECT_EQ(Box(aiwin::kInputBox), "hello");
  EXPECT_EQ(ai.engine.PreviousBoxText, "hello");
  Tick();
  EXPECT_TRUE(Taken("hello"));
  EXPECT_EQ(Box(aiwin::kInputBox), "");
  EXPECT_EQ(ai.engine.LastInput, "hello");
  EXPECT_EQ(ai.engine.SendInput, "hello");
  EXPECT_EQ(ai.engine.EngineBusy, 0);
}

TEST_F(Intake, ChangingTextWaitsForTheNextTick) {
  Type("hel");
  Tick();
  Type("hello");
  Tick();
  EXPECT_FALSE(Taken("hel"));
  EXPECT_FALSE(Taken("hello"));
  Tick();
  EXPECT_TRUE(Taken("hello"));
}

TEST_F(Intake, EnterAndTheOkButtonTakeTheLineAtOnceAndRearmTimerOne) {
  Type("hello");
  PressEnter();
  EXPECT_TRUE(Taken("hello"));
  EXPECT_TRUE(ui().TimerArmed(ai.shell.AiWin, 1));
  EXPECT_EQ(ui().FocusedControl(ai.shell.AiWin), aiwin::kInputBox);

  Type("again");
  ui().Click(ai.shell.AiWin, aiwin::kButtonOK);
  EXPECT_TRUE(Taken("again"));
  EXPECT_EQ(passes, 0);
}

TEST_F(Intake, TwoHundredCharactersAreTakenTwoHundredAndOneAreAnOverload) {
  const std::string fits(200, 'a');
  Type(fits);
  PressEnter();
  EXPECT_TRUE(Taken(fits));

  const std::string tooLong(201, 'b');
  Type(tooLong);
  PressEnter();
  EXPECT_FALSE(Taken(tooLong));
  EXPECT_EQ(Box(aiwin::kInputBox), "");
  EXPECT_EQ(Box(aiwin::kOutputBox), "Input overload...");
  // The same text on the next tick is not taken either: the box is empty.
  Tick();
  Tick();
  EXPECT_FALSE(Taken(tooLong));
}

TEST_F(Intake, BlanksOnlyStayInTheBox) {
  Type("   \t ");
  Tick();
  Tick();
  EXPECT_EQ(Box(aiwin::kInputBox), "   \t ");
  EXPECT_TRUE(TracesOf("Start time:").empty());
}

TEST_F(Intake, QueuedSentencesEnterTheBoxWithABlankAndAreTakenInOrder) {
  QueueInput(ai, "first");
  QueueInput(ai, "second");
  Tick();
  EXPECT_EQ(Box(aiwin::kInputBox), " first");
  EXPECT_TRUE(WasLogged("PUT: IN:    first,\tClearPutInInput: 0"));
  EXPECT_EQ(ai.shell.ProcessCounters[7], 1);
  Tick();
  EXPECT_FALSE(Taken(" first"));
  EXPECT_EQ(ai.shell.PutInInput, "second");
  EXPECT_EQ(ai.shell.PutInInputTwo, "");
  Tick();
  EXPECT_TRUE(Taken(" first"));
  Tick();
  EXPECT_EQ(Box(aiwin::kInputBox), " second");
  Tick();
  Tick();
  EXPECT_TRUE(Taken(" second"));
}

// A line from elsewhere (a peer, the channel, a tag) is taken past the box:
// what the user is typing stays. The user's line goes first once it is due,
// at its Enter or standing since the last tick, and is taken whole.
TEST_F(Intake, ALineFromElsewhereLeavesTheUsersTypingAndWaitsBehindTheirLine) {
  Type("half typed");
  ai.engine.ImmediateInput = "from the web";
  Tick();
  EXPECT_TRUE(Taken("from the web"));
  EXPECT_EQ(ai.engine.ImmediateInput, "");
  EXPECT_EQ(Box(aiwin::kInputBox), "half typed");

  Type("half typed and done");
  ai.engine.ImmediateInput = "from a peer";
  PressEnter();
  EXPECT_TRUE(Taken("half typed and done"));
  EXPECT_FALSE(Taken("from a peer"));
  EXPECT_EQ(Box(aiwin::kInputBox), "");
  Tick();
  EXPECT_TRUE(Taken("from a peer"));

  Type("standing");
  ai.engine.ImmediateInput = "first from the web";
  Tick();
  ai.engine.SRFilterHold = 0;  // the last reply's hold spent
  ai.engine.ImmediateInput = "then from the web";
  Tick();
  EXPECT_TRUE(Taken("standing"));
  EXPECT_FALSE(Taken("then from the web"));
  Tick();
  EXPECT_TRUE(Taken("then from the web"));
}

// A queued line stands in the box; the user types around it: the queued
// line goes in by itself, and the user's line is what they typed, alone.
TEST_F(Intake, WhatTheUserTypesAroundAQueuedLineIsTheirLineAlone) {
  QueueInput(ai, "queued");
  Tick();
  ASSERT_EQ(Box(aiwin::kInputBox), " queued");
  Type("mine queued");
  Tick();
  EXPECT_TRUE(Taken(" queued"));
  EXPECT_EQ(Box(aiwin::kInputBox), "mine queued");
  PressEnter();
  EXPECT_TRUE(Taken("mine"));
  EXPECT_EQ(TakenCount(" queued"), 1);
  EXPECT_EQ(Cycles(), 2);
}

TEST_F(Intake, SRFilterRefusesALineThatStandsWhileItCountsDown) {
  ai.engine.SRFilterHold = 3;
  Type("one");
  Tick();
  EXPECT_EQ(ai.engine.SRFilterHold, 2);
  EXPECT_EQ(Box(aiwin::kInputBox), "one") << "text still being typed stays";
  Tick();
  EXPECT_EQ(ai.engine.SRFilterHold, 1);
  EXPECT_EQ(Box(aiwin::kInputBox), "");
  const auto status = Statuses();
  EXPECT_NE(std::find(status.begin(), status.end(), "SR filter input rejected: one"), status.end());
  // An Enter is the user's own: taken while the filter counts down.
  Type("two");
  PressEnter();
  EXPECT_TRUE(Taken("two"));
  EXPECT_FALSE(Taken("one"));
}

TEST_F(Intake, EnterWhileACycleRunsIsServedOnTheNextTick) {
  ai.engine.EngineBusy = 1;  // a cycle is running
  Type("later");
  PressEnter();
  EXPECT_FALSE(Taken("later"));
  EXPECT_TRUE(ai.engine.EnterDeferred);
  ai.engine.EngineBusy = 0;  // the cycle ended
  Tick();
  EXPECT_TRUE(Taken("later"));
}

// Each Enter that comes while a cycle runs takes what the box held at that
// Enter and nothing typed after it; the lines are taken one to a tick, in
// order, and the keys after the last Enter stay in the box.
TEST_F(Intake, EachEnterWhileACycleRunsTakesTheBoxAsItStoodAtThatEnter) {
  ai.engine.EngineBusy = 1;  // a cycle is running
  Type("one");
  PressEnter();
  Type("one two");
  PressEnter();
  Type("one two three");
  ai.engine.EngineBusy = 0;  // the cycle ended
  Tick();
  EXPECT_TRUE(Taken("one"));
  EXPECT_EQ(Box(aiwin::kInputBox), " two three");
  Tick();
  EXPECT_TRUE(Taken(" two"));
  EXPECT_EQ(Box(aiwin::kInputBox), " three");
  EXPECT_FALSE(ai.engine.EnterDeferred);
  EXPECT_EQ(Cycles(), 2);
}

TEST_F(Intake, WithAutomaticInputOffATypedLineWaitsForItsEnterAndNothingElseWaits) {
  ai.shell.AutoInputOff = 1;
  Type("half a li");
  Tick();
  Tick();
  Tick();
  EXPECT_FALSE(Taken("half a li")) << "a pause in typing takes nothing";
  PressEnter();
  EXPECT_TRUE(Taken("half a li"));
  // An Enter that comes while a cycle runs is taken on the next tick.
  ai.engine.EngineBusy = 1;
  Type("later");
  PressEnter();
  ai.engine.EngineBusy = 0;
  Tick();
  EXPECT_TRUE(Taken("later"));
  // A queued line (the command line, a fed file) goes through the box and is
  // taken without an Enter; a line handed in from outside (a window message)
  // too.
  QueueInput(ai, "from the queue");
  Tick();
  Tick();
  EXPECT_TRUE(Taken(" from the queue"));
  ai.engine.ImmediateInput = "from a window";
  Tick();
  EXPECT_TRUE(Taken("from a window"));
}

TEST_F(Intake, EnterDeliveredByTheCyclesOwnMessagePumpStartsNoSecondCycle) {
  // An Enter on the same line, then a second line typed and entered, both
  // while the cycle of the first runs.
  const plat::WindowId user = UserTypesDuringTheCycle("second");
  Type("once");
  PostEnter();
  ui().PostPrivate(user, 1, 0, 0);
  PressEnter();
  EXPECT_EQ(Cycles(), 1);
  EXPECT_EQ(TakenCount("once"), 1);
  EXPECT_FALSE(Taken("second"));  // not inside the running cycle
  EXPECT_TRUE(ai.engine.EnterDeferred);
  EXPECT_EQ(ui().QueuedEvents(), 0u);
  // The next tick serves the Enter (the cycle's start emptied the box).
  Tick();
  EXPECT_EQ(TakenCount("once"), 1);
  EXPECT_FALSE(ai.engine.EnterDeferred);
}

// An alarm of the tick runs its cell and ResetVars, which ends a cycle; the
// cycle that the same tick then starts on a line handed in from outside is
// busy all the same: an Enter that comes through its message pump waits for
// the next tick.
TEST_F(Intake, AnAlarmOfTheTickThatStartsACycleLeavesThatCycleBusy) {
  constexpr std::int32_t kAlarm = 2050;
  EditCell(kAlarm, [](CellRecord& c) {
    c.Translation5 = "alarm";
    c.Translation7 = "07:05";
  });
  EditCell(940, [](CellRecord& c) { c.Node01ToCell = kAlarm; });
  t.mem.clock.SetNow({2024, 5, 6, 7, 5, 10});
  ai.shell.AlarmMinute = "07:04";
  // The alarm's cell has had its one run of this input (its tag-once mark
  // stands): the alarm lets no messages run before its ResetVars, so the
  // user's line comes through the pump of the cycle itself.
  ai.cells.TagOnce = " 2050 ";
  const plat::WindowId user = UserTypesDuringTheCycle("second");
  ai.engine.ImmediateInput = "first";
  ui().PostPrivate(user, 1, 0, 0);
  MainPass();  // timer 1's tick, run here so that the post waits for its pumps
  EXPECT_EQ(ai.shell.AlarmMinute, "07:05");
  EXPECT_TRUE(WasLogged("IN:         first"));
  EXPECT_FALSE(Taken("second"));
  EXPECT_TRUE(ai.engine.EnterDeferred);
  EXPECT_EQ(Cycles(), 1);
}

TEST_F(Intake, ControlCharactersOfAnyInputBecomeBlanks) {
  Type("one\r\ntwo\tthree\x01");
  PressEnter();
  EXPECT_TRUE(Taken("one  two three ")) << ::testing::PrintToString(Logged());
  ai.engine.ImmediateInput = "four\nfive";
  Tick();
  EXPECT_TRUE(Taken("four five"));
}

TEST_F(Intake, NumbersAreHeldToThirtyTwoBits) {
  const std::pair<std::string, std::int32_t> cases[] = {
      {"3000000000", 2147483647},
      {"-3000000000", -2147483647 - 1},
      {"2147483647", 2147483647},
  };
  for (const auto& [line, number] : cases) {
    ai.engine.InputNumbers[2] = 0;
    ai.engine.ToPrint = line;
    DisectInput(ai);
    EXPECT_EQ(ai.engine.InputNumbers[2], number) << line;
  }
}

TEST_F(Intake, PresetWordsAreKnownWithBlanksAround) {
  struct Case {
    std::string line;
    std::int32_t run;
    std::int32_t restart;
  };
  const Case cases[] = {
      {" exitai", 0, 0}, {"exitai ", 0, 0}, {" coalhole ", 0, 0}, {" rerelaunch ", 0, 1}, {"exitai now", 1, 0},
  };
  for (const Case& c : cases) {
    ai.shell.Run = 1;
    ai.shell.RestartFlag = 0;
    ai.engine.ToPrint = c.line;
    DisectInput(ai);
    EXPECT_EQ(ai.shell.Run, c.run) << c.line;
    EXPECT_EQ(ai.shell.RestartFlag, c.restart) << c.line;
  }
}

TEST_F(Intake, ExitWordByEnterLeavesTimerOneStopped) {
  Type("exitai");
  PressEnter();
  EXPECT_EQ(ai.shell.Run, 0);
  EXPECT_FALSE(ui().TimerArmed(ai.shell.AiWin, 1));
}

// An exit word is not dissected, so the word lists still hold the input
// before it: the cycle ends there, and no keyword of that input runs again
// (a note written twice, an import that overwrites its own backup, a second
// sort).
TEST_F(Intake, AnExitWordRunsNoKeywordOfTheInputBefore) {
  ai.shell.RQSlider[14] = 5;
  const auto keywordWord = [this](std::int32_t n, const char* word, const char* keyword, const char* file) {
    EditCell(n, [&](CellRecord& c) {
      c.Translation6 = word;
      c.Translation5 = keyword;
      c.Translation9 = file;
    });
  };
  keywordWord(2090, "zqnote", "filewriteinput", "notes.txt");
  keywordWord(2091, "zqimport", "updatebrain", "data\\BrainData.txt");
  keywordWord(2092, "zqsort", "sortbrain", "");
  ASSERT_TRUE(common::WriteLines(t.Path("data/BrainData.txt"), {"entry: 2095", "f6:imported", "wmv04:"}));
  const auto backups = [this] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(t.Path("data")))
      if (const std::string name = entry.path().filename().string();
          name.rfind("BrainDatabase_", 0) == 0 && name != "BrainDatabase_COPY.dat")
        names.push_back(entry.path().string());
    return names;
  };
  const std::function<int()> runs[] = {
      [this] { return static_cast<int>(FileLines(t.Path("notes.txt")).size()); },
      [this] { return static_cast<int>(TracesOf("Scrole...TBD:        writing to Brain data from: ").size()); },
      [this] {
        const auto statuses = Statuses();
        return static_cast<int>(std::count(statuses.begin(), statuses.end(), "Defragmenting Brain database..."));
      }};
  const char* words[] = {"zqnote", "zqimport", "zqsort"};
  for (int i = 0; i < 3; ++i) {
    ai.shell.Run = 1;
    Type(words[i]);
    PressEnter();
    ASSERT_EQ(runs[i](), 1) << words[i];
    const std::vector<std::string> backupsBefore = backups();
    std::string backupBytes;
    if (!backupsBefore.empty()) common::ReadFileBytes(backupsBefore.front(), backupBytes);
    Type("exitai");
    PressEnter();
    EXPECT_EQ(ai.shell.Run, 0) << words[i];
    EXPECT_EQ(runs[i](), 1) << words[i];
    EXPECT_EQ(backups(), backupsBefore) << words[i];
    std::string backupAfter;
    if (!backupsBefore.empty()) common::ReadFileBytes(backupsBefore.front(), backupAfter);
    EXPECT_EQ(backupAfter, backupBytes) << words[i];
  }
  EXPECT_EQ(backups().size(), 1u) << "the import made its backup";
}

TEST_F(Intake, EnterAfterAnOutputEditRelearnsAndTakesNothing) {
  ai.shell.OutputEdited = 1;
  ui().KillTimer(ai.shell.AiWin, 1);
  Type("kept");
  PressEnter();
  EXPECT_FALSE(Taken("kept"));
  EXPECT_EQ(ai.shell.OutputEdited, 0);
  EXPECT_EQ(Box(aiwin::kInputBox), "kept");
  EXPECT_TRUE(ui().TimerArmed(ai.shell.AiWin, 1));
  const auto status = Statuses();
  ASSERT_GE(status.size(), 2u);
  EXPECT_TRUE(testkit::HasLine(status, "Creating new NNE cell conections with changed output..."));
  EXPECT_EQ(status.back(), "Timer started...");
}

TEST_F(Intake, AfterACycleTheCandidateTableAndPerInputStateAreEmpty) {
  Engine& en = ai.engine;
  for (int i = 0; i < kSlotCount; ++i) {
    en.OutPutFiltre[i] = "left over";
    en.OutPutRQ[i] = 5;
  }
  ai.shell.RQSlider[15] = 1;  // the QNV stage reports that it found nothing
  Type("hello");
  PressEnter();
  EXPECT_TRUE(WasLogged("OUT: NONE:  QNV "));
  for (int i = 0; i < kSlotCount; ++i) {
    EXPECT_EQ(en.OutPutFiltre[i], "") << i;
    EXPECT_EQ(en.OutPutRQ[i], 0) << i;
  }
  EXPECT_EQ(en.NoOutputList, "");
  EXPECT_EQ(en.MatchInput, "");
  EXPECT_EQ(en.PreviousBoxText, "");
  EXPECT_EQ(en.ToPrint, "");
  EXPECT_EQ(en.EngineBusy, 0);
  // The leftover of slot 1 was the only candidate and was said.
  EXPECT_EQ(Box(aiwin::kOutputBox), "Left over.");
}

// ---- The input gate, cell 1509 ---------------------------------------------

class InputGate : public Intake {
 protected:
  void Gate(std::int32_t mode, const std::string& trigger, std::int32_t order = 0) {
    EditCell(1509, [&](CellRecord& c) {
      c.Translation1 = mode;
      c.Translation3 = order;
      c.Translation7 = trigger;
    });
  }
  std::string Rejections() { return Cell(1509).Translation11; }
  void Enter(const std::string& text) {
    Type(text);
    PressEnter();
  }
};

TEST_F(InputGate, TriggerWordIsBlankedWhereverItStandsAndTheRestKeepsItsCase) {
  Gate(1, "ai");
  Enter("AI, what time is it");
  EXPECT_TRUE(Taken("  , what time is it"));
  Enter(" AI, what time is it");
  EXPECT_TRUE(Taken("   , what time is it"));
  EXPECT_EQ(Cell(1509).Translation8, "AI, what time is it");
  EXPECT_EQ(Cell(1509).Translation10, "ai, what time is it");
}

TEST_F(InputGate, RejectionsAreLoggedAndCountedUntilAnInputPasses) {
  Gate(1, "ai");
  Enter("what time is it");
  EXPECT_FALSE(Taken("what time is it"));
  EXPECT_TRUE(WasLogged("IN:         input rejected 1509 Mode = 1, no trigger word: ai"));
  EXPECT_EQ(Box(aiwin::kInputBox), "");
  EXPECT_EQ(Rejections(), " 1");
  Enter("what day is it");
  EXPECT_EQ(Rejections(), " 2");
  Enter("ai what day is it");
  EXPECT_EQ(Rejections(), " 0");
}

TEST_F(InputGate, TriggerWithACapitalOrEmptyRejectsEveryInput) {
  for (const std::string trigger : {"Ai", ""}) {
    Gate(1, trigger);
    Enter("Ai hello");
    Enter("ai hello");
    EXPECT_FALSE(Taken("   hello")) << trigger;
    EXPECT_EQ(Rejections(), " 2") << trigger;
    EditCell(1509, [](CellRecord& c) { c.Translation11 = ""; });
  }
}

TEST_F(InputGate, NodeWordsUnlockTheGateAndAreBlankedUnlessAnOrderIsFour) {
  PutWord(2001, "lamp");
  Gate(2, "");
  EditCell(1509, [](CellRecord& c) { c.NodeToCell(3) = 2001; });
  Enter("Lamp on");
  EXPECT_TRUE(Taken("     on"));

  Gate(2, "", 4);
  Enter("Lamp on");
  EXPECT_TRUE(Taken("lamp on"));

  Gate(2, "", 0);
  EditCell(2001, [](CellRecord& c) { c.Translation3 = 4; });
  Enter("Lamp off");
  EXPECT_TRUE(Taken("lamp off"));
}

TEST_F(InputGate, NodeLinksOutsideTheCellsOrWithoutAWordRejectEveryInput) {
  PutWord(2001, "");
  PutWord(2002, "lamp");
  Gate(2, "");
  EditCell(1509, [](CellRecord& c) {
    c.NodeToCell(1) = 1;
    c.NodeToCell(2) = 2001;
    c.NodeToCell(4) = kLastCell + 1;
  });
  Enter("lamp on");
  EXPECT_FALSE(Taken("     on"));
  EXPECT_EQ(Rejections(), " 1");
}

TEST_F(InputGate, OtherModesLetEveryInputPass) {
  Gate(0, "ai");
  Enter("hello");
  EXPECT_TRUE(Taken("hello"));
  EXPECT_EQ(Cell(1509).Translation8, "hello");
}

}  // namespace
