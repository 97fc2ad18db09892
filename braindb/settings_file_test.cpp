/*
 * Tests the settings record file on real files: the bytes of a record, the whole replacement at
 * the close, and the file's mode. Further tests put chosen records in a file, call LoadSettings
 * and look at the globals, so a wrong record number, bound or conversion shows up there. The last
 * ones run WriteFirstSettings on the shipped table, over an existing file and on broken tables.
 * Chosen records go in through PutRecords, whose file must be closed before a test reads it.
 */
#include <sys/stat.h>

#include <filesystem>

#include "braindb/settings_file.h"
#include "gmock/gmock.h"
#include "mind/mind.h"
#include "testing/test_mind.h"

namespace {

std::string SettingsFilePath(TestMind& t) { return t.Path(kSettingsFileName); }

// Records not named keep what the file holds, as an open for writing reads it first. There is no
// explicit Close, so the records must reach the disk when `file` goes out of scope. A failed
// ASSERT ends this helper only, not the test that called it.
void PutRecords(TestMind& t, const std::vector<std::pair<int, DaRevidazoRecord>>& records) {
  SettingsRecordFile file;
  ASSERT_TRUE(file.Open(SettingsFilePath(t), true));
  for (const auto& [n, r] : records) ASSERT_TRUE(file.Write(n, r));
}

DaRevidazoRecord Value(int32_t v) { return {v, ""}; }
DaRevidazoRecord Text(const std::string& s) { return {0, s}; }

std::string FileBytes(const std::string& path) {
  std::string bytes;
  common::ReadFileBytes(path, bytes);
  return bytes;
}

unsigned FileMode(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 0777;
}

// The first settings as shipped, shell/first_settings.txt.
std::string ShippedTable() {
  // Found from this source file's own path, one folder up from braindb, so the source tree must be
  // there when the test runs.
  return (std::filesystem::path(__FILE__).parent_path().parent_path() / "shell" / "first_settings.txt").string();
}

}  // namespace

TEST(SettingsFile, RecordsAreLaidOutFieldByField) {
  TestMind t;
  // Record 3 goes in first, so that record 1 lands in the gap before it and record 2 is never
  // written.
  PutRecords(t, {{3, {-2, "abc"}}, {1, {1, std::string(300, 'x')}}});
  std::string bytes = FileBytes(SettingsFilePath(t));
  ASSERT_EQ(bytes.size(), 3u * 260);
  // Record 3 starts at 2 * 260 = 520. The length is given because the bytes hold a zero, and the
  // literal is split because \xFF followed by abc would be read as one longer hex escape.
  EXPECT_EQ(bytes.substr(520, 8), std::string("\xFE\xFF\xFF\xFF" "abc\0", 8));
  EXPECT_EQ(bytes.substr(260, 260), std::string(260, '\0')) << "the record between reads as nothing";
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x01\0\0\0", 4));
  EXPECT_EQ(bytes.substr(4, 255), std::string(255, 'x')) << "a text is cut to 255";
  EXPECT_EQ(bytes[259], '\0');

  SettingsRecordFile file;
  ASSERT_TRUE(file.Open(SettingsFilePath(t), false));
  DaRevidazoRecord r;
  file.Read(3, r);
  EXPECT_EQ(r.value, -2);
  EXPECT_EQ(r.text, "abc");
  // Byte 2080 is past the 780 there are; `r` still holds record 3, so the zeros prove it was
  // overwritten.
  file.Read(9, r);  // beyond the end
  EXPECT_EQ(r.value, 0);
  EXPECT_EQ(r.text, "");
}

TEST(SettingsFile, WritingKeepsTheFileOwnerOnly) {
  TestMind t;
  ASSERT_TRUE(SettingsFileOpen(t.ai, true));
  t.ai.bd.DaRevidazoRecord = Text("secret");
  EXPECT_TRUE(SettingsPut(t.ai, 33));
  SettingsFileClose(t.ai);
  EXPECT_EQ(FileMode(SettingsFilePath(t)), 0600u);

  ::chmod(SettingsFilePath(t).c_str(), 0644);
  // No record is written this time: the close alone replaces the file, and the new one does not
  // take over 0644.
  ASSERT_TRUE(SettingsFileOpen(t.ai, true));
  SettingsFileClose(t.ai);
  EXPECT_EQ(FileMode(SettingsFilePath(t)), 0600u);
}

