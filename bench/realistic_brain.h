// A realistic grown brain for the speed goals, built in a start folder of its
// own: the first settings as shipped, the new database the start-up makes,
// then a dictionary of words with types and definitions (field 12), their
// word-class marks, and reply cells (sentence codes, patterns, lock-key
// cells), sorted as the program sorts them. Every word of the dictionary is
// made up from syllables, so the same seed gives the same brain.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "braindb/settings_format.h"
#include "common/common.h"
#include "mind/mind.h"
#include "platform/memory/memory.h"
#include "shell/shell.h"
#include "testing/test_mind.h"

namespace benchbrain {

// Everyday words an input is made of, with their types and marks.
struct CommonWord {
  const char* word;
  std::int32_t type;
  const char* marks;
};
inline constexpr CommonWord kCommonWords[] = {
      {"a", 0, ""},          {"the", 0, ""},        {"is", 4, ""},       {"are", 4, ""},
      {"what", 34, "aq:"},   {"where", 34, "aq:dl:"}, {"how", 34, "aq:"}, {"you", 37, "ry:"},
      {"your", 37, "ry:"},   {"i", 1, "rm:"},       {"me", 1, "rm:"},    {"my", 1, "rm:"},
      {"name", 2, "su:"},    {"hello", 6, "<v:6>"}, {"like", 4, ""},     {"do", 4, ""},
      {"of", 0, ""},         {"and", 0, ""},        {"to", 0, ""},       {"in", 0, "dp:"},
      {"dog", 2, ""},        {"cat", 2, ""},        {"house", 2, ""},    {"big", 3, ""},
      {"quickly", 5, ""},    {"open", 33, "ai:"},   {"tell", 33, "ai:"}, {"joke", 2, "gj:"},
      {"today", 5, "tn:"},   {"yesterday", 5, "tp:"}, {"good", 3, "<v:7>"}, {"weather", 2, ""},
};
inline constexpr std::int32_t kCommonCount = sizeof(kCommonWords) / sizeof(kCommonWords[0]);

// Made-up dictionary word number i (0-based), all distinct.
inline std::string DictionaryWord(std::int32_t i) {
  constexpr const char* syllables[] = {"ka", "lo", "mi", "ne", "ru", "sa", "te", "vo", "zi", "pa",
                                          "do", "fe", "gu", "hi", "jo", "ba", "ce", "di", "fo", "ga",
                                          "li", "ma", "no", "pe", "ri", "so", "tu", "va", "we", "xo"};
  constexpr std::int32_t n = 30;
  std::string word;
  std::int32_t v = i;
  do {
    word += syllables[v % n];
    v /= n;
  } while (v > 0);
  return word + "r";
}

inline std::string TempStartFolder(const char* name) {
  const std::string folder = testkit::MakeTempFolder(name);
  if (folder.empty()) return "";
  for (const auto& sub : DataFolders()) common::MakeFolder(folder + sub);
  return folder;
}

inline std::string FirstSettingsTable() {
  return std::string(MINDCORE_SOURCE_DIR) + "/shell/first_settings.txt";
}

// Resident memory of this process: "RssAnon" or "RssFile", in bytes.
inline double ResidentBytes(const char* kind) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(kind) + ":";
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size())) * 1024.0;
  return 0;
}

struct Options {
  std::int32_t cells = 100000;  // the database's size after the dictionary
  std::int32_t replyCells = 500;
  bool trainingFiles = false;  // a training file per dictionary cell
  bool sort = true;
  unsigned seed = 7;
};

