// The start-up of the Ai on the in-memory platform.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>
#include <functional>
#include <initializer_list>

#include "braindb/braindb.h"
#include "common/common.h"
#include "common/folder_lock.h"
#include "log/log.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "platform/memory/memory.h"
#include "shell/shell.h"
#include "shell/test_loops.h"
#include "testing/test_mind.h"
#include "testing/traces.h"
#include "testing/wait_for.h"
#include "toolbelt/toolbelt.h"

namespace {

constexpr const char* kMissingDatabase =
    "Can't find BrainDatabase.dat, creating new data folder, restarting the Ai may solve this problem";

// Settings records written before the Ai starts: record, value, text.
struct Setting {
  int record;
  int32_t value;
  std::string text;
};

void WriteSettings(const std::string& startFolder, std::initializer_list<Setting> settings) {
  SettingsRecordFile file;
  ASSERT_TRUE(file.Open(common::StartPath(startFolder, kSettingsFileName), true));
  for (const Setting& s : settings) ASSERT_TRUE(file.Write(s.record, {s.value, s.text}));
}

using testkit::HasLine;

bool ScrolledLine(Mind& ai, const std::string& line) {
  const auto& lines = ai.log.ScrollLines;
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::vector<std::string> DailyLog(Mind& ai) {
  std::vector<std::string> lines;
  common::ReadLines(DailyLogPath(ai), lines);
  return lines;
}

TEST(StartUp, EmptyStartFolderMakesTheDataFoldersAndTellsTheUserThenASecondStartMakesTheDatabase) {
  TempFolder folder;  // nothing in it
  {
    plat::MemoryPlatform mem;
    Mind ai(mem.platform(), folder.path);
    StartUp(ai, {});
    for (const char* sub : {"data", "text", "readout"}) EXPECT_TRUE(common::FolderExists(folder.Path(sub))) << sub;
    EXPECT_FALSE(common::FileExists(folder.Path("data/BrainDatabase.dat")));
    // "Messagebox" is off: the message is a scroll line.
    EXPECT_TRUE(mem.ui.messageBoxes.empty());
    EXPECT_TRUE(ScrolledLine(ai, std::string("MSG:        Error...Main, ") + kMissingDatabase));
    // The program runs on without a database.
    EXPECT_EQ(ai.shell.Run, 1);
    EXPECT_TRUE(mem.ui.WindowExists(ai.shell.AiWin));
    EXPECT_TRUE(mem.ui.TimerArmed(ai.shell.AiWin, 1));
    ShutDown(ai);
  }
  {
    plat::MemoryPlatform mem;
    Mind ai(mem.platform(), folder.path);
    StartUp(ai, {});
    EXPECT_TRUE(common::FileExists(folder.Path("data/BrainDatabase.dat")));
    // The ".bak" copy is made by a worker meanwhile.
    EXPECT_TRUE(testkit::WaitFor([&] { return common::FileExists(folder.Path("data/BrainDatabase.bak")); }));
    EXPECT_FALSE(ScrolledLine(ai, std::string("MSG:        Error...Main, ") + kMissingDatabase));
    // The system cells are there: record 1 and the fonts-and-colours cell.
    ASSERT_TRUE(ReadCell(ai, 1));
    EXPECT_EQ(ai.bd.NNExpandedFields.Translation6, "brain_length");
    EXPECT_GE(ai.bd.BDLastEntry, 2000);
    ASSERT_TRUE(ReadCell(ai, 816));
    EXPECT_EQ(ai.bd.NNExpandedFields.Translation12, "Courier New");
    ShutDown(ai);
  }
}

// Every file below the folder, with its bytes, and every folder.
std::map<std::string, std::string> FolderContents(const std::string& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    std::string bytes;
    if (entry.is_regular_file()) common::ReadFileBytes(entry.path().string(), bytes);
    contents[entry.path().string()] = entry.is_directory() ? "(folder)" : bytes;
  }
  return contents;
}

// A second program on a start folder that another holds says so and ends
// before it reads or writes any file there; once the first has ended, the
// start goes on as usual.
TEST(StartUp, ASecondProgramOnTheStartFolderSaysSoAndTouchesNoFile) {
  TempFolder folder{DataFolders()};
  WriteSettings(folder.path, {{rec::kAiName, 0, "Vesk"}, {rec::kMessageBoxOn, 0, ""}});
  ASSERT_TRUE(common::WriteFileBytes(folder.Path("data/BrowserInfo2.dat"), "kept"));
  ASSERT_TRUE(common::WriteFileBytes(folder.Path("data/IBBrainDatabase.dat"), "the first program's import"));
  common::FolderLock first;
  ASSERT_EQ(first.Take(folder.path), common::FolderLock::Result::Taken);
  const auto before = FolderContents(folder.path);
  {
    plat::MemoryPlatform mem;
    Mind ai(mem.platform(), folder.path);
    EXPECT_FALSE(AiMain(ai, {"hello"}));
    EXPECT_EQ(ai.shell.Run, 0);
    ASSERT_EQ(mem.ui.messageBoxes.size(), 1u);
    EXPECT_TRUE(common::Contains(mem.ui.messageBoxes[0].text, "Another Ai is already running in this folder (" + folder.path));
    EXPECT_EQ(mem.ui.messageBoxes[0].title, "Error...Main");
    EXPECT_EQ(mem.ui.Windows().size(), 0u) << "no window was opened";
  }
  {
    // Without a desktop the same words go to the debug output.
    plat::MemoryPlatform mem;
    Mind ai(mem.platform(), folder.path);
    ai.shell.NoDesktop = true;
    EXPECT_FALSE(StartUp(ai, {}));
    EXPECT_TRUE(mem.ui.messageBoxes.empty());
    EXPECT_TRUE(testkit::AnyHolds(mem.debug.lines, "Error...Main: Another Ai is already running in this folder"));
  }
  EXPECT_EQ(FolderContents(folder.path), before);

  first.Release();
  plat::MemoryPlatform mem;
  Mind ai(mem.platform(), folder.path);
  EXPECT_TRUE(StartUp(ai, {}));
  EXPECT_EQ(ai.shell.Run, 1);
  common::FolderLock third;
  EXPECT_EQ(third.Take(folder.path), common::FolderLock::Result::HeldByAnother) << "held while the Ai runs";
  ShutDown(ai);
  EXPECT_EQ(third.Take(folder.path), common::FolderLock::Result::Taken);
}

TEST(StartUp, SetsTheMainWindowUpAndArmsTheMainTimerWithTheSettingsInterval) {
  TestMind t;
  WriteSettings(t.folder.path, {{rec::kAiName, 0, "Vesk"}, {rec::kTimerText, 0, "1500"}, {rec::kWinWidth, 0, "700"}});
  StartUp(t.ai, {});
  Shell& sh = t.ai.shell;
  EXPECT_EQ(sh.VersionLabel, "ReV021or");
  EXPECT_EQ(t.mem.ui.Caption(sh.AiWin), "Vesk - ReV021or");
  // The start window has gone and the User Window stands in its slot,
  // hidden with its setting off: the main window is the one window shown.
  EXPECT_NE(t.ai.senses.UserWin, 0);
  EXPECT_EQ(t.ai.senses.UserWinShown, 0);
  for (plat::WindowId w : t.mem.ui.Windows()) EXPECT_TRUE(w == sh.AiWin || !t.mem.ui.IsVisible(w)) << w;
  // At most 630 wide, and laid out for its client area.
  EXPECT_EQ(t.mem.ui.Placement(sh.AiWin).width, 630);
  EXPECT_TRUE(t.mem.ui.ControlExists(sh.AiWin, aiwin::kScrollBox));
  EXPECT_EQ(t.mem.ui.FocusedControl(sh.AiWin), aiwin::kInputBox);
  EXPECT_EQ(sh.ProcessCounters[1], 1);
  EXPECT_EQ(sh.ProcessCounters[2], 1);
  EXPECT_EQ(sh.StartUpStage, 2);
  // A notice given before the main window was there shows in its scroll box.
  if (MidiOpen() == 0) {
    EXPECT_TRUE(common::Contains(t.mem.ui.Text(sh.AiWin, aiwin::kScrollBox),
                                 "MSG:        MIDI:      , no MIDI device detected -"));
  }
  EXPECT_EQ(t.ai.senses.WSBOpen, 4);
  EXPECT_EQ(t.ai.senses.AnalogBar1, 10);
  EXPECT_EQ(t.ai.senses.AnalogBar2, 10);
  EXPECT_EQ(t.ai.engine.HtmlTemplateCell, 831);
  EXPECT_EQ(sh.MainTimerMs, 1500);
  // The first pass comes after the interval, not before; it reads the
  // interval anew.
  sh.TimerText = "2500";
  t.mem.ui.AdvanceTime(1499);
  EXPECT_EQ(sh.MainTimerMs, 1500);
  t.mem.ui.AdvanceTime(1);
  EXPECT_EQ(sh.MainTimerMs, 2500);
  EXPECT_TRUE(t.mem.ui.TimerArmed(sh.AiWin, 1));
}

// A long interval does not hold back the first pass: what the command line
// queued ("exitai" among it) is in the input box after the default interval
// at most.
TEST(StartUp, TheFirstPassComesAfterTheDefaultIntervalAtMost) {
  TestMind t;
  WriteSettings(t.folder.path, {{rec::kTimerText, 0, "60000"}});
  StartUp(t.ai, {"exitai"});
  Shell& sh = t.ai.shell;
  EXPECT_EQ(sh.MainTimerMs, 60000);
  t.mem.ui.AdvanceTime(3000);
  EXPECT_EQ(t.mem.ui.Text(sh.AiWin, aiwin::kInputBox), " exitai");
}

struct CommandLineCase {
  std::vector<std::string> args;
  int32_t fullLog, debugMode;
  std::string queued;
};

TEST(StartUp, CommandLine) {
  const CommandLineCase cases[] = {
      {{}, 0, 0, ""},
      {{"log"}, 1, 0, ""},
      {{"debug"}, 0, 1, ""},
      {{"debug", "hello"}, 0, 1, ""},         // a word switches the first input off
      {{"hello", "there"}, 0, 0, "hello there"},
      {{"  \thi you"}, 0, 0, "hi you"},       // leading blanks and tabs go
      {{"Log", "Debug"}, 0, 0, "Log Debug"},  // the words count case
      {{"catalog"}, 1, 0, ""},                // found inside an argument
  };
  for (const CommandLineCase& c : cases) {
    TestMind t;
    ReadCommandLine(t.ai, c.args);
    std::string line;
    for (const auto& a : c.args) line += a + "|";
    EXPECT_EQ(t.ai.shell.FullLog, c.fullLog) << line;
    EXPECT_EQ(t.ai.log.DebugMode, c.debugMode) << line;
    EXPECT_EQ(t.ai.shell.PutInInput, c.queued) << line;
    EXPECT_FALSE(t.ai.shell.ComputerName.empty());
    EXPECT_EQ(t.ai.shell.ComputerName, common::Lower(t.ai.shell.ComputerName));
  }
}

TEST(StartUp, TheDailyLogGetsProgramStartOrTheNumberedSteps) {
  for (bool log : {false, true}) {
    TestMind t;
    WriteSettings(t.folder.path, {{rec::kLogActivity, 1, ""}});
    StartUp(t.ai, log ? std::vector<std::string>{"log"} : std::vector<std::string>{});
    const std::vector<std::string> lines = DailyLog(t.ai);
    EXPECT_EQ(testkit::AnyHolds(lines, "program START... b4 UDP... 2 ..."), log);
    EXPECT_EQ(testkit::AnyHolds(lines, "program START... b4 start Ai timer... 6 ..."), log);
    // The first step comes before the settings, while "Log activity" is off.
    EXPECT_FALSE(testkit::AnyHolds(lines, "b4 USB and Settings... 1 ..."));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "message: program START"), log ? 0 : 1);
  }
}

