// The conversation's look-ups through the cell store's indexes (the words of
// the input, the translation walk, the lock-key scan) leave exactly what the
// walks over every cell leave: two copies of one generated brain take the
// same random inputs, one through each route, and after every stage the
// engine's results, the record buffer, the trace lines and at the end the
// database files are compared.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "common/common.h"
#include "engine/engine.h"
#include "engine/internal.h"
#include "mind/mind.h"
#include "testing/test_mind.h"

namespace {

// A small vocabulary, so that words share cells, details hold other words
// and inputs meet many cells.
const char* const kVocabulary[] = {"a",   "the", "is",    "you",  "me",   "dog", "cat", "run",  "big",  "red",
                                   "go",  "up",  "house", "tree", "blue", "sky", "i",   "like", "what", "where",
                                   "sun", "at",  "it",    "he",   "she",  "on",  "in",  "to",   "ran",  "the dog"};
const char* const kMarks[] = {"", "", "", "ry:", "aq:", "su:", "so:", "rm:", "<v:4>", "ai:tp:", "su:so:", "ov:"};
const char* const kLocks[] = {"aq:", "ry:", "aq:ry:", "su:", "ry:aq:", "su:so:", "ov:", "rm:ry:", "ow:", "tp:"};
const char* const kCodeChars = "#$%&'BNDEH";
const std::int32_t kTypes[] = {0, 0, 1, 2, 2, 3, 4, 4, 5, 23, 32, 32, 33, 34, 37, 60, 61, 135, 136, 137, 138, -1};

class Brain {
 public:
  explicit Brain(unsigned seed) : random_(seed) {}

  std::int32_t Pick(std::int32_t n) { return static_cast<std::int32_t>(random_() % static_cast<unsigned>(n)); }
  template <typename T, size_t N>
  const T& Any(const T (&list)[N]) {
    return list[Pick(static_cast<std::int32_t>(N))];
  }
  std::string Word() { return Pick(8) == 0 ? "w" + std::to_string(Pick(40)) : Any(kVocabulary); }
  std::string Code(int length) {
    std::string code;
    for (int k = 0; k < length; ++k) code += kCodeChars[Pick(10)];
    return code;
  }
  std::string Words(int count) {
    std::string text;
    for (int k = 0; k < count; ++k) text += (k ? " " : "") + Word();
    return text;
  }

  // Cells 2 .. last, most of them from 700 on, and record 1 with zone ends
  // that sometimes make the lock-key scan jump or warn.
  void Fill(Mind& ai, std::int32_t last) {
    CellRecord& c = ai.bd.NNExpandedFields;
    for (std::int32_t n = 2; n <= last; ++n) {
      c = CellRecord{};
      if (n < 700 && Pick(4) != 0) {
        ASSERT_TRUE(WriteCell(ai, n));
        continue;
      }
      const std::int32_t type = Any(kTypes);
      c.Translation4 = type;
      if (type == 32 || type == 60 || type == 61) {
        c.Translation6 = Code(1 + Pick(3));
      } else if (type >= 135) {
        c.Translation6 = Any(kLocks);
        c.Translation11 = Pick(2) ? "reply <su:> " + Word() : "";
        c.Translation1 = Pick(3) == 0 ? 1 : 0;
      } else {
        c.Translation6 = Pick(30) == 0 ? "" : Word();
        // A few cells switch the processing mode.
        const std::int32_t modes[] = {5, 6, 7, 8};
        if (Pick(40) == 0) c.Translation1 = modes[Pick(4)];
      }
      c.Translation2 = Pick(10) == 0 ? 3 : 0;
      c.Translation3 = Pick(6) == 0 ? 1 + Pick(2) : 0;
      c.Translation5 = Pick(12) == 0 ? "kw" + std::to_string(Pick(5)) : (Pick(10) == 0 ? "na" : "");
      c.Translation7 = Pick(2) ? "seven " + Word() : "";
      c.Translation8 = Pick(3) == 0 ? "eight " + Word() : "";
      c.Translation9 = Pick(6) == 0 ? "nine" : "";
      c.Translation11 = c.Translation11.Empty() && Pick(2) ? "eleven " + Word() : c.Translation11.Str();
      c.Translation12 = Pick(5) == 0 ? "" : Words(1 + Pick(6));
      c.WeightsMiscVar02 = Any(kMarks);
      ASSERT_TRUE(WriteCell(ai, n));
    }
    c = CellRecord{};
    c.Node01ToCell = last;
    const std::int32_t zoneEnd = 1900 + Pick(last - 1800);
    c.Node08ToCell = zoneEnd;
    const std::int32_t jumps[] = {0, 1, 2, 3, 40, -5};
    c.Node02ToCell = std::min(last, zoneEnd + jumps[Pick(6)]);
    ASSERT_TRUE(WriteCell(ai, 1));
  }

