// The search-engine reply (output kind 12). Cell 910 field 8 chooses the
// way: an index file of text files, whose line most connected with the
// input is the reply; or a search address, where the query built from the
// input is downloaded and the page reduced to lines of words, of which a
// chosen line or the best connected one is the reply.
#include <cstdio>
#include <string>

#include "braindb/braindb.h"
#include "common/common.h"
#include "engine/engine.h"
#include "generators/generators.h"
#include "keywords/keywords.h"
#include "log/log.h"
#include "mind/mind.h"

namespace {

using common::Contains;
using common::NumText;

constexpr int kSlot = 12;
constexpr std::int32_t kSearchEngineCell = 910;
constexpr const char* kPageFile = "SENew.txt";

// The query of the cell's mode, its words encoded for the address and
// joined by "+".
std::string Query(Mind& ai, std::int32_t mode) {
  const Engine& en = ai.engine;
  if (mode == 2) return common::PercentEncodeWords(common::TrimLeft(ai.gen.RASWord), '-');
  std::string query = en.AiInput;
  if (mode == 1) {
    const std::string& noun = en.NounWords[0];
    query = noun;
    if (!en.AdjectiveWord.empty()) query = noun + " " + en.AdjectiveWord;
    if (!en.AdverbWord.empty()) query = noun + " " + en.AdverbWord;
    if (!en.VerbWords[0].empty()) query = noun + " " + en.VerbWords[0];
  }
  query = common::TrimLeft(query);
  return query.empty() ? query : common::PercentEncodeWords(query, ' ');
}

void NoOutput(Mind& ai, const char* code) { ai.engine.NoOutputList += code; }

}  // namespace

void SearchEngineNew(Mind& ai) {
  Engine& en = ai.engine;
  Generators& g = ai.gen;
  Keywords& kw = ai.kw;
  const std::int32_t rq = ai.shell.RQSlider[31];
  if (rq == 0) return;
  plat::Hold hold(ai.BDHold);
  ReadCellOrEmpty(ai, kSearchEngineCell);
  CellRecord& cell = ai.bd.NNExpandedFields;
  if (cell.Translation8.Empty()) cell.Translation8 = kWebSearchQuery;
  const std::string prefix = cell.Translation8.Str();
  if (!Contains(prefix, "http")) {
    en.ToPrint = ConnectionsFiles(ai, prefix, 0);
    if (!en.ToPrint.empty()) {
      en.OutPutFiltre[kSlot] = en.ToPrint;
      en.OutPutRQ[kSlot] = rq;
      Scrole(ai, "SEN: RQ:" + NumText(en.OutPutRQ[kSlot]) + "  CON count:" + NumText(g.ConnectionCount) + ", " +
                     en.ToPrint);
    } else if (!Contains(en.NoOutputList, "CON")) {
      NoOutput(ai, "CON ");
    }
    return;
  }
  const std::int32_t mode = cell.Translation1;
  const std::int32_t order = cell.Translation3;
  const std::string field7 = cell.Translation7.Str();
  const std::string suffix = cell.Translation10.Str();
  const std::string options = cell.Translation11.Str();
  const std::string query = Query(ai, mode);
  const std::string page = common::StartPath(ai.StartFolder, kPageFile);
  kw.DownloadFileName = page;
  if (query.empty()) {
    en.OutPutRQ[kSlot] = 0;
    Scrole(ai, "SEN: RQ:" + NumText(0) + "  no output");
    return;
  }
  kw.DownloadURL = prefix + query + suffix;
  kw.DownloadState = 0;
  // An earlier run's page, or an earlier stage's text, must not answer for
  // this query.
  std::remove(page.c_str());
  en.ToPrint.clear();
  DownLoadPage(ai);
  if (kw.DownloadResult == 0) {
    if (Contains(common::Lower(options), "extractwords")) ExtractWordsFile(ai, page, 0);
    const std::string keptF7 = kw.KeywordF7, keptF11 = kw.KeywordF11;
    const std::int32_t keptOrder = en.MiscInt;
    kw.KeywordF7 = field7;
    kw.KeywordF11 = options;
    en.MiscInt = order;
    SortWords(ai, page);
    kw.KeywordF11 = keptF11;
    kw.KeywordF7 = keptF7;
    en.MiscInt = keptOrder;
  }
  if (g.ConnectionCount == 0 || kw.DownloadResult != 0) {
    g.ConnectionText.clear();
    if (kw.DownloadResult != 0) en.ToPrint.clear();
  }

  const std::string conLine = "CON: RQ: 0  CON count:" + NumText(g.ConnectionCount) + ", " + g.ConnectionText;
  if (order != 0) {
    if (!en.ToPrint.empty()) {
      en.OutPutFiltre[kSlot] = en.ToPrint;
      en.OutPutRQ[kSlot] = rq;
      Scrole(ai, "SEN: RQ:" + NumText(en.OutPutRQ[kSlot]) + "  " + en.ToPrint);
    } else {
      Scrole(ai, "SEN: RQ:" + NumText(en.OutPutRQ[kSlot]) + "  no output");
      NoOutput(ai, "SEN ");
    }
    if (!g.ConnectionText.empty()) Scrole(ai, conLine);
    return;
  }
  if (!g.ConnectionText.empty()) {
    en.OutPutFiltre[kSlot] = g.ConnectionText;
    en.OutPutRQ[kSlot] = rq;
    Scrole(ai, "CON: RQ:" + NumText(en.OutPutRQ[kSlot]) + "  CON count:" + NumText(g.ConnectionCount) + ", " +
                   g.ConnectionText);
    if (!en.ToPrint.empty()) Scrole(ai, "SEN: RQ: 0  " + en.ToPrint);
  } else {
    Scrole(ai, "CON: RQ:" + NumText(en.OutPutRQ[kSlot]) + "  no output");
    NoOutput(ai, "CON ");
    if (!en.ToPrint.empty()) Scrole(ai, "SEN: RQ: 0  order at 0 output rejected, " + en.ToPrint);
  }
}

void SearchEngine(Mind& ai) { SearchEngineNew(ai); }