TEST(StartUp, OpensTheBoardAndTheDmxInterfaceOnlyWhenTheirSettingsAreOn) {
  {
    TestMind t;
    WriteSettings(t.folder.path,
                  {{rec::kAiName, 0, "Vesk"}, {rec::kUSBBoardOn, 1, ""}, {rec::kDMXBoardOn, 1, ""}});
    t.mem.board.SetOpenResult(3);
    StartUp(t.ai, {});
    EXPECT_EQ(t.mem.board.Calls(), std::vector<std::string>({"OpenDevice(0)"}));
    EXPECT_EQ(t.ai.shell.BoardOpenResult, 3);
    EXPECT_EQ(t.mem.dmx.Calls(), std::vector<std::string>({"StartDevice()", "SetChannelCount(88)", "SetData(1, 255)"}));
    EXPECT_EQ(t.ai.senses.DMXChannelCount, 88);
    // The board's result reaches the debug output whatever the debug mode.
    EXPECT_TRUE(HasLine(t.mem.debug.lines, "[Ai Vesk] USB K8055 startup result: 3"));
  }
  {
    TestMind t;
    StartUp(t.ai, {});
    EXPECT_TRUE(t.mem.board.Calls().empty());
    EXPECT_TRUE(t.mem.dmx.Calls().empty());
    EXPECT_TRUE(HasLine(t.mem.debug.lines, "[Ai ] USB K8055 startup result: -1"));
  }
}