  std::string Input() {
    if (Pick(20) == 0) return std::to_string(Pick(30)) + " " + Word();
    return Words(1 + Pick(6)) + (Pick(8) == 0 ? "  " : "");
  }

 private:
  std::mt19937 random_;
};

// Everything the three stages leave that later stages read.
std::string Results(Mind& ai) {
  const Engine& en = ai.engine;
  std::string s;
  auto add = [&](const std::string& name, const std::string& value) { s += name + "=" + value + "\n"; };
  auto num = [&](const std::string& name, long long v) { add(name, std::to_string(v)); };
  num("InputWordCount", en.InputWordCount);
  for (int i = 1; i <= 49; ++i) {
    if (en.InputWords[i].empty() && en.WordCellNumber[i] == 0) continue;
    add("InputWords" + std::to_string(i), en.InputWords[i]);
    num("WordCellNumber" + std::to_string(i), en.WordCellNumber[i]);
  }
  add("SentenceCode", en.SentenceCode);
  num("SentenceValue", en.SentenceValue);
  add("STOutputCodes", en.STOutputCodes);
  add("STCodeSequence", en.STCodeSequence);
  add("STTypeWords", en.STTypeWords);
  num("STMatchedCell", en.STMatchedCell);
  add("STSubjectWord", en.STSubjectWord);
  add("STObjectWord", en.STObjectWord);
  add("ToPrint", en.ToPrint);
  add("TempToPrint", en.TempToPrint);
  num("ReplyQuality", en.ReplyQuality);
  num("ProcessMode", en.ProcessMode);
  for (const auto& v : en.VerbWords) add("VerbWords", v);
  for (const auto& v : en.NounWords) add("NounWords", v);
  add("AdjectiveWord", en.AdjectiveWord);
  add("AdverbWord", en.AdverbWord);
  add("Field3Reply", en.Field3Reply);
  add("TFWord", en.TFWord);
  num("LoopIndex", en.LoopIndex);
  num("TFLastCell", en.TFLastCell);
  num("SCMatchCount", en.SCMatchCells.Count);
  for (const auto c : en.SCMatchCells.Entry) num("SCMatch", c);
  add("PattenString", en.PattenString);
  add("OVWord", en.OVWord);
  add("OWWord", en.OWWord);
  num("Field2ThreeCell", en.Field2ThreeCell);
  num("KeywordSourceCell", en.KeywordSourceCell);
  add("CreateAReply", ai.kw.CreateAReply);
  num("KeywordCell", ai.kw.KeywordCell);
  add("BadWordList", en.BadWordList);
  num("InputCellCount", en.InputCellList.Count);
  num("LastInputWordCell", en.LastInputWordCell);
  for (const auto v : en.VibeValues) num("Vibe", v);
  num("ScanLastCell", ai.bd.ScanLastCell);
  add("TFFoundTags", ai.bd.TFFoundFields.WeightsMiscVar04);
  for (size_t i = 0; i < ai.shell.ProcessCounters.size(); ++i)
    if (ai.shell.ProcessCounters[i] != 0) num("Counter" + std::to_string(i), ai.shell.ProcessCounters[i]);
  unsigned char record[cellfmt::kRecordSize];
  EncodeCell(ai.bd.NNExpandedFields, record);
  add("Buffer", std::string(reinterpret_cast<const char*>(record), sizeof record));
  return s;
}

struct Side {
  TestMind t;
  Mind& ai = t.ai;
  std::vector<std::string>& traces() { return t.mem.debug.lines; }
  // The trace lines with the start folder, which differs, left out.
  std::vector<std::string> Traces() {
    std::vector<std::string> lines;
    for (const auto& line : traces()) lines.push_back(common::ReplaceAll(line, t.folder.path, "<folder>/"));
    return lines;
  }
};

void Settle(Mind& ai) {
  ai.log.DebugMode = 1;
  ai.shell.Run = 1;
  // No program start, copy or delete; learning on, so that cells are written
  // while the look-ups run.
  ai.shell.Firewall = 1;
  ai.shell.LearnSwitch[16] = 1;
  ai.shell.SCLearning = 1;
  ai.shell.RQSlider[37] = 1;
  ai.shell.RQSlider[14] = 5;
  ai.shell.RQSlider[11] = 4;
}

// The two files hold the same bytes (read a block at a time: they may be large).
bool SameFiles(const std::string& a, const std::string& b) {
  std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
  std::vector<char> p(1 << 20), q(1 << 20);
  while (x && y) {
    x.read(p.data(), static_cast<std::streamsize>(p.size()));
    y.read(q.data(), static_cast<std::streamsize>(q.size()));
    if (x.gcount() != y.gcount() || !std::equal(p.begin(), p.begin() + x.gcount(), q.begin())) return false;
  }
  return x.eof() && y.eof();
}

// The first trace line where the two sides part, or "".
std::string FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::string x = i < a.size() ? a[i] : "(none)", y = i < b.size() ? b[i] : "(none)";
    if (x != y) return "line " + std::to_string(i) + ": " + x + " | " + y;
  }
  return "";
}