// The records written reach the file at the close, the file replaced whole:
// a program stopped half way through a save keeps the settings of before. A
// new file is made whole at its close too, and only where no file is.
TEST(SettingsFile, TheRecordsReachTheFileWholeAtItsClose) {
  TestMind t;
  PutRecords(t, {{1, Value(7)}});
  const std::string before = FileBytes(SettingsFilePath(t));
  SettingsRecordFile file;
  ASSERT_TRUE(file.Open(SettingsFilePath(t), true));
  ASSERT_TRUE(file.Write(2, Text("kept")));
  EXPECT_EQ(FileBytes(SettingsFilePath(t)), before) << "before the close";
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(FileBytes(SettingsFilePath(t)).substr(264, 5), std::string("kept\0", 5));
  EXPECT_EQ(FileBytes(SettingsFilePath(t)).substr(0, 4), std::string("\x07\0\0\0", 4));

  const std::string fresh = t.Path("data\\fresh.dat");
  SettingsRecordFile made;
  ASSERT_TRUE(made.CreateNew(fresh));
  ASSERT_TRUE(made.Write(1, Value(5)));
  EXPECT_FALSE(common::FileExists(fresh)) << "a new file is not there half made";
  EXPECT_TRUE(made.Close());
  EXPECT_EQ(FileBytes(fresh).size(), 260u);
  // The name is free at CreateNew and taken before the close, so it is the commit that has to
  // refuse.
  ASSERT_TRUE(made.CreateNew(t.Path("data\\late.dat")));
  common::WriteFileBytes(t.Path("data\\late.dat"), "theirs");
  EXPECT_FALSE(made.Close()) << "a file made meanwhile is never replaced";
  EXPECT_EQ(FileBytes(t.Path("data\\late.dat")), "theirs");
}

TEST(LoadSettings, WithoutAFileTheStartValuesStay) {
  TestMind t;
  // Set to 1 beforehand, so the zeros below show that LoadSettings writes both even when no file
  // opens.
  t.ai.shell.StatsShown = 1;
  t.ai.shell.ImageWindowShown = 1;
  LoadSettings(t.ai);
  EXPECT_EQ(t.ai.shell.MainTimerMs, 3000);
  EXPECT_EQ(t.ai.shell.TimerText, "3000");
  EXPECT_EQ(t.ai.shell.StatsShown, 0);
  EXPECT_EQ(t.ai.shell.ImageWindowShown, 0);
  EXPECT_EQ(t.ai.shell.AiName, "");
  EXPECT_EQ(t.ai.shell.WinWidth, 0) << "no bounds without a file";
  EXPECT_FALSE(common::FileExists(SettingsFilePath(t)));
}

// A named pipe in the file's place is not waited for: nothing is read.
TEST(LoadSettings, ANamedPipeInTheFilesPlaceReadsNothing) {
  TestMind t;
  // Nothing opens the pipe for writing, so an open that waited would hang the test here.
  ASSERT_EQ(::mkfifo(SettingsFilePath(t).c_str(), 0600), 0);
  LoadSettings(t.ai);
  EXPECT_EQ(t.ai.shell.MainTimerMs, 3000);
  EXPECT_EQ(t.ai.shell.AiName, "");
  SettingsRecordFile file;
  EXPECT_FALSE(file.Open(SettingsFilePath(t), true)) << "nor written";
}

