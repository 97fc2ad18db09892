// What the database keeps through failed writes, stopped imports, records
// past the last cell and changes made from outside.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "testing/test_brain.h"
#include "common/common.h"
#include "gmock/gmock.h"

namespace {

using ::testing::HasSubstr;

class Durability : public TestBrain {
 protected:
  std::string Bytes(const std::string& name) {
    std::string bytes;
    common::ReadFileBytes(t.Path(name), bytes);
    return bytes;
  }
  mode_t Mode(const std::string& name) {
    struct stat st {};
    return ::stat(t.Path(name).c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
  }

  // Runs `body` in a child process on the words 2001 to 2003, with the
  // database open; SIGXFSZ is ignored, so that a write past a size limit
  // fails as it does on a full disk. The child's exit status, or -1; the
  // test's own database is open again afterwards.
  int InChild(const std::function<int(Mind&, plat::MemoryPlatform&)>& body) {
    FillWords(2001, 2003);
    SetHeader(2003);
    CloseBrainDatabase(ai);
    const pid_t pid = fork();
    if (pid == 0) {
      signal(SIGXFSZ, SIG_IGN);
      plat::MemoryPlatform mem;
      Mind child(mem.platform(), t.folder.path);
      if (!OpenBrainDatabase(child)) _exit(2);
      _exit(body(child, mem));
    }
    int status = 0;
    const bool ended = pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status);
    EXPECT_TRUE(OpenBrainDatabase(ai));
    return ended ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(Durability, ASortKeepsTheRecordsPastTheLastCell) {
  FillWords(2001, 2010);
  PutWord(2011, "past the last cell", 32);
  SetHeader(2010);
  const std::int64_t size = FileSize("data/BrainDatabase.dat");
  SortBrain(ai, "Keyword");
  EXPECT_EQ(FileSize("data/BrainDatabase.dat"), size);
  EXPECT_EQ(Word(2011), "past the last cell");
  // The reopened database counts it again.
  ReadCell(ai, 1);
  EXPECT_EQ(buf().Node01ToCell, 2011);
}

TEST_F(Durability, NewCellsGoPastRecordsThatHoldWords) {
  FillWords(2001, 2005);
  SetHeader(2003);  // cells 2004 and 2005 lie past the last cell
  ai.bd.PutInTFFields.Text[2] = "new";
  PutInTF(ai);
  EXPECT_EQ(Word(2004), "w2004");
  EXPECT_EQ(Word(2006), "new");
  ReadCell(ai, 1);
  EXPECT_EQ(buf().Node01ToCell, 2006);
}

// A child process whose files may not grow past the database's size: the
// new cells can't be written.
TEST_F(Durability, AFailedWriteIsToldOnceAndRecordOneStaysAtTheLastWrittenCell) {
  const int code = InChild([&](Mind& child, plat::MemoryPlatform&) {
    const std::int64_t size = FileSize("data/BrainDatabase.dat");
    const rlimit limit{static_cast<rlim_t>(size), static_cast<rlim_t>(size)};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
    for (const char* word : {"lost1", "lost2", "lost3"}) {
      child.bd.PutInTFFields.Text[2] = word;
      PutInTF(child);
    }
    int told = 0;
    for (const std::string& line : child.log.ScrollLines) told += line.find("Can't write cell") != std::string::npos;
    ReadCell(child, 1);
    const bool recordOne = child.bd.NNExpandedFields.Node01ToCell == 2003 && child.bd.BDLastEntry <= 2003;
    return told == 1 && recordOne ? 0 : 10 + told;
  });
  EXPECT_EQ(code, 0) << "10 + the number of messages; 10: record 1 ran ahead";
  ReadCell(ai, 1);
  EXPECT_EQ(buf().Node01ToCell, 2003);
  EXPECT_EQ(ai.bd.Record1Recovered, 0);
}

// The database removed from outside while the disk has no room for it: it
// can't be written back under its name. The Ai keeps the brain it holds (no
// empty database is made under the name), says so once, and writes it back
// when there is room again, at the next word after the retry's wait or when
// it closes the database; only what was learned meanwhile is lost.
TEST_F(Durability, ARemovedDatabaseThatCantBeWrittenBackIsKeptAndWrittenBackLater) {
  for (const bool byClose : {true, false}) {
    const int code = InChild([&](Mind& child, plat::MemoryPlatform& mem) {
      const std::string database = t.Path("data/BrainDatabase.dat");
      const std::int64_t size = FileSize("data/BrainDatabase.dat");
      child.log.DebugMode = 2;  // every scroll line reaches the debug output
      const auto learn = [&](const std::string& word) {
        child.bd.PutInTFFields = {};
        child.bd.PutInTFFields.Text[2] = word;
        PutInTF(child);
      };
      const auto told = [&](const std::string& what) {
        int n = 0;
        for (const std::string& line : mem.debug.lines) n += line.find(what) != std::string::npos;
        return n;
      };
      if (::unlink(database.c_str()) != 0) return 3;
      const rlimit cap{static_cast<rlim_t>(size / 2), RLIM_INFINITY};
      if (setrlimit(RLIMIT_FSIZE, &cap) != 0) return 3;
      for (const char* word : {"lost1", "lost2", "lost3"}) learn(word);
      const int failures = told("can't be written back under its name");
      if (failures != 1) return 10 + failures;
      if (common::FileExists(database)) return 4;  // an empty database under the name
      if (common::FileExists(database + ".part")) return 5;
      if (!ReadCell(child, 2002) || child.bd.NNExpandedFields.Translation6 != "w2002") return 6;

      const rlimit open{RLIM_INFINITY, RLIM_INFINITY};
      if (setrlimit(RLIMIT_FSIZE, &open) != 0) return 3;
      if (byClose) {
        CloseBrainDatabase(child);
      } else {
        mem.clock.Advance(10000);
        learn("kept");
        if (told("removed (the database was written back under its name)") != 1) return 7;
      }
      return common::FileExists(database) ? 0 : 8;
    });
    EXPECT_EQ(code, 0) << "10 + the number of messages; 4: an empty database was made; 5: a part copy was left; "
                          "6: the brain was not readable; 7/8: not written back"
                       << (byClose ? " (by the close)" : " (by the next word)");
    EXPECT_EQ(Word(2002), "w2002") << byClose;
    EXPECT_EQ(Bytes("data/BrainDatabase.dat").find("lost"), std::string::npos) << byClose;
    if (!byClose) {
      EXPECT_EQ(Word(2004), "kept");
    }
  }
}

// A full disk: cells are still written in place (the counters, record 1),
// but every new cell fails. Five learning inputs give one message, and no
// part of a record is left behind; the outage ends only when a new cell is
// written again, and the next one is told again.
TEST_F(Durability, AFullDiskIsToldOncePerOutageOfAdditions) {
  const int code = InChild([&](Mind& child, plat::MemoryPlatform& mem) {
    const std::int64_t size = FileSize("data/BrainDatabase.dat");
    child.log.DebugMode = 2;  // every scroll line reaches the debug output
    // Room for part of a record past the end, not for a whole one.
    const auto capAt = [](std::int64_t bytes) {
      const rlimit limit{static_cast<rlim_t>(bytes + 100), RLIM_INFINITY};
      return setrlimit(RLIMIT_FSIZE, &limit) == 0;
    };
    const auto learn = [&](const std::string& word) {
      child.bd.PutInTFFields = {};
      child.bd.PutInTFFields.Text[2] = word;
      PutInTF(child);
      ReadCellOrEmpty(child, 1621);
      child.bd.NNExpandedFields.InputCode = word.size() % 2 == 0 ? "000000001" : "000000010";
      WriteCell(child, 1621);
    };
    const auto told = [&] {
      int n = 0;
      for (const std::string& line : mem.debug.lines) n += line.find("Can't write cell") != std::string::npos;
      return n;
    };
    if (!capAt(size)) return 3;
    for (const char* word : {"lost1", "lost22", "lost333", "lost4444", "lost55555"}) learn(word);
    if (told() != 1) return 10 + told();
    if (FileSize("data/BrainDatabase.dat") != size) return 4;
    const rlimit open{RLIM_INFINITY, RLIM_INFINITY};
    if (setrlimit(RLIMIT_FSIZE, &open) != 0) return 3;
    learn("kept");
    if (!capAt(size + cellfmt::kRecordSize)) return 3;
    learn("lost6");
    return told() == 2 ? 0 : 20 + told();
  });
  EXPECT_EQ(code, 0) << "10 + the messages of the first outage, 20 + all messages, 4: a part record";
  EXPECT_EQ(Word(2004), "kept");
  EXPECT_EQ(FileSize("data/BrainDatabase.dat") % cellfmt::kRecordSize, 0);
}

// A failed addition is cut back to the whole records through the file
// system's seam, as every write of the database is.
TEST_F(Durability, AFailedAdditionIsCutBackThroughTheFileSystem) {
  FillWords(2001, 2003);
  const std::int64_t size = FileSize("data/BrainDatabase.dat");
  std::vector<plat::FileCall> calls;
  t.mem.files.FailWhen([&](plat::FileCall call, const std::string&) {
    calls.push_back(call);
    return call == plat::FileCall::WriteAt ? ENOSPC : 0;
  });
  EXPECT_FALSE(ai.bd.BrainDatabaseFile.Write(2010, CellRecord{}));
  t.mem.files.FailWhen(nullptr);
  EXPECT_EQ(calls, (std::vector<plat::FileCall>{plat::FileCall::WriteAt, plat::FileCall::Truncate}));
  EXPECT_EQ(FileSize("data/BrainDatabase.dat"), size);
}

// Training files that can't be written (here a folder stands in each
// one's place) are told once until one is written again.
TEST_F(Durability, ATrainingFileThatCanNotBeWrittenIsToldOncePerOutage) {
  FillWords(2001, 2003);
  SetHeader(2003);
  ASSERT_TRUE(common::WriteFileBytes(t.Path("weights/defalt.nnt"), "000000000:000000000\r\n"));
  for (int n : {2004, 2005, 2006, 2007, 2008, 2010}) common::MakeFolder(t.Path("weights/" + std::to_string(n) + ".nnt"));
  ai.log.DebugMode = 2;
  const auto told = [&] {
    int n = 0;
    for (const std::string& line : t.mem.debug.lines) n += line.find("Problem copying default training file") != std::string::npos;
    return n;
  };
  for (const char* word : {"a1", "a2", "a3", "a4", "a5"}) {
    ai.bd.PutInTFFields = {};
    ai.bd.PutInTFFields.Text[2] = word;
    PutInTF(ai);
  }
  EXPECT_EQ(told(), 1);
  EXPECT_EQ(Word(2008), "a5") << "the cells are kept all the same";
  for (const char* word : {"b1", "b2"}) {
    ai.bd.PutInTFFields = {};
    ai.bd.PutInTFFields.Text[2] = word;
    PutInTF(ai);
  }
  EXPECT_TRUE(common::FileExists(t.Path("weights/2009.nnt")));
  EXPECT_EQ(told(), 2);
}

TEST_F(Durability, ATaggedTextImportKilledHalfWayLeavesTheOldCells) {
  FillWords(2001, 2400);
  SetHeader(2400);
  const std::string before = Bytes("data/BrainDatabase.dat");
  std::vector<std::string> lines;
  for (std::int32_t n = 2001; n <= 2400; ++n) {
    lines.push_back("entry: " + std::to_string(n));
    lines.push_back("f6:new" + std::to_string(n));
    lines.push_back("wmv04:");
  }
  ASSERT_TRUE(common::WriteLines(t.Path("data/NewBrainData.txt"), lines));
  CloseBrainDatabase(ai);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // A watcher, forked before the database is opened so that it holds none
    // of its locks, kills the importer once the work file is there.
    const pid_t self = getpid();
    if (fork() == 0) {
      const std::string work = t.Path("data/IBBrainDatabase.dat");
      // It watches until the file is there or the importer has ended.
      while (!common::FileExists(work) && getppid() == self) usleep(100);
      if (getppid() == self) kill(self, SIGKILL);
      _exit(0);
    }
    plat::MemoryPlatform mem;
    Mind child(mem.platform(), t.folder.path);
    if (!OpenBrainDatabase(child)) _exit(2);
    TBD(child, "");
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(OpenBrainDatabase(ai));
  if (WIFSIGNALED(status)) {
    EXPECT_EQ(Bytes("data/BrainDatabase.dat"), before);
  }
  for (std::int32_t n : {2001, 2200, 2400}) {
    const std::string word = Word(n);
    EXPECT_TRUE(word == "w" + std::to_string(n) || (!WIFSIGNALED(status) && word == "new" + std::to_string(n)))
        << n << " " << word;
  }
  // A start removes the work file of the stopped import.
  CloseBrainDatabase(ai);
  ASSERT_TRUE(StartBrainDatabase(ai));
  EXPECT_FALSE(common::FileExists(t.Path("data/IBBrainDatabase.dat")));
}

TEST_F(Durability, AnImportThatCanNotWriteACellChangesNothing) {
  FillWords(2001, 2003);
  SetHeader(2003);
  const std::string before = Bytes("data/BrainDatabase.dat");
  // The second block names a cell far past the end.
  ASSERT_TRUE(common::WriteLines(t.Path("data/NewBrainData.txt"),
                                 {"entry: 2002", "f6:changed", "wmv04:", "entry: 400000", "f6:far", "wmv04:"}));
  ai.log.DebugMode = 2;  // scroll lines reach the debug output
  TBD(ai, "");
  EXPECT_EQ(Bytes("data/BrainDatabase.dat"), before);
  EXPECT_THAT(t.mem.debug.lines, testing::Contains(HasSubstr("Cell 400000 lies more than 10000 cells past the end")));
  EXPECT_THAT(t.mem.debug.lines, testing::Contains(HasSubstr("nothing was imported")));
  EXPECT_EQ(Word(2002), "w2002");
  EXPECT_TRUE(WriteCell(ai, 2004)) << "the database is open again";
}

// A shorter copy of the database laid over it from outside (as cp does: the
// same file, cut and written again) while it is open: the mapped records past
// the new end are never read; the Ai says so and goes on with the file as it
// now is.
TEST_F(Durability, AFileCutShortFromOutsideIsToldAndOpenedAgain) {
  FillWords(2001, 2400);
  SetHeader(2400);
  ai.bd.BDLastEntry = 2400;
  std::string shorter = Bytes("data/BrainDatabase.dat").substr(0, 2100 * static_cast<size_t>(cellfmt::kRecordSize));
  CellRecord head;
  DecodeCell(reinterpret_cast<const unsigned char*>(shorter.data()), head);
  head.Node01ToCell = 2100;
  EncodeCell(head, reinterpret_cast<unsigned char*>(shorter.data()));
  // Written in place, not renamed over: the open file itself shrinks.
  ASSERT_TRUE(common::WriteFileBytes(t.Path("data/BrainDatabase.dat"), shorter));

  // Every way in: a look-up by word, a read past the new end, a write.
  EXPECT_EQ(ai.bd.BrainDatabaseFile.FindWord("w2300", 1, 2400), 0);
  EXPECT_FALSE(ReadCell(ai, 2300));
  EXPECT_THAT(ai.log.LogText[3], HasSubstr("BrainDatabase.dat was made shorter by another program while the Ai ran "
                                           "( 2400 cells before, 2100 now); it was opened again as it now is"));
  EXPECT_EQ(ai.bd.BDLastEntry, 2100);
  EXPECT_EQ(Word(2050), "w2050");
  EXPECT_EQ(LookInTFFor(ai, "w2099", "x"), 1);

  ai.log.LogText[3].clear();
  ai.bd.PutInTFFields = {};
  ai.bd.PutInTFFields.Text[2] = "after";
  PutInTF(ai);
  EXPECT_EQ(Word(2101), "after") << "new cells follow the file as it now is";
  EXPECT_THAT(ai.log.LogText[3], testing::Not(HasSubstr("made shorter"))) << "told once";

  // A write that comes first is not made on the old reckoning.
  ASSERT_TRUE(common::WriteFileBytes(t.Path("data/BrainDatabase.dat"), shorter.substr(0, 2050 * cellfmt::kRecordSize)));
  buf() = CellRecord{};
  buf().Translation6 = "late";
  EXPECT_FALSE(WriteCell(ai, 2090));
  EXPECT_THAT(ai.log.LogText[3], HasSubstr("2050 now"));
  EXPECT_FALSE(ReadCell(ai, 2090));
}

// Inside a pass (an input cycle) no read checks the file's size; a cut made
// from outside is still found at the first read past the new end, never read
// past.
TEST_F(Durability, ACutDuringAPassIsFoundByTheFirstReadPastTheNewEnd) {
  FillWords(2001, 2400);
  SetHeader(2400);
  ai.bd.BDLastEntry = 2400;
  const std::string shorter = Bytes("data/BrainDatabase.dat").substr(0, 2100 * static_cast<size_t>(cellfmt::kRecordSize));
  {
    CellPass pass(ai);
    EXPECT_TRUE(ReadCell(ai, 2300));
    ASSERT_TRUE(common::WriteFileBytes(t.Path("data/BrainDatabase.dat"), shorter));
    EXPECT_FALSE(ReadCell(ai, 2300));
  }
  EXPECT_THAT(ai.log.LogText[3], HasSubstr("made shorter by another program"));
  EXPECT_EQ(Word(2050), "w2050");
}

// Two threads read the records straight from the map, the way the look-ups do,
// while the file is cut short under them: neither dies, each read of a lost
// record finds it empty, the records the file kept read as they are, and the
// next cell read opens the file again as it now is.
TEST_F(Durability, ReadersOnTwoThreadsOutliveACutUnderThem) {
  FillWords(2001, 2400);
  SetHeader(2400);
  ai.bd.BDLastEntry = 2400;
  const CellStore& store = ai.bd.BrainDatabaseFile;
  std::atomic<bool> cut{false};
  std::atomic<int> readyPasses{0};
  // What each thread read in its last pass after it saw the cut.
  std::vector<std::string> seen[2];
  auto reader = [&](int k) {
    bool firstPass = true;
    for (bool after = false;;) {
      const bool last = after;
      std::vector<std::string> words;
      for (std::int32_t n = 2001; n <= 2400; ++n) {
        words.emplace_back(CellWordOf(store.RecordBytes(n)));
        CellRecord cell;
        store.Read(n, cell);
      }
      if (firstPass) readyPasses.fetch_add(1);
      firstPass = false;
      if (last) {
        seen[k] = std::move(words);
        return;
      }
      after = cut.load() && store.CutShort();
    }
  };
  std::thread one(reader, 0), two(reader, 1);
  while (readyPasses.load() < 2) std::this_thread::yield();
  const int fd = ::open(t.Path("data/BrainDatabase.dat").c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, 2100 * static_cast<off_t>(cellfmt::kRecordSize)), 0);
  ::close(fd);
  cut.store(true);
  one.join();
  two.join();

  EXPECT_TRUE(store.CutShort());
  for (const auto& words : seen) {
    ASSERT_EQ(words.size(), 400u);
    for (std::int32_t n = 2001; n <= 2400; ++n)
      EXPECT_EQ(words[static_cast<size_t>(n - 2001)], n <= 2100 ? "w" + std::to_string(n) : "")
          << "cell " << n;
  }
  EXPECT_FALSE(ReadCell(ai, 2300));
  EXPECT_THAT(ai.log.LogText[3], HasSubstr("made shorter by another program"));
  EXPECT_FALSE(store.CutShort());
  EXPECT_EQ(Word(2050), "w2050");
}

// Another program changes the file under the database's name while the Ai
// runs: another file renamed over it (with words of its own), the name
// removed, or records appended to the file. The next word taught finds it,
// says so once, and lands in the file that has the name; the old file gets
// nothing more, and no record another program added is overwritten.
enum class Outside { Replaced, Removed, Grown };

class ChangedFromOutside : public Durability, public ::testing::WithParamInterface<Outside> {};

TEST_P(ChangedFromOutside, IsToldAtTheNextWordAndTheWordLandsUnderTheName) {
  FillWords(2001, 2400);
  SetHeader(2400);
  ai.bd.BDLastEntry = 2400;
  const std::string database = t.Path("data/BrainDatabase.dat");
  std::string bytes = Bytes("data/BrainDatabase.dat");
  const std::string oldName = t.Path("data/old.dat");
  const char* told = "";
  switch (GetParam()) {
    case Outside::Replaced: {
      // The replacement holds 2100 cells whose words are its own.
      bytes.resize(2100 * static_cast<size_t>(cellfmt::kRecordSize));
      for (std::int32_t n = 2001; n <= 2100; ++n) {
        CellRecord cell;
        DecodeCell(reinterpret_cast<const unsigned char*>(bytes.data()) + (n - 1) * cellfmt::kRecordSize, cell);
        cell.Translation6 = "r" + std::to_string(n);
        EncodeCell(cell, reinterpret_cast<unsigned char*>(bytes.data()) + (n - 1) * cellfmt::kRecordSize);
      }
      CellRecord head;
      DecodeCell(reinterpret_cast<const unsigned char*>(bytes.data()), head);
      head.Node01ToCell = 2100;
      EncodeCell(head, reinterpret_cast<unsigned char*>(bytes.data()));
      ASSERT_EQ(::link(database.c_str(), oldName.c_str()), 0);
      ASSERT_TRUE(common::WriteFileBytes(t.Path("data/new.dat"), bytes));
      ASSERT_EQ(::rename(t.Path("data/new.dat").c_str(), database.c_str()), 0);
      told = "was replaced by another file by another program while the Ai ran ( 2400 cells before, 2100 now)";
      break;
    }
    case Outside::Removed:
      ASSERT_EQ(::unlink(database.c_str()), 0);
      told = "was removed (the database was written back under its name) by another program";
      break;
    case Outside::Grown: {
      std::string more(5 * static_cast<size_t>(cellfmt::kRecordSize), '\0');
      for (std::int32_t k = 0; k < 5; ++k) {
        CellRecord cell;
        cell.Translation6 = "appended" + std::to_string(k);
        EncodeCell(cell, reinterpret_cast<unsigned char*>(more.data()) + k * cellfmt::kRecordSize);
      }
      const int fd = ::open(database.c_str(), O_WRONLY | O_APPEND);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::write(fd, more.data(), more.size()), static_cast<ssize_t>(more.size()));
      ::close(fd);
      told = "was made longer by another program while the Ai ran ( 2400 cells before, 2405 now); the cells it added are kept";
      break;
    }
  }
  ai.log.DebugMode = 2;  // scroll lines reach the debug output
  for (const char* word : {"taught1", "taught2"}) {
    ai.bd.PutInTFFields = {};
    ai.bd.PutInTFFields.Text[2] = word;
    PutInTF(ai);
  }
  int messages = 0;
  for (const std::string& line : t.mem.debug.lines) messages += line.find("by another program") != std::string::npos;
  EXPECT_EQ(messages, 1);
  EXPECT_THAT(t.mem.debug.lines, testing::Contains(HasSubstr(told)));