TEST(StartUp, ShortTermMemorySizeIsKeptWithin2And99) {
  for (auto [text, size] : {std::pair{"150", 99}, {"1", 2}, {"", 2}, {"40", 40}}) {
    TestMind t;
    WriteSettings(t.folder.path, {{rec::kSTMSizeText, 0, text}});
    StartUp(t.ai, {});
    EXPECT_EQ(t.ai.engine.STMSize, size) << text;
  }
}

TEST(StartUp, AutoExecQueuesTheSentenceOfCell814) {
  TestMind t;
  ASSERT_TRUE(OpenBrainDatabase(t.ai));
  t.ai.bd.NNExpandedFields = CellRecord{};
  t.ai.bd.NNExpandedFields.Translation8 = "good morning";
  ASSERT_TRUE(WriteCell(t.ai, 814));
  CloseBrainDatabase(t.ai);
  StartUp(t.ai, {});
  EXPECT_EQ(t.ai.shell.PutInInput, "good morning");
  EXPECT_EQ(t.ai.shell.StartUpStage, 2);
}

TEST(StartUp, TheMessageLoopRunsUntilTheWindowIsClosedAndTheShutdownFollows) {
  TestMind t;
  StartUp(t.ai, {});
  const plat::WindowId main = t.ai.shell.AiWin;
  // Three passes, then the close box.
  plat::Event close;
  close.kind = plat::EventKind::Close;
  t.mem.ui.AdvanceTime(3 * 3000);
  t.mem.ui.Post(main, close);
  MessageLoop(t.ai);
  EXPECT_EQ(t.ai.shell.Run, 0);
  ShutDown(t.ai);
  EXPECT_FALSE(t.mem.ui.WindowExists(main));
  EXPECT_TRUE(t.mem.launcher.starts.empty());
}

