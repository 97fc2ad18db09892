// The hourly save, the trimmed copy and the ".bak" copy.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "testing/test_brain.h"
#include "testing/traces.h"
#include "testing/wait_for.h"
#include "common/common.h"
#include "mind/mind.h"
#include "platform/memory/faulty_files.h"

namespace {

class SaveBrainTest : public TestBrain {
 protected:
  void At(int hour, int minute) {
    ai.shell.ProcessCounters[175] = hour;
    ai.shell.ProcessCounters[174] = minute;
    SaveBrain(ai);
  }
  std::string SettingText(int record) {
    std::string bytes;
    common::ReadFileBytes(t.Path("data/DaRevidazo.dat"), bytes);
    if (bytes.size() < static_cast<size_t>(record) * 260) return "<missing>";
    return std::string(bytes.c_str() + (record - 1) * 260 + 4);
  }
};

TEST_F(SaveBrainTest, SavesOnceAnHourFromMinuteEight) {
  ai.bd.LastSaveHour = 9;
  const std::pair<int, int> times[] = {{10, 5}, {10, 8}, {10, 30}, {11, 0}, {11, 8}};
  const int savedHour[] = {9, 10, 10, 10, 11};
  for (int i = 0; i < 5; ++i) {
    At(times[i].first, times[i].second);
    EXPECT_EQ(ai.bd.LastSaveHour, savedHour[i]) << times[i].first << ":" << times[i].second;
  }
  EXPECT_EQ(ai.log.LogText[4], "SaveBrain, writing Brain and Settings to disk");
  EXPECT_TRUE(ai.bd.BrainDatabaseFile.IsOpen()) << "the file is synced, not closed and opened again";
  EXPECT_TRUE(WriteCell(ai, 2000));
}

TEST_F(SaveBrainTest, WindowPlacesGoIntoTheSettingsFileAndCell933) {
  SetHeader(2000);
  ReadCell(ai, 933);
  buf().Translation1 = 120, buf().Translation2 = 80, buf().Translation6 = "user window";
  WriteCell(ai, 933);
  ai.shell.RectLeft = -8, ai.shell.RectTop = 40, ai.shell.WinWidth = -1, ai.shell.WinHeight = 300;
  ai.senses.PlayListTrack = 4;
  At(10, 8);

  EXPECT_EQ(SettingText(38), " 0");
  EXPECT_EQ(SettingText(39), " 40");
  EXPECT_EQ(SettingText(44), " 630");
  EXPECT_EQ(SettingText(45), " 300");
  EXPECT_EQ(SettingText(46), " 4");
  struct stat st {};
  ASSERT_EQ(::stat(t.Path("data/DaRevidazo.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the settings file holds passes";
  ReadCell(ai, 933);
  EXPECT_EQ(buf().Translation1, 0) << "no User Window";
  EXPECT_EQ(buf().Translation2, 0);
  EXPECT_EQ(buf().Translation6.Str(), "user window");
}

TEST_F(SaveBrainTest, TimerTenCellDueIsActivatedOnce) {
  ai.shell.TimerTenCell = "2500";
  ai.shell.TimerTenCountdown = 3;
  At(10, 8);
  EXPECT_EQ(ai.shell.TimerTenCell, "");
  EXPECT_EQ(ai.shell.TimerTenCountdown, 0);
  EXPECT_EQ(ai.log.ScroleLine, "TMR: NO: 10 at 0, SaveBrain fix activating cell:  2500");

  ai.shell.TimerTenCell = "1";
  ai.log.ScroleLine.clear();
  At(11, 8);
  EXPECT_EQ(ai.shell.TimerTenCell, "1");
  EXPECT_EQ(ai.log.ScroleLine, "");
}

using TrimmedCopy = TestBrain;

TEST_F(TrimmedCopy, HoldsRecordsOneToTheLastCell) {
  FillWords(2, 6000);
  SetHeader(5200);
  BDResize(ai);
  EXPECT_EQ(FileSize("data/BDRBrainDatabase.dat"), 5200 * cellfmt::kRecordSize);
  EXPECT_EQ(FileSize("data/BrainDatabase.dat"), 6000 * cellfmt::kRecordSize);
  std::string copy;
  common::ReadFileBytes(t.Path("data/BDRBrainDatabase.dat"), copy);
  EXPECT_EQ(CellWordOf(reinterpret_cast<const unsigned char*>(copy.data()) + 5199 * cellfmt::kRecordSize), "w5200");
}

TEST_F(TrimmedCopy, BackupReplacesTheOldOneOnlyWhenWhole) {
  FillWords(1, 30);
  common::WriteFileBytes(t.Path("data/BrainDatabase.bak"), "old backup");
  std::filesystem::create_directory(t.Path("data/BrainDatabase.bak.new"));
  BackupBrainDatabase(ai);
  std::string bytes;
  common::ReadFileBytes(t.Path("data/BrainDatabase.bak"), bytes);
  EXPECT_EQ(bytes, "old backup") << "the copy could not be made";

  // The copy is written through the file system's seam: a write, the cut
  // to the database's length or the close failing there drops it too.
  std::filesystem::remove(t.Path("data/BrainDatabase.bak.new"));
  for (const plat::FileCall failing : {plat::FileCall::WriteAt, plat::FileCall::Truncate, plat::FileCall::Close}) {
    t.mem.files.FailWhen([failing](plat::FileCall call, const std::string&) { return call == failing ? EIO : 0; });
    BackupBrainDatabase(ai);
    t.mem.files.FailWhen(nullptr);
    common::ReadFileBytes(t.Path("data/BrainDatabase.bak"), bytes);
    EXPECT_TRUE(bytes == "old backup") << "call " << static_cast<int>(failing) << " failed: a backup of " << bytes.size()
                                       << " bytes";
    EXPECT_EQ(FileSize("data/BrainDatabase.bak.new"), -1);
  }

  BackupBrainDatabase(ai);
  EXPECT_EQ(FileSize("data/BrainDatabase.bak"), 30 * cellfmt::kRecordSize);
  EXPECT_EQ(FileSize("data/BrainDatabase.bak.new"), -1);
}

// A backup is made again only when the database changed after it.
TEST_F(TrimmedCopy, BackupIsMadeOnlyWhenTheDatabaseChanged) {
  FillWords(1, 30);
  BackupBrainDatabase(ai);
  const std::string backup = t.Path("data/BrainDatabase.bak");
  // Marked, to see whether the next backup replaces it.
  auto mark = [&] {
    std::string bytes;
    common::ReadFileBytes(backup, bytes);
    bytes[0] = 'M';
    common::WriteFileBytes(backup, bytes);
  };
  auto marked = [&] {
    std::string bytes;
    common::ReadFileBytes(backup, bytes);
    return !bytes.empty() && bytes[0] == 'M';
  };
  mark();
  usleep(20000);
  ReadCell(ai, 5);
  WriteCell(ai, 5);
  BackupBrainDatabase(ai);
  EXPECT_TRUE(marked()) << "nothing changed: no new copy";

  usleep(20000);
  PutWord(5, "learned");
  BackupBrainDatabase(ai);
  EXPECT_FALSE(marked()) << "a changed database is copied";
  EXPECT_EQ(FileSize("data/BrainDatabase.bak"), 30 * cellfmt::kRecordSize);

  mark();
  PutWord(40, "grown");
  BackupBrainDatabase(ai);
  EXPECT_FALSE(marked());
  EXPECT_EQ(FileSize("data/BrainDatabase.bak"), 40 * cellfmt::kRecordSize);
}

}  // namespace

namespace {

// Cells written on this thread while the worker copies: the copy holds every
// write up to one moment and none after it.
TEST_F(TrimmedCopy, ABackupMadeWhileCellsAreWrittenIsTheDatabaseAtOneMoment) {
  FillWords(2, 8000);
  ai.bd.KeepLastBackup = 0;
  const std::string backup = t.Path("data/BrainDatabase.bak");
  std::vector<std::pair<std::int32_t, int>> writes;  // (cell, write number)
  StartBackup(ai);
  ASSERT_TRUE(ai.bd.BackupThread.joinable());
  for (int k = 1; k <= 100000 && !common::FileExists(backup); ++k) {
    const std::int32_t n = 2 + (k * 7919) % 7999;
    EditCell(n, [&](CellRecord& c) { c.Translation6 = "v" + std::to_string(k); });
    writes.emplace_back(n, k);
  }
  EndBackup(ai);
  std::string bytes;
  ASSERT_TRUE(common::ReadFileBytes(backup, bytes));
  ASSERT_EQ(bytes.size(), static_cast<size_t>(8000) * cellfmt::kRecordSize);
  auto wordIn = [&](std::int32_t n) {
    return std::string(CellWordOf(reinterpret_cast<const unsigned char*>(bytes.data()) +
                                  static_cast<size_t>(n - 1) * cellfmt::kRecordSize));
  };
  // The last write the copy holds; every cell as the writes up to it left it.
  int moment = 0;
  for (const auto& [n, k] : writes)
    if (wordIn(n) == "v" + std::to_string(k)) moment = k;
  std::map<std::int32_t, std::string> expected;
  for (const auto& [n, k] : writes)
    if (k <= moment) expected[n] = "v" + std::to_string(k);
  for (const auto& [n, k] : writes) {
    const auto kept = expected.find(n);
    EXPECT_EQ(wordIn(n), kept != expected.end() ? kept->second : "w" + std::to_string(n)) << "cell " << n;
  }
  EXPECT_FALSE(common::FileExists(backup + ".new"));
}

}  // namespace

namespace {

// A process number that no process has now: a child's, once it ended.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

class LeftWork : public TestBrain {
 protected:
  LeftWork() : TestBrain(false) {}
};

}  // namespace

// A kill or a power cut in the middle of a whole-file replacement leaves its
// temporary file beside the file: the next start removes each and says so
// once. The temporary file of a running process and a name that only looks
// alike stay.
TEST_F(LeftWork, TheNextStartRemovesWhatReplacementsLeft) {
  ai.log.DebugMode = 2;
  const std::string ended = std::to_string(EndedProcess());
  const std::string running = std::to_string(::getpid());
  const std::vector<std::string> left = {"data/SBMoves.txt." + ended + ".0", "data/DaRevidazo.dat." + ended + ".12",
                                         "weights/2003.nnt." + ended + ".0"};
  const std::vector<std::string> kept = {"data/DaRevidazo.dat." + running + ".0", "weights/2003.nnt.x.0",
                                         "weights/v.1.2.nnt", "weights/2003.nnt." + ended + ".1000"};
  // One whose removal fails (through the file system's seam) is said and
  // stays.
  const std::string stuck = "weights/2004.nnt." + ended + ".0";
  for (const auto& names : {left, kept, std::vector<std::string>{stuck}})
    for (const std::string& name : names) ASSERT_TRUE(common::WriteFileBytes(t.Path(name), "half")) << name;
  t.mem.files.FailWhen([&](plat::FileCall call, const std::string& path) {
    return call == plat::FileCall::Unlink && path.ends_with(stuck) ? EACCES : 0;
  });
  StartBrainDatabase(ai);
  t.mem.files.FailWhen(nullptr);
  EXPECT_TRUE(common::FileExists(t.Path(stuck)));
  EXPECT_EQ(testkit::CountEndingWith(t.mem.debug.lines, "] BD:  ERR:   " + stuck +
                                                             " was left half made when the Ai was stopped, it can't be removed"),
            1);
  for (const std::string& name : left) {
    EXPECT_FALSE(common::FileExists(t.Path(name))) << name;
    EXPECT_EQ(testkit::CountEndingWith(t.mem.debug.lines,
                                       "] BD:  MSG:   " + name + " was left half made when the Ai was stopped, it was removed"),
              1)
        << name;
  }
  for (const std::string& name : kept) EXPECT_TRUE(common::FileExists(t.Path(name))) << name;
}

namespace {

class OutsideChange : public TestBrain {
 protected:
  std::int64_t ModifiedNs(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  }
};

}  // namespace

// Another program writes a cell of the database in place (its name, identity
// and size kept): the next main-timer pass's look notices it, says so once
// and opens the file again, so that the cell words are found as they now are.
TEST_F(OutsideChange, ADatabaseChangedInPlaceIsNoticedAndIndexedAgain) {
  ai.log.DebugMode = 2;
  ai.shell.MessageBoxOn = 0;
  PutWord(2001, "cat");
  SetLastCell(2002);
  CellStore& file = ai.bd.BrainDatabaseFile;
  ASSERT_EQ(file.FindWord("cat", 1, 2002), 2001);
  const std::string path = file.Path();
  // The file system's clock ticks coarsely: the outside write comes after
  // the tick of the Ai's last one, as it does when another program runs.
  const std::string probe = t.Path("data/probe");
  ASSERT_TRUE(testkit::WaitFor([&] {
    common::WriteFileBytes(probe, "x");
    return ModifiedNs(probe) > ModifiedNs(path);
  }));
  CellRecord cell = Cell(2001);
  cell.Translation6 = "dog";
  unsigned char bytes[cellfmt::kRecordSize];
  EncodeCell(cell, bytes);
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, bytes, sizeof bytes, 2000 * static_cast<off_t>(cellfmt::kRecordSize)),
            static_cast<ssize_t>(sizeof bytes));
  ::close(fd);

  NoticeOutsideChanges(ai);
  NoticeOutsideChanges(ai);
  EXPECT_EQ(file.FindWord("dog", 1, 2002), 2001);
  EXPECT_EQ(file.FindWord("cat", 1, 2002), 0);
  auto told = [&] {
    int n = 0;
    for (const std::string& line : t.mem.debug.lines)
      n += common::Contains(line, "BrainDatabase.dat was changed by another program while the Ai ran") &&
           line.ends_with("it was opened again as it now is");
    return n;
  };
  EXPECT_EQ(told(), 1);
  PutWord(2002, "bird");
  NoticeOutsideChanges(ai);
  EXPECT_EQ(told(), 1)
      << "the Ai's own write taken for another program's";
}
