// braincrash: the kill-and-verify loop of the Brain Database.
//
// Lays down a brain of --cells cells (word cells 2001 on, each naming the
// training file of its number; one cell in --files-every has that file,
// holding pairs that name its word), then --kills times: starts a child
// that opens the brain as the Ai's start-up does and learns words, sorts,
// and imports tagged text and CSV at random, kills it with SIGKILL at a
// random moment, opens the brain again (start-up steps: open, system cells,
// sort) and checks that every word cell is there once, that every word the
// child reported learned is there, and that every cell's training file holds
// that cell's own pairs (a cell laid down without one names no file there). Prints the figures; exit status 1 when anything was
// lost or mixed up.
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "common/common.h"
#include "platform/memory/memory.h"
#include "mind/mind.h"

namespace {

struct Options {
  std::int32_t cells = 100000;
  int kills = 100;
  unsigned seed = 1;
  int maxRunMs = 4000;
  std::int32_t filesEvery = 1;
  std::string folder;
};

std::string Pairs(const std::string& word) { return "net of " + word + "\r\n"; }

std::string TrainingFile(const std::string& folder, const std::string& name) {
  return name.find('/') != std::string::npos ? name : common::StartPath(folder, "weights/" + name);
}

bool LayDown(const Options& o) {
  for (const char* sub : {"data", "weights", "logs", "text", "readout"}) common::MakeFolder(o.folder + sub);
  std::string bytes(static_cast<size_t>(o.cells) * cellfmt::kRecordSize, '\0');
  for (std::int32_t n = 1; n <= o.cells; ++n) {
    CellRecord cell;
    if (n == 1) {
      cell.Node01ToCell = o.cells;
      cell.Node01ToNode = o.cells;
      cell.Translation6 = "brain_length";
    } else if (n > 2000) {
      const std::string word = "w" + std::to_string(n);
      cell.Translation6 = word;
      cell.Translation4 = (n % 7 == 0) ? 32 : (n % 11 == 0) ? 60 : 7;
      cell.WeightsFile = std::to_string(n) + ".nnt";
      if (n % o.filesEvery == 0 &&
          !common::WriteFileBytes(o.folder + "weights/" + std::to_string(n) + ".nnt", Pairs(word)))
        return false;
    }
    EncodeCell(cell, reinterpret_cast<unsigned char*>(bytes.data()) + static_cast<size_t>(n - 1) * cellfmt::kRecordSize);
  }
  return common::WriteFileBytes(o.folder + "data/BrainDatabase.dat", bytes) &&
         common::WriteFileBytes(o.folder + "weights/defalt.nnt", "default pairs\r\n");
}

// The start-up steps that touch the database, in the start-up's order.
bool Start(Mind& ai) {
  if (!StartBrainDatabase(ai)) return false;
  CheckFix(ai, "startup");
  SortBrain(ai, "StarUp");
  return true;
}

// Tagged-text blocks that rewrite field 12 of some word cells, keeping
// everything else, as an editor of the exported text would.
void WriteTaggedImport(Mind& ai, std::mt19937& random) {
  std::remove(common::StartPath(ai.StartFolder, "data/NewBrainData.txt").c_str());
  const std::int32_t last = ai.bd.BDLastEntry;
  for (int i = 0; i < 50 && last > 2001; ++i) {
    const std::int32_t n = 2001 + static_cast<std::int32_t>(random() % static_cast<unsigned>(last - 2000));
    if (!ReadCell(ai, n) || ai.bd.NNExpandedFields.Translation6.Empty()) continue;
    ai.bd.NNExpandedFields.Translation12 = "imported " + std::to_string(random());
    ai.bd.BrainEditorCell = n;
    NewTFToText(ai, "", "a");
  }
}

// The child: learns, sorts and imports until it is killed. Each learned word
// is reported on `report` once its cell and training file are written.
[[noreturn]] void Work(const Options& o, unsigned seed, int report) {
  plat::MemoryPlatform mem;
  Mind ai(mem.platform(), o.folder);
  if (!Start(ai)) _exit(2);
  std::mt19937 random(seed);
  for (int step = 0;; ++step) {
    const unsigned what = random() % 100;
    if (what < 85) {
      const std::string word = "l" + std::to_string(seed) + "x" + std::to_string(step);
      ai.bd.PutInTFFields = {};
      ai.bd.PutInTFFields.Text[2] = word;
      ai.bd.PutInTFFields.Entry[4] = static_cast<std::int32_t>(random() % 3 == 0 ? 32 : 7);
      PutInTF(ai);
      if (ai.bd.BrainEditorCell < 2001 || !ReadCell(ai, ai.bd.BrainEditorCell) || ai.bd.NNExpandedFields.Translation6.Str() != word)
        continue;
      const std::string file = TrainingFile(o.folder, ai.bd.NNExpandedFields.WeightsFile);
      if (!common::WriteFileBytes(file + ".t", Pairs(word)) || std::rename((file + ".t").c_str(), file.c_str()) != 0)
        continue;
      const std::string line = word + "\n";
      if (write(report, line.data(), line.size()) < 0) _exit(3);
    } else if (what < 93) {
      SortBrain(ai, "Keyword");
    } else if (what < 97) {
      WriteTaggedImport(ai, random);
      TBD(ai, "");
    } else {
      ExportBrainToCSV(ai);
      ImportFromCSV(ai);
    }
  }
}

struct Figures {
  int kills = 0, lostOriginal = 0, lostLearned = 0, doubled = 0, mixedFiles = 0, failedStarts = 0;
};

void Verify(const Options& o, const std::set<std::string>& learned, Figures& f) {
  plat::MemoryPlatform mem;
  Mind ai(mem.platform(), o.folder);
  if (!Start(ai)) {
    ++f.failedStarts;
    return;
  }
  ReadCell(ai, 1);
  const std::int32_t last = ai.bd.NNExpandedFields.Node01ToCell;
  std::map<std::string, int> seen;
  for (std::int32_t n = 2001; n <= last; ++n) {
    if (!ReadCell(ai, n)) continue;
    const std::string word = ai.bd.NNExpandedFields.Translation6;
    if (word.empty() || ai.bd.NNExpandedFields.Translation4 == -1) continue;
    if (++seen[word] == 2) ++f.doubled;
    std::string pairs;
    const bool named = common::ReadFileBytes(TrainingFile(o.folder, ai.bd.NNExpandedFields.WeightsFile), pairs);
    // An original word laid down without a file names none.
    const bool fileless = word[0] == 'w' && common::TextToInt(word.substr(1)) % o.filesEvery != 0;
    // A learned word whose pairs were not yet written keeps the default pairs.
    const bool own = fileless ? !named
                              : pairs == Pairs(word) ||
                                    (word[0] == 'l' && pairs == "default pairs\r\n" && !learned.count(word));
    if (!own) ++f.mixedFiles;
  }
  for (std::int32_t n = 2001; n <= o.cells; ++n) f.lostOriginal += seen.count("w" + std::to_string(n)) == 0;
  for (const std::string& word : learned) f.lostLearned += seen.count(word) == 0;
  CloseBrainDatabase(ai);
}

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const long value = std::strtol(argv[i + 1], nullptr, 10);
    if (name == "--cells") o.cells = static_cast<std::int32_t>(std::max(2100L, value));
    else if (name == "--kills") o.kills = static_cast<int>(value);
    else if (name == "--seed") o.seed = static_cast<unsigned>(value);
    else if (name == "--max-run-ms") o.maxRunMs = static_cast<int>(std::max(10L, value));
    else if (name == "--files-every") o.filesEvery = static_cast<std::int32_t>(std::max(1L, value));
    else if (name == "--folder") o.folder = argv[i + 1];
    else return false;
  }
  return argc % 2 == 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, o)) {
    std::fprintf(stderr, "braincrash [--cells N] [--kills K] [--seed S] [--max-run-ms MS] [--files-every F] [--folder DIR]\n");
    return 2;
  }
  const bool ownFolder = o.folder.empty();
  if (ownFolder) {
    char pattern[] = "/tmp/braincrash-XXXXXX";
    if (!mkdtemp(pattern)) return 2;
    o.folder = pattern;
  }
  if (o.folder.back() != '/') o.folder += '/';
  const auto began = std::chrono::steady_clock::now();
  if (!LayDown(o)) {
    std::fprintf(stderr, "can't lay down the brain in %s\n", o.folder.c_str());
    return 2;
  }
  std::mt19937 random(o.seed);
  std::set<std::string> learned;
  Figures f;
  for (int k = 0; k < o.kills; ++k) {
    int fds[2];
    if (pipe(fds) != 0) return 2;
    const unsigned childSeed = static_cast<unsigned>(random());
    const pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
      close(fds[0]);
      Work(o, childSeed, fds[1]);
    }
    close(fds[1]);
    usleep(static_cast<useconds_t>(random() % static_cast<unsigned>(o.maxRunMs)) * 1000);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    std::string reported;
    char buf[4096];
    ssize_t got;
    while ((got = read(fds[0], buf, sizeof buf)) > 0) reported.append(buf, static_cast<size_t>(got));
    close(fds[0]);
    for (const std::string& word : common::Split(reported, '\n'))
      if (!word.empty()) learned.insert(word);
    ++f.kills;
    Verify(o, learned, f);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  std::printf("cells %d, kills %d, words learned %zu: lost word cells %d, lost learned words %d, "
              "doubled words %d, training files lost or mixed up %d, failed starts %d (%.0f s)\n",
              o.cells, f.kills, learned.size(), f.lostOriginal, f.lostLearned, f.doubled, f.mixedFiles, f.failedStarts,
              seconds);
  if (ownFolder) {
    std::error_code ec;
    std::filesystem::remove_all(o.folder, ec);
  }
  return f.lostOriginal + f.lostLearned + f.doubled + f.mixedFiles + f.failedStarts == 0 ? 0 : 1;
}