TEST(LoadSettings, EveryKindOfRecordReachesItsGlobal) {
  TestMind t;
  // The numbers are written out rather than taken from the rec constants, so a constant that moved
  // would fail here.
  PutRecords(t, {{2, Value(300)},
                 {6, Value(1)},
                 {22, Value(-1)},
                 {24, Value(1)},
                 {90, Value(1)},
                 {91, Value(1)},
                 {101, Value(4)},
                 {128, Value(9)},
                 {210, Value(1)},
                 {225, Value(1)},
                 {33, Text("own")},
                 {37, Text("Zed")},
                 {40, Text("peer")},
                 {42, Text("4000")},
                 {44, Text("800")},
                 {45, Text("500")},
                 {46, Text(" 7")},
                 {47, Text("60")},
                 {38, Text("12")},
                 {39, Text("34")}});
  LoadSettings(t.ai);
  const Shell& sh = t.ai.shell;
  EXPECT_EQ(sh.InputFocusOption, 300) << "the whole value";
  EXPECT_EQ(sh.SmallDisplay, 1);
  EXPECT_EQ(sh.LogActivity, 255) << "-1 loads as 255, which is not on";
  EXPECT_EQ(sh.StatsShown, 1);
  EXPECT_EQ(sh.MessageBoxOn, 1);
  // Sliders count from record 91 and learn switches from 210, so 101 is slider 11 and 225 is
  // switch 16.
  EXPECT_EQ(sh.RQSlider[1], 1);
  EXPECT_EQ(sh.RQSlider[11], 4);
  EXPECT_EQ(sh.RQSlider[38], 9);
  EXPECT_EQ(sh.LearnSwitch[1], 1);
  EXPECT_EQ(sh.LearnSwitch[16], 1);
  EXPECT_EQ(sh.OwnPass, "own");
  EXPECT_EQ(sh.PeerPass, "peer");
  EXPECT_EQ(sh.AiName, "Zed");
  EXPECT_EQ(sh.UDPPort, "4000");
  EXPECT_EQ(sh.WinWidth, 800);
  EXPECT_EQ(sh.WinHeight, 500);
  EXPECT_EQ(sh.WinX, 12);
  EXPECT_EQ(sh.WinY, 34);
  EXPECT_EQ(t.ai.senses.PlayListTrack, 7);
  EXPECT_EQ(sh.MaxGenerationsText, "60");
}

TEST(LoadSettings, BoundsOfTheWindowAndTheTimer) {
  struct Case {
    int record;
    const char* text;
    int32_t Shell::*global;
    int32_t expected;
  };
  // 4294967496 is 2 to the power 32 plus 200: cut to 32 bits it would be 200, a valid width, so
  // the expected 630 shows that it is held at the limit instead.
  const Case cases[] = {
      {44, "150", &Shell::WinWidth, 630},  {44, "2001", &Shell::WinWidth, 630},
      {44, "2000", &Shell::WinWidth, 2000}, {44, "200", &Shell::WinWidth, 200},
      {44, "4294967496", &Shell::WinWidth, 630},
      {45, "39", &Shell::WinHeight, 240},  {45, "40", &Shell::WinHeight, 40},
      {34, "499", &Shell::MainTimerMs, 3000}, {34, "500", &Shell::MainTimerMs, 500},
      {34, "2999.5", &Shell::MainTimerMs, 3000}, {34, "abc", &Shell::MainTimerMs, 3000},
      {34, "60000", &Shell::MainTimerMs, 60000}, {34, "60001", &Shell::MainTimerMs, 3000},
      {34, "86400000", &Shell::MainTimerMs, 3000},
      {38, "-5", &Shell::WinX, -5},
  };
  for (const Case& c : cases) {
    TestMind t;
    PutRecords(t, {{c.record, Text(c.text)}});
    LoadSettings(t.ai);
    EXPECT_EQ(t.ai.shell.*c.global, c.expected) << "record " << c.record << " \"" << c.text << "\"";
  }
}

TEST(LoadSettings, ALeftEdgeOfMinusFourKeepsThePlace) {
  TestMind t;
  t.ai.shell.WinX = 40;
  t.ai.shell.WinY = 50;
  PutRecords(t, {{38, Text("-4")}, {39, Text("99")}});
  LoadSettings(t.ai);
  EXPECT_EQ(t.ai.shell.WinX, 40);
  EXPECT_EQ(t.ai.shell.WinY, 50);
}

// A record beyond the end of a short file reads as nothing, not as a copy of
// the record read before it.
TEST(LoadSettings, RecordsBeyondAShortFileAreEmpty) {
  TestMind t;
  // The file ends with record 46, so 47 and everything from 90 up lie past the end. The 9 and the
  // 12 would show in the globals if a record were carried over.
  PutRecords(t, {{46, {9, "12"}}});
  LoadSettings(t.ai);
  EXPECT_EQ(t.ai.shell.TrackText, "12");
  EXPECT_EQ(t.ai.shell.MaxGenerationsText, "");
  for (int i = 1; i <= 38; ++i) EXPECT_EQ(t.ai.shell.RQSlider[i], 0) << i;
  for (int i = 1; i <= 16; ++i) EXPECT_EQ(t.ai.shell.LearnSwitch[i], 0) << i;
  EXPECT_EQ(t.ai.shell.MessageBoxOn, 0);

  // A file that ends inside a record keeps the part that is there.
  std::string bytes = FileBytes(SettingsFilePath(t));
  // Cuts the file six bytes into record 37: four for the value and two for the text. Record 46 is
  // gone with the rest, hence the empty TrackText.
  bytes.resize(36 * 260 + 6);
  bytes.replace(36 * 260, 6, std::string("\0\0\0\0Ze", 6));
  ASSERT_TRUE(common::WriteFileBytes(SettingsFilePath(t), bytes));
  LoadSettings(t.ai);
  EXPECT_EQ(t.ai.shell.AiName, "Ze");
  EXPECT_EQ(t.ai.shell.TrackText, "");
}