// Builds the brain in `folder` (made by TempStartFolder) and closes it.
// What failed, or "".
inline std::string BuildBrain(const std::string& folder, const Options& o) {
  std::string report;
  if (!WriteFirstSettings(FirstSettingsTable(), common::StartPath(folder, kSettingsFileName), report))
    return "settings: " + report;
  plat::MemoryPlatform mem;
  Mind ai(mem.platform(), folder);
  if (!StartBrainDatabase(ai)) return "no database";
  CheckBrainFields(ai, "startup");
  CheckFix(ai, "startup");
  ReadCell(ai, 1);
  const std::int32_t first = ai.bd.NNExpandedFields.Node01ToCell + 1;
  if (o.cells < first) return "";

  std::mt19937 random(o.seed);
  auto pick = [&](std::int32_t n) { return static_cast<std::int32_t>(random() % static_cast<unsigned>(n)); };
  const std::int32_t dictionary = o.cells - first + 1 - o.replyCells - kCommonCount;
  // Where the reply cells go among the words: spread over the new cells.
  std::vector<char> isReply(static_cast<size_t>(o.cells - first + 1), 0);
  for (std::int32_t k = 0, placed = 0; placed < o.replyCells; ++k) {
    const std::int32_t at = pick(o.cells - first + 1);
    if (isReply[at] == 0) isReply[at] = 1, ++placed;
  }
  constexpr std::int32_t wordTypes[] = {2, 2, 2, 2, 3, 3, 4, 4, 4, 5, 0, 1};
  constexpr const char* fillers[] = {"a", "the", "of", "is", "to", "in", "and", "that", "which", "or"};
  constexpr const char* codeChars = "#$%&'BNE";
  constexpr const char* lockCodes[] = {"aq:", "ry:", "rm:", "su:", "so:", "ov:", "ow:", "ai:", "tn:", "gj:"};
  std::int32_t nextWord = 0, nextCommon = 0;
  CellRecord& cell = ai.bd.NNExpandedFields;
  for (std::int32_t n = first; n <= o.cells; ++n) {
    cell = CellRecord{};
    if (isReply[n - first] != 0) {
      const std::int32_t kind = pick(10);
      std::string code;
      if (kind < 4) {
        // A sentence-code cell answering with field 8.
        for (std::int32_t k = 0, len = 2 + pick(4); k < len; ++k) code += codeChars[pick(8)];
        cell.Translation4 = 32;
        cell.Translation6 = code;
        cell.Translation8 = "a reply to the sentence code " + code;
      } else if (kind < 6) {
        for (std::int32_t k = 0, len = 2 + pick(2); k < len; ++k) code += codeChars[pick(8)];
        cell.Translation4 = 60;
        cell.Translation6 = code;
        cell.Translation5 = pick(4) == 0 ? "na" : "";
      } else {
        for (std::int32_t k = 0, len = 1 + pick(3); k < len; ++k) code += lockCodes[pick(10)];
        cell.Translation4 = 135 + pick(4);
        cell.Translation6 = code;
        cell.Translation11 = "a lock reply about <su:> and <so:>";
      }
    } else if (nextCommon < kCommonCount) {
      const CommonWord& w = kCommonWords[nextCommon++];
      cell.Translation6 = w.word;
      cell.Translation4 = w.type;
      cell.WeightsMiscVar02 = w.marks;
      cell.Translation12 = std::string("the common word ") + w.word;
    } else if (nextWord < dictionary) {
      const std::int32_t i = nextWord++;
      cell.Translation6 = DictionaryWord(i);
      cell.Translation4 = wordTypes[pick(12)];
      if (pick(50) == 0) cell.WeightsMiscVar02 = lockCodes[pick(10)];
      // A definition of 6 to 13 words: filler words and other dictionary words.
      std::string detail;
      for (std::int32_t k = 0, len = 6 + pick(8); k < len; ++k) {
        if (!detail.empty()) detail += ' ';
        detail += pick(3) == 0 ? DictionaryWord(pick(dictionary)) : fillers[pick(10)];
      }
      cell.Translation12 = detail;
      cell.Translation11 = "a " + DictionaryWord(pick(dictionary));
      if (o.trainingFiles) {
        cell.WeightsFile = std::to_string(n) + ".nnt";
        common::WriteLines(folder + "weights/" + std::to_string(n) + ".nnt", {"110000000 001100000"});
      }
    }
    if (!WriteCell(ai, n)) return "write failed";
  }
  ReadCell(ai, 1);
  cell.Node01ToCell = o.cells;
  WriteCell(ai, 1);
  if (o.sort) SortBrain(ai, "Keyword");
  CloseBrainDatabase(ai);
  return "";
}

// Inputs made of common words and dictionary words, as a person might type.
inline std::vector<std::string> Inputs(std::int32_t dictionaryWords, unsigned seed, int count) {
  std::mt19937 random(seed);
  std::vector<std::string> inputs;
  for (int i = 0; i < count; ++i) {
    std::string text;
    for (int k = 0, len = 2 + static_cast<int>(random() % 7); k < len; ++k) {
      if (!text.empty()) text += ' ';
      text += random() % 2 == 0 ? std::string(kCommonWords[random() % kCommonCount].word)
                                : DictionaryWord(static_cast<std::int32_t>(random() % dictionaryWords));
    }
    inputs.push_back(text);
  }
  return inputs;
}

}  // namespace benchbrain