  // What the file under the name holds, read afresh.
  CloseBrainDatabase(ai);
  ASSERT_TRUE(OpenBrainDatabase(ai));
  const std::int32_t first = GetParam() == Outside::Replaced ? 2101 : GetParam() == Outside::Grown ? 2406 : 2401;
  EXPECT_EQ(Word(first), "taught1");
  EXPECT_EQ(Word(first + 1), "taught2");
  EXPECT_EQ(Word(2050), GetParam() == Outside::Replaced ? "r2050" : "w2050");
  if (GetParam() == Outside::Grown) {
    for (std::int32_t k = 0; k < 5; ++k) EXPECT_EQ(Word(2401 + k), "appended" + std::to_string(k));
  }
  if (GetParam() == Outside::Replaced) {
    std::string old;
    ASSERT_TRUE(common::ReadFileBytes(oldName, old));
    EXPECT_EQ(old.find("taught"), std::string::npos) << "written into the file that lost the name";
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ChangedFromOutside,
                         ::testing::Values(Outside::Replaced, Outside::Removed, Outside::Grown), [](const auto& info) {
                           return info.param == Outside::Replaced ? "Replaced"
                                  : info.param == Outside::Removed ? "Removed"
                                                                   : "Grown";
                         });

TEST_F(Durability, TheDatabaseAndItsBackupAreOwnerOnly) {
  CloseBrainDatabase(ai);
  ASSERT_EQ(::chmod(t.Path("data/BrainDatabase.dat").c_str(), 0644), 0);
  ASSERT_TRUE(common::WriteFileBytes(t.Path("data/BrainDatabase.bak"), "old"));
  ASSERT_EQ(::chmod(t.Path("data/BrainDatabase.bak").c_str(), 0644), 0);
  ASSERT_TRUE(StartBrainDatabase(ai));
  BackupBrainDatabase(ai);
  EXPECT_EQ(Mode("data/BrainDatabase.dat"), 0600u);
  EXPECT_EQ(Mode("data/BrainDatabase.bak"), 0600u);
}

}  // namespace
