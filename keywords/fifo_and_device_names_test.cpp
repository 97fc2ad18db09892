// The words that write or play a file named in their cell, each run on a
// FIFO with nobody at its other end, a FIFO held open at its other end, a
// folder and /dev/zero: each refuses the name at once, writes nothing into
// it and leaves it as it was, and the next typed input is taken. The
// players' own roads (the MP3 library, the wave player) and a download of a
// "file:" address are run on the same names with the machine's player,
// sound and transfers. Each case runs in a child of its own under a time
// limit: an open that waits for the other end of a FIFO never returns.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "keywords/test_keywords.h"
#include "platform/media.h"
#include "platform/posix/alsa_sound.h"
#include "platform/downloads.h"
#include "testing/test_mind.h"
#include "testing/wait_for.h"

namespace {

constexpr std::uint64_t kMemoryRoom = std::uint64_t{1} << 30;
// Far beyond what a refusal takes; an open that waits never ends.
constexpr unsigned kCaseSeconds = 20;
constexpr size_t kAtOnce = 4;

enum class Odd { kLonelyFifo, kHeldFifo, kFolder, kZero };

struct Kind {
  Odd odd;
  const char* label;
};
constexpr Kind kKinds[] = {{Odd::kLonelyFifo, "a FIFO with nobody at its other end"},
                           {Odd::kHeldFifo, "a FIFO held open at its other end"},
                           {Odd::kFolder, "a folder"},
                           {Odd::kZero, "/dev/zero"}};

// A word, the field that names the file it writes or plays, and whether
// that file is the name in the field with "x" added (the word's work file).
struct WritingWord {
  const char* word;
  int field;
  bool workFile = false;
};
const WritingWord kWords[] = {
    {"filewrite", 9},        {"filewriteinput", 9},  {"filewriteoutput", 9}, {"bulkwrite", 9},
    {"iprxtofile", 9},       {"filesafe", 9},        {"filecopy", 10},       {"filecopyadd", 10},
    {"fileindex", 10},       {"fileindexappend", 10}, {"fileshuffle", 9, true}, {"filesort", 9, true},
    {"filesortfour", 9, true}, {"playsong", 9},       {"playplaylist", 9},    {"playwavsound", 9},
};

// The FIFO, folder or device of one case, made in a folder of its own, and what the
// test end holds open of it.
class OddFile {
 public:
  OddFile(Odd odd, std::string path) : odd_(odd), path_(std::move(path)) {}
  ~OddFile() {
    if (held_ >= 0) ::close(held_);
  }

  bool Make() {
    switch (odd_) {
      case Odd::kLonelyFifo: return ::mkfifo(path_.c_str(), 0600) == 0;
      case Odd::kHeldFifo:
        // Read and write end at once, without waiting.
        if (::mkfifo(path_.c_str(), 0600) != 0) return false;
        held_ = ::open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        return held_ >= 0;
      case Odd::kFolder: return common::MakeFolder(path_);
      case Odd::kZero:
        // Reached through a link: a writer that replaced the name would
        // replace the link, never the device (the tests may run as root).
        return ::symlink("/dev/zero", path_.c_str()) == 0;
    }
    return false;
  }

  // "" when the name is still what it was and nothing was written into it.
  std::string Left() const {
    struct stat st {};
    if (::lstat(path_.c_str(), &st) != 0) return "the name is gone";
    switch (odd_) {
      case Odd::kLonelyFifo: return S_ISFIFO(st.st_mode) ? "" : "no FIFO any more";
      case Odd::kHeldFifo: {
        if (!S_ISFIFO(st.st_mode)) return "no FIFO any more";
        char byte = 0;
        return ::read(held_, &byte, 1) > 0 ? "bytes were written into the FIFO" : "";
      }
      case Odd::kFolder: return S_ISDIR(st.st_mode) ? "" : "no folder any more";
      case Odd::kZero: {
        char target[32] = {};
        const ssize_t n = ::readlink(path_.c_str(), target, sizeof target - 1);
        return S_ISLNK(st.st_mode) && n > 0 && std::string(target, static_cast<size_t>(n)) == "/dev/zero"
                   ? ""
                   : "the link to /dev/zero was replaced";
      }
    }
    return "";
  }