// One input through the three stages on both sides; the results and the
// traces are compared after each stage.
void Exchange(Side& indexed, Side& everyCell, const std::string& input) {
  for (Side* side : {&indexed, &everyCell}) {
    side->traces().clear();
    side->ai.engine.AiInput = input;
    side->ai.engine.ToPrint = input;
    side->ai.engine.ReplyQuality = 0;
  }
  DisectInput(indexed.ai);
  engine::DisectInputEveryCell(everyCell.ai);
  ASSERT_EQ(Results(indexed.ai), Results(everyCell.ai)) << "DisectInput: " << input;
  ASSERT_EQ(FirstDifference(indexed.Traces(), everyCell.Traces()), "") << input;

  for (Side* side : {&indexed, &everyCell}) side->ai.engine.ToPrint = input;
  SentenceType(indexed.ai, input, "ProcessInput");
  engine::SentenceTypeEveryCell(everyCell.ai, input, "ProcessInput");
  ASSERT_EQ(Results(indexed.ai), Results(everyCell.ai)) << "SentenceType: " << input;
  ASSERT_EQ(FirstDifference(indexed.Traces(), everyCell.Traces()), "") << input;

  for (Side* side : {&indexed, &everyCell}) side->ai.engine.ToPrint.clear(), side->ai.engine.ReplyQuality = 0;
  TransInputUsingTF(indexed.ai);
  engine::TransInputUsingTFEveryCell(everyCell.ai);
  ASSERT_EQ(Results(indexed.ai), Results(everyCell.ai)) << "TransInputUsingTF: " << input;
  ASSERT_EQ(FirstDifference(indexed.Traces(), everyCell.Traces()), "") << input;

  for (Side* side : {&indexed, &everyCell}) ResetVars(side->ai);
}

// Two copies of the brain with `last` cells take `inputs` random inputs, one
// copy through each route.
void CompareRoutes(Brain& brain, std::int32_t last, int inputs) {
  Side indexed, everyCell;
  ASSERT_TRUE(OpenBrainDatabase(indexed.ai));
  brain.Fill(indexed.ai, last);
  CloseBrainDatabase(indexed.ai);
  std::filesystem::copy_file(indexed.t.Path("data/BrainDatabase.dat"), everyCell.t.Path("data/BrainDatabase.dat"),
                             std::filesystem::copy_options::overwrite_existing);
  const std::uintmax_t size = std::filesystem::file_size(indexed.t.Path("data/BrainDatabase.dat"));
  for (Side* side : {&indexed, &everyCell}) {
    ASSERT_TRUE(OpenBrainDatabase(side->ai));
    Settle(side->ai);
  }
  for (int i = 0; i < inputs; ++i) {
    Exchange(indexed, everyCell, brain.Input());
    if (::testing::Test::HasFatalFailure()) return;
  }
  CloseBrainDatabase(indexed.ai);
  CloseBrainDatabase(everyCell.ai);
  EXPECT_GT(std::filesystem::file_size(indexed.t.Path("data/BrainDatabase.dat")), size)
      << "the inputs taught the brain nothing";
  EXPECT_TRUE(SameFiles(indexed.t.Path("data/BrainDatabase.dat"), everyCell.t.Path("data/BrainDatabase.dat")))
      << "the databases differ";
}

// One test per brain: each compares the two routes over 250 inputs.
class CellLookupsPerBrain : public ::testing::TestWithParam<unsigned> {};

TEST_P(CellLookupsPerBrain, IndexedRoutesLeaveWhatTheWalksOverEveryCellLeave) {
  Brain brain(GetParam());
  CompareRoutes(brain, 2600 + brain.Pick(1500), 250);
}

INSTANTIATE_TEST_SUITE_P(Brain, CellLookupsPerBrain, ::testing::Values(1u, 2u, 3u, 4u),
                         [](const ::testing::TestParamInfo<unsigned>& info) { return "seed" + std::to_string(info.param); });

// The largest brain the file holds, 400,000 cells: only when the environment
// says MINDCORE_TEST_LARGE=1 (minutes, and two databases of 2 GB).
TEST(CellLookups, IndexedRoutesLeaveWhatTheWalksLeaveOnTheLargestBrain) {
  const char* large = std::getenv("MINDCORE_TEST_LARGE");
  if (large == nullptr || std::string(large) != "1") GTEST_SKIP() << "set MINDCORE_TEST_LARGE=1 to run";
  Brain brain(5);
  CompareRoutes(brain, 400000, 30);
}

}  // namespace