// An end asked for while the Ai still starts (the user in the main window
// as soon as it is up, another program's close request), or by the start-up
// cell's line: the Ai ends through the shutdown, the one way out, with the
// first settings as shipped. An end asked for during the start waits for no
// main pass; the start-up cell's line is shown by the first pass (automatic
// input is off) and taken by the second.
struct EndWhileStarting {
  const char* label;
  // What is done in the main window at the first pump that finds it up.
  std::function<void(plat::MemoryUi&, plat::WindowId)> act;
  const char* autoExecLine;
  bool restart;
  // The clock time that passes from the start to the end, at most.
  int endsByMs;
};

void TypeInMainWindow(plat::MemoryUi& ui, plat::WindowId w, const std::string& line) {
  ASSERT_TRUE(ui.TypeText(w, aiwin::kInputBox, line));
  ASSERT_TRUE(ui.PressEnter(w, aiwin::kInputBox));
}

TEST(StartUp, AnEndAskedForWhileTheAiStartsIsKeptAndTheShutdownFollowsTheStart) {
  const EndWhileStarting cases[] = {
      {"the exit word typed", [](auto& ui, auto w) { TypeInMainWindow(ui, w, "exitai"); }, "", false, 0},
      {"the restart word typed", [](auto& ui, auto w) { TypeInMainWindow(ui, w, "rerelaunch"); }, "", true, 0},
      {"a close request", [](auto& ui, auto w) { ui.RequestClose(w); }, "", false, 0},
      {"the start-up cell's exit word", nullptr, "exitai", false, 6000},
  };
  for (const EndWhileStarting& c : cases) {
    TestMind t;
    std::string report;
    ASSERT_TRUE(WriteFirstSettings(loops::FirstSettingsTable(), t.Path("data/DaRevidazo.dat"), report)) << report;
    if (c.autoExecLine[0] != '\0') {
      ASSERT_TRUE(OpenBrainDatabase(t.ai));
      t.ai.bd.NNExpandedFields = CellRecord{};
      t.ai.bd.NNExpandedFields.Translation8 = c.autoExecLine;
      ASSERT_TRUE(WriteCell(t.ai, 814));
      CloseBrainDatabase(t.ai);
    }
    plat::WindowId main = 0;
    int32_t stageWhenAsked = -1;
    t.mem.ui.beforePump = [&] {
      const plat::WindowId w = t.ai.shell.AiWin;
      if (!c.act || main != 0 || w == 0 || !t.mem.ui.ControlExists(w, aiwin::kInputBox)) return;
      main = w;
      stageWhenAsked = t.ai.shell.StartUpStage;
      c.act(t.mem.ui, w);
    };
    // An Ai that runs on ends the loop here, later than any case allows.
    t.mem.ui.runLimitMs = 4 * 3000;
    const std::int64_t started = t.mem.clock.Ticks();
    EXPECT_TRUE(AiMain(t.ai, {})) << c.label;
    if (c.act) {
      EXPECT_NE(main, 0) << c.label;
      EXPECT_EQ(stageWhenAsked, 0) << c.label << ": asked for before the start-up cell ran";
    }
    EXPECT_LE(t.mem.clock.Ticks() - started, c.endsByMs) << c.label;
    // The shutdown ran: its log line, the windows closed, the folder freed,
    // relaunch started for a restart.
    EXPECT_TRUE(HasLine(DailyLog(t.ai), "message: program END")) << c.label;
    EXPECT_TRUE(t.mem.ui.Windows().empty()) << c.label;
    EXPECT_EQ(t.mem.launcher.starts.size(), c.restart ? 1u : 0u) << c.label;
    common::FolderLock after;
    EXPECT_EQ(after.Take(t.folder.path), common::FolderLock::Result::Taken) << c.label;
  }
}

}  // namespace