 private:
  Odd odd_;
  std::string path_;
  int held_ = -1;
};

class FifoAndDeviceNames : public KeywordsTest {
 protected:
  void SetUp() override {
    KeywordsTest::SetUp();
    ai.shell.ReceiveFromIp = "10.0.0.7";
    ai.engine.ToPrint = "a reply to write";
  }

  // Cases side by side, each in a child running `body`; the faults of all.
  struct Case {
    std::string label;
    std::function<int(int slot)> body;
    std::function<std::string()> after;
    // A case whose word writes and walks a work file of the start folder
    // that the children share (the folder list of the file index): with
    // siblings beside it, each would walk the others' folders too.
    bool alone = false;
  };
  std::vector<std::string> RunAll(const std::vector<Case>& cases) {
    std::vector<std::string> faults;
    const bool whole = RunSideBySide(
        cases.size(), kAtOnce, room, kCaseSeconds * testkit::WaitFactor(),
        [&](size_t k, int slot) { return cases[k].body(slot); },
        [&](size_t k, std::string what) {
          if (what.empty()) what = cases[k].after();
          if (!what.empty()) faults.push_back(cases[k].label + ": " + what);
        },
        [&](size_t k) { return cases[k].alone; });
    if (!whole) faults.push_back("a child went missing or could not be made");
    return faults;
  }