TEST(LoadSettings, GarbageLoadsWithinBoundsAndIsNotRewritten) {
  TestMind t;
  std::string garbage;
  // The bytes run from 1 to 251 and are never zero, so a text fills its whole 255 bytes; 100000
  // bytes reach past record 225, the last one loaded.
  for (int i = 0; i < 100000; ++i) garbage += static_cast<char>((i * 7919 + 13) % 251 + 1);
  ASSERT_TRUE(common::WriteFileBytes(SettingsFilePath(t), garbage));
  LoadSettings(t.ai);
  const Shell& sh = t.ai.shell;
  EXPECT_GE(sh.WinWidth, 200);
  EXPECT_LE(sh.WinWidth, 2000);
  EXPECT_GE(sh.WinHeight, 40);
  EXPECT_LE(sh.WinHeight, 2000);
  EXPECT_GE(sh.MainTimerMs, 500);
  EXPECT_LE(sh.AiName.size(), 255u);
  EXPECT_EQ(FileBytes(SettingsFilePath(t)), garbage);
}

TEST(FirstSettings, ANewFolderGetsConversingSettings) {
  TestMind t;
  std::string report;
  ASSERT_TRUE(WriteFirstSettings(ShippedTable(), SettingsFilePath(t), report)) << report;
  EXPECT_EQ(FileMode(SettingsFilePath(t)), 0600u);
  LoadSettings(t.ai);
  const Shell& sh = t.ai.shell;
  EXPECT_EQ(sh.LogActivity, 1);
  EXPECT_EQ(sh.MessageBoxOn, 0);
  EXPECT_EQ(sh.MainTimerMs, 3000);
  EXPECT_FALSE(sh.AiName.empty());
  EXPECT_EQ(sh.OwnPass, "") << "no built-in pass";
  EXPECT_EQ(sh.PeerPass, "");
  // The RQ defaults of cell 822 for sliders 1 to 25, but for 6p (slider 23):
  // a word's meaning from the dictionary wins over a 6P association.
  const std::string defaults = "4321423241000322420003232";
  // Digit s belongs to record 100 + s: the first, 4, is RQSlider[11] and the last, 2, is
  // RQSlider[35].
  for (size_t s = 1; s <= defaults.size(); ++s) {
    EXPECT_EQ(sh.RQSlider[10 + s], defaults[s - 1] - '0') << "slider " << s;
  }
  // A line is taken on Enter, filtered, and a new word looked up.
  EXPECT_EQ(sh.AutoInputOff, 1);
  EXPECT_EQ(sh.RQSlider[8], 1) << "the input filter";
  EXPECT_EQ(sh.LearnSwitch[11], 1) << "LM learning";
}

TEST(FirstSettings, AnExistingFileIsKept) {
  TestMind t;
  PutRecords(t, {{37, Text("Mine")}});
  std::string before = FileBytes(SettingsFilePath(t));
  std::string report;
  EXPECT_TRUE(WriteFirstSettings(ShippedTable(), SettingsFilePath(t), report));
  EXPECT_EQ(FileBytes(SettingsFilePath(t)), before);
}

TEST(FirstSettings, ABadTableWritesNothing) {
  TestMind t;
  std::string table = t.Path("table.txt");
  // In turn: a record number that is no number after a good line, a value that is no number,
  // record 0, and a line with too few fields. The good line matters: nothing of it may be written
  // either.
  for (const char* bad : {"22 | 1 |  | fine\nx | 1 | a\n", "22 | on | | x\n", "0 | 1 | | x\n", "22 | 1\n"}) {
    ASSERT_TRUE(common::WriteFileBytes(table, bad));
    std::string report;
    EXPECT_FALSE(WriteFirstSettings(table, SettingsFilePath(t), report)) << bad;
    EXPECT_FALSE(common::FileExists(SettingsFilePath(t))) << bad;
  }
}
