// The connection words of the input: chosen input words, the words of the
// cells their cells link to and two fixed words of cell 1606. A line of text
// scores one point for each listed word it holds as a whole word; the best
// line of a set of files is the one most connected with what was said.
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "common/common.h"
#include "engine/engine.h"
#include "generators/generators.h"
#include "keywords/keywords.h"
#include "keywords/line_reader.h"
#include "log/log.h"
#include "mind/mind.h"

namespace {

using common::Contains;

constexpr std::int32_t kConnectionsCell = 911;
constexpr std::int32_t kFixedWordsCell = 1606;
constexpr std::int32_t kWordsMax = 99;
// The joined words stop growing once they reach this length.
constexpr size_t kJoinedMax = 100;

void AddWord(Mind& ai, const std::string& word) {
  Generators& g = ai.gen;
  if (g.ConnectionCount < kWordsMax) ++g.ConnectionCount;
  g.ConnectionWords[g.ConnectionCount] = word;
  if (g.ConnectionText.size() < kJoinedMax) {
    g.ConnectionText = common::Cut(g.ConnectionText + " " + word, common::kTextMax);
  } else if (!Contains(g.ConnectionText, "...")) {
    g.ConnectionText = common::Cut(g.ConnectionText + "...", common::kTextMax);
  }
}

// The list ends after its last word, so the words of an earlier, longer
// list never count.
void EndList(Generators& g) {
  if (g.ConnectionCount < kWordsMax) g.ConnectionWords[g.ConnectionCount + 1].clear();
}

}  // namespace

void CONAddWord(Mind& ai, std::int32_t cell) {
  if (cell == 0) return;
  plat::Hold hold(ai.BDHold);
  ReadCell(ai, cell);
  AddWord(ai, ai.bd.NNExpandedFields.Translation6.Str());
}

void ConnectionsSetUp(Mind& ai) {
  plat::Hold hold(ai.BDHold);
  Engine& en = ai.engine;
  Generators& g = ai.gen;
  CellRecord& buf = ai.bd.NNExpandedFields;
  ReadCellOrEmpty(ai, kConnectionsCell);
  const std::int32_t mode = buf.Translation1;
  const std::string switches = buf.Translation7.Str();
  g.ConnectionCount = 0;
  g.ConnectionText.clear();
  bool ended = false;
  for (int i = 1; i <= 49; ++i) {
    std::int32_t c = en.WordCellNumber[i];
    const char code = static_cast<size_t>(i) <= en.SentenceCode.size() ? en.SentenceCode[i - 1] : '\0';
    if (code == 'B' && Contains(switches, "B")) {
      AddWord(ai, en.InputWords[i]);
      c = 1;
    }
    if (static_cast<size_t>(i) <= switches.size() && switches[i - 1] == 'T') {
      ReadCellOrEmpty(ai, kFixedWordsCell);
      const std::string first = buf.Translation7.Str(), second = buf.Translation8.Str();
      if (!Contains(g.ConnectionText, first) && !Contains(g.ConnectionText, second)) {
        if (!first.empty()) AddWord(ai, first);
        if (!second.empty()) AddWord(ai, second);
      }
      if (c == 0) c = 1;
    }
    if (c == 0) {
      EndList(g);
      ended = true;
      break;
    }
    if (c == 1) continue;
    if (code != '\0' && switches.find(code) != std::string::npos) CONAddWord(ai, c);
    if (mode == 1) continue;
    std::int32_t links[10] = {};
    ReadCell(ai, c);
    for (int k = 1; k <= 9; ++k) links[k] = buf.NodeToCell(k);
    for (int k = 1; k <= 9; ++k) CONAddWord(ai, links[k]);
  }
  if (!ended) EndList(g);
  ReadCellOrEmpty(ai, kConnectionsCell);
  buf.Translation10 = g.ConnectionText;
  WriteCell(ai, kConnectionsCell);
  Scrole(ai, "CON:        found:" + common::NumText(g.ConnectionCount) + ", words:" + g.ConnectionText);
  g.ConnectionCount = 0;
}

void CONCountInText(Mind& ai, const std::string& text) {
  Generators& g = ai.gen;
  const std::string padded = common::Cut(" " + text + " ", common::kTextMax);
  std::int32_t n = 0;
  for (int j = 1; j <= kWordsMax && !g.ConnectionWords[j].empty(); ++j)
    if (Contains(padded, " " + g.ConnectionWords[j] + " ")) ++n;
  if (n > g.ConnectionCount) {
    g.ConnectionCount = n;
    g.ConnectionText = common::Trim(padded);
  }
}

std::string ConnectionsFiles(Mind& ai, const std::string& indexFile, std::int32_t mode) {
  Generators& g = ai.gen;
  g.ConnectionCount = 0;
  g.ConnectionText.clear();
  const bool rewrite = mode == -1;
  StatusText(ai, rewrite ? "Keyword...FilesSafe..." : "Keyword...FileConnections...");
  Trace(ai, "ConnectionsFiles...CFIndex: " + indexFile);
  // The index and every file it lists are read within one budget; the
  // files rewritten first are counted too: an index that is no index (a
  // large text, a name on each line) neither holds the Ai nor rewrites
  // files without end.
  keywords::NamedReads reads(ai, rewrite ? "filessafe" : "fileconnections");
  keywords::LineReader index(common::kTextMax, reads.Budget());
  if (!index.Open(common::StartPath(ai.StartFolder, indexFile))) return g.ConnectionText;
  common::ReadBudget& budget = reads.Budget();
  std::string name, line;
  std::int32_t rewritten = 0;
  while (reads.Going() && index.ReadLine(name)) {
    const std::string path = common::StartPath(ai.StartFolder, name);
    // Only a file that is there is rewritten (a name that is none makes no
    // file), and only so many in one use.
    if (rewrite && common::FileExists(path)) {
      if (rewritten >= ai.kw.NamedFilesMax) {
        reads.StopAt(rewritten, "files rewritten");
        break;
      }
      ++rewritten;
      FileSortWithin(ai, name, budget);
    }
    keywords::LineReader file(common::kTextMax, budget);
    if (!file.Open(path)) continue;
    while (file.ReadLine(line)) CONCountInText(ai, " " + line + " ");
  }
  reads.Say();
  return g.ConnectionText;
}