  std::vector<std::unique_ptr<OddFile>> odds;
  // The memory a case may take beyond what the process held before it.
  std::uint64_t room = kMemoryRoom;
};

TEST_F(FifoAndDeviceNames, EveryWordThatWritesOrPlaysRefusesThemAtOnce) {
  std::vector<Case> cases;
  int n = 0;
  for (const WritingWord& w : kWords) {
    for (const Kind& kind : kKinds) {
      // A folder of the case's own below the start folder (the wave player
      // takes its names below "sounds"): a real text as the source, the
      // FIFO, folder or device where the word writes or plays.
      const std::string folder = "case" + std::to_string(n++);
      ASSERT_TRUE(common::MakeFolder(t.Path(folder)));
      const std::string source = folder + "/source.txt";
      ASSERT_TRUE(common::WriteLines(t.Path(source), {"one line of text", "and a second one"}));
      const std::string named = w.workFile ? source : folder + "/named";
      odds.push_back(std::make_unique<OddFile>(kind.odd, t.Path(named + (w.workFile ? "x" : ""))));
      ASSERT_TRUE(odds.back()->Make()) << folder;
      const std::string inField = w.word == std::string("playwavsound") ? "../" + named : t.Path(named);
      const std::string sourcePath = t.Path(source);
      OddFile* odd = odds.back().get();
      const bool fileIndex = w.word == std::string("fileindex") || w.word == std::string("fileindexappend");
      cases.push_back({std::string("\"") + w.word + "\" on " + kind.label,
                       [this, w, inField, sourcePath, folder, fileIndex](int slot) {
                         const std::int32_t cell = kCell + slot;
                         EditCell(cell, [&](CellRecord& c) {
                           c = CellRecord{};
                           c.Translation5 = w.word;
                           c.Translation7 = w.word == std::string("bulkwrite") ? "2001" : "pre ";
                           c.Translation8 = "a line";
                           c.Translation9 = sourcePath;
                           c.Translation10 = w.word == std::string("bulkwrite") ? "2002" : "";
                           c.Translation11 = fileIndex ? "txt" : "";
                           c.TextField(w.field) = inField;
                           if (w.field == 10) c.Translation9 = fileIndex ? t.Path(folder + "/*.*") : sourcePath;
                         });
                         return KeywordThenNextLine(cell);
                       },
                       [odd] { return odd->Left(); }, fileIndex});
    }
  }
  const std::vector<std::string> faults = RunAll(cases);
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

// The roads below the playing words: the MP3 library, the wave player and a
// download of a local address get the same names.
TEST_F(FifoAndDeviceNames, ThePlayersAndTheTransfersRefuseThemAtOnce) {
  std::vector<Case> cases;
  int n = 0;
  for (const Kind& kind : kKinds) {
    for (const char* road : {"song", "wave", "download"}) {
      const std::string path = t.Path("road" + std::to_string(n++));
      odds.push_back(std::make_unique<OddFile>(kind.odd, path));
      ASSERT_TRUE(odds.back()->Make());
      OddFile* odd = odds.back().get();
      const std::string which = road;
      const std::string copy = t.Path("copy" + std::to_string(n));
      cases.push_back({"the " + which + " road on " + kind.label,
                       [this, which, path, copy](int) {
                         if (which == "song") {
                           // Silent: the samples go nowhere, the file is read all the same.
                           std::unique_ptr<plat::Media> media = plat::MakeSystemMedia(t.mem.clock, false);
                           media->Command("open \"" + path + "\" type MpegVideo alias mymp3");
                           return media->Command("status mymp3 length").empty() ? 0 : 5;
                         }
                         if (which == "wave") {
                           plat::AlsaSound sound("null");
                           return sound.PlayWave(path, true) ? 5 : 0;
                         }
                         plat::CurlDownloads downloads;
                         const int code = downloads.Download("file://" + path, copy, {}, 10000);
                         return code != 0 && !common::FileExists(copy) ? 0 : 5;
                       },
                       [odd] { return odd->Left(); }});
    }
  }
  const std::vector<std::string> faults = RunAll(cases);
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

// A file that another program appends to at 5 MB a second while "scfromtext"
// learns from it and "fileindexsearch" searches it: each reads the file as
// far as it was when it began, and ends, well within its memory room, while
// the file still grows.
TEST_F(FifoAndDeviceNames, AFileAppendedToWhileReadIsReadAsFarAsItWas) {
  // The reader holds a line and the file as far as it was, no more.
  room = std::uint64_t{256} << 20;
  const std::string growing = t.Path("text/growing.txt");
  std::string start;
  for (int k = 0; start.size() < 64 * 1024; ++k) start += "the cat sat on the mat " + std::to_string(k) + "\r\n";
  ASSERT_TRUE(common::WriteFileBytes(growing, start));
  ASSERT_TRUE(common::WriteLines(t.Path("data/growing_index.txt"), {growing}));
  // The appender is a process of its own: the cases are forked, and a fork
  // beside a live thread may inherit a lock that thread held.
  const std::string piece(50 * 1024, 'x');
  // 50 kB every 10 ms, lines of 1 kB.
  std::string lines;
  for (size_t at = 0; at < piece.size(); at += 1024) lines += piece.substr(at, 1022) + "\r\n";
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    const int fd = ::open(growing.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    // Growth stops at 16 MiB, so what a read takes on does not hang on how
    // slowly the machine runs (sanitizers, load).
    for (size_t grown = 0; fd >= 0 && grown < (size_t{16} << 20); grown += lines.size()) {
      if (::write(fd, lines.data(), lines.size()) < 0) break;
      ::usleep(10000);
    }
    ::_exit(0);
  }
  std::vector<Case> cases;
  for (const char* word : {"scfromtext", "fileindexsearch"}) {
    const std::string w = word;
    cases.push_back({"\"" + w + "\" on a growing file",
                     [this, w, growing](int slot) {
                       EditCell(kCell + slot, [&](CellRecord& c) {
                         c = CellRecord{};
                         c.Translation5 = w;
                         c.Translation9 = w == "scfromtext" ? growing : t.Path("data/growing_index.txt");
                       });
                       ToPrint() = "cat";
                       ai.kw.FixWeardFault = "cat";
                       DoCellKeyword(ai, kCell + slot);
                       return 0;
                     },
                     [] { return std::string(); }});
  }
  const std::vector<std::string> faults = RunAll(cases);
  ::kill(writer, SIGKILL);
  ::waitpid(writer, nullptr, 0);
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

}  // namespace
