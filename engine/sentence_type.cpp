// Sentence types: the input's sentence-type codes (from the marks of its
// word cells, and the structural codes added here) in word order are matched
// against the lock-key cells (types 135 to 138). A cell whose lock opens and
// whose levers are all among the input's codes gives the ST reply; without
// one, ST learning stores the input's codes as a new lock-key cell. SC
// learning stores an unknown sentence code. The subject and object go into
// the connections cell 1606.
#include <algorithm>
#include <array>
#include <mutex>
#include <utility>
#include <vector>

#include "braindb/braindb.h"
#include "braindb/settings_file.h"
#include "cells/cells.h"
#include "engine/engine.h"
#include "engine/internal.h"
#include "log/log.h"
#include "mind/mind.h"

using namespace engine;

namespace {

constexpr std::int32_t kConnectionsCell = 1606;
constexpr std::int32_t kFirstLockCell = 2000;
constexpr int kCodeSlots = 30;

// The word of each sentence-type code, in the order the codes are tested.
constexpr std::array<std::pair<const char*, const char*>, 47> kTypeWords = {{
    {"AI", "instruction "}, {"AF", "fact "},        {"AP", "preaching "},   {"AA", "answer "},
    {"AQ", "question "},    {"CR", "reply "},       {"CE", "repeat "},      {"CS", "same "},
    {"CP", "rephrase "},    {"DI", "describe "},    {"DD", "does "},        {"DL", "location "},
    {"DP", "in "},          {"DS", "size "},        {"DC", "condition "},   {"GA", "story "},
    {"GR", "rambling "},    {"GJ", "joke "},        {"GQ", "quote "},       {"LI", "information "},
    {"LO", "observation "}, {"LS", "suggestion "},  {"MS", "modify <su:> "}, {"MO", "modify <so:> "},
    {"MA", "modify "},      {"RY", "you "},         {"RM", "me "},          {"RO", "refering <su:> "},
    {"RF", "refering <so:> "}, {"RT", "refering task "}, {"RP", "plural "}, {"SU", "subject "},
    {"SO", "object "},      {"OV", "verb "},        {"OW", "other "},       {"TP", "past "},
    {"TN", "present "},     {"TF", "future "},      {"UA", "special "},     {"UB", "special "},
    {"UC", "special "},     {"UD", "special "},     {"UE", "special "},     {"UF", "special "},
    {"UG", "special "},     {"UH", "special "},     {"UI", "special "},
}};


std::string TypeWord(std::string_view code) {
  for (const auto& [c, word] : kTypeWords)
    if (code == c) return word;
  return "";
}

// What one call works with besides the engine's state.
struct TypeRun {
  std::string output;  // STOutput
  std::int32_t subjectCell = 0;
  std::int32_t objectCell = 0;
  std::string sequence;  // the codes in word order, "AQ:RY:"
  std::vector<std::string> levers;  // the codes in lower case, levers 1..29
  bool fitted = false;
  bool scKnown = false;
};

void AppendCode(Mind& ai, const std::string& code, size_t p) {
  ai.engine.STOutputCodes += code + ":" + common::BareNum(static_cast<long long>(p)) + ":";
}

// The cell of the word at a position held as number text (a mark's position).
std::int32_t CellAtPosition(Mind& ai, const std::string& position) {
  const std::int32_t p = TextToInt32(position);
  return p >= 1 && p < static_cast<std::int32_t>(ai.engine.WordCellNumber.size()) ? ai.engine.WordCellNumber[p] : 0;
}

void SubjectAndObject(Mind& ai, TypeRun& run) {
  Engine& en = ai.engine;
  const std::string& sc = en.SentenceCode;
  size_t p = common::InStr(sc, "%");
  if (p == 0) return;
  en.STSubjectWord = en.InputWords[p];
  run.subjectCell = en.WordCellNumber[p];
  if (!common::Contains(en.STOutputCodes, "SU:")) {
    AppendCode(ai, "SU", p);
  } else {
    // A word was marked as subject: it stays the subject.
    en.STSubjectWord = en.NounWords[0];
    run.subjectCell = CellAtPosition(ai, en.NounWords[2]);
    const std::int32_t marked = TextToInt32(en.NounWords[2]);
    if (static_cast<std::int32_t>(p) > marked) p = static_cast<size_t>(std::max(marked, 0));
  }
  const size_t q = common::InStr(sc, "%", p + 1);
  if (q == 0) return;
  if (!common::Contains(en.STOutputCodes, "SO:")) {
    en.STObjectWord = en.InputWords[q];
    run.objectCell = en.WordCellNumber[q];
    AppendCode(ai, "SO", q);
    return;
  }
  en.STObjectWord = en.NounWords[1];
  run.objectCell = CellAtPosition(ai, en.NounWords[3]);
}

// Step 2: the codes of the sentence's structure.
void StructuralCodes(Mind& ai, const std::string& text, TypeRun& run) {
  Engine& en = ai.engine;
  const std::string& sc = en.SentenceCode;
  std::string& codes = en.STOutputCodes;
  if ((common::Contains(sc, "D") || common::Contains(sc, "K")) && !common::Contains(codes, "AI:")) {
    const size_t d = common::InStr(sc, "D");
    AppendCode(ai, "AI", d != 0 ? d : common::InStr(sc, "K"));
  }
  if (common::Contains(sc, "E") && !common::Contains(codes, "AQ:")) AppendCode(ai, "AQ", common::InStr(sc, "E"));
  if ((common::Contains(text, "you") || common::Contains(sc, "H")) && !common::Contains(codes, "RY:")) {
    const size_t h = common::InStr(sc, "H");
    AppendCode(ai, "RY", h != 0 ? h : 1);
  }
  if (common::Contains(codes, "RY:") && common::Contains(codes, "RM:") && common::Contains(sc, "'") &&
      !common::Contains(sc, "%") && !common::Contains(codes, "LS:"))
    AppendCode(ai, "LS", common::InStr(sc, "'"));
  if (common::Contains(sc, "&") && common::Contains(codes, "RY:") && !common::Contains(codes, "LS:"))
    AppendCode(ai, "LS", common::InStr(sc, "&"));
  SubjectAndObject(ai, run);
}

// The entries of a code text "AQ:3:RY:5:" as (code, position text) pairs.
std::vector<std::pair<std::string, std::string>> Entries(const std::string& codes) {
  const std::vector<std::string> parts = common::Split(codes + " ", ':');
  std::vector<std::pair<std::string, std::string>> entries;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) entries.emplace_back(parts[i], parts[i + 1]);
  return entries;
}

// Step 3: the entries in word order; two codes at one position share a slot.
void WordOrder(Mind& ai) {
  Engine& en = ai.engine;
  const std::string before = en.STOutputCodes;
  std::array<std::string, kCodeSlots> slots;
  for (const auto& [code, position] : Entries(before)) {
    const std::int32_t p = TextToInt32(position);
    if (p < 1 || p >= kCodeSlots) continue;
    std::string& slot = slots[static_cast<size_t>(p)];
    slot = slot.empty() ? code : slot + ":" + common::BareNum(p) + ":" + code;
  }
  en.STOutputCodes.clear();
  for (int p = 1; p < kCodeSlots; ++p)
    if (!slots[p].empty()) en.STOutputCodes += slots[p] + ":" + common::BareNum(p) + ":";
  Trace(ai, "SentenceType...codes before reorganizing and after: " + before + ", " + en.STOutputCodes);
}

// Step 4: the code sequence and the input's levers.
void Levers(Mind& ai, TypeRun& run) {
  for (const auto& entry : Entries(ai.engine.STOutputCodes)) {
    run.sequence += entry.first + ":";
    if (run.levers.size() < kCodeSlots - 1) run.levers.push_back(common::Lower(entry.first + ":"));
  }
}

bool LockOpens(std::int32_t type, const std::string& lock, const std::string& sequence) {
  switch (type) {
    case 135: return sequence.size() == lock.size();
    case 136: return true;
    case 137: return lock == sequence;
    case 138: return common::Contains(sequence, lock);
    default: return false;
  }
}

// Step 5.5: a fitting key: the lock's reply and the activation of its cell.
// False when no further lock is to be tested.
bool ApplyLock(Mind& ai, std::int32_t c, const std::string& reply, TypeRun& run) {
  Engine& en = ai.engine;
  run.fitted = true;
  const std::string kept = en.ToPrint;
  if (!reply.empty()) en.ToPrint = STTags(ai, reply, en.STOutputCodes);
  NNActivateCell(ai, c, "STLockKeyMatch");
  // The record the activation left: the last cell of its chain.
  const CellRecord& last = Buffer(ai);
  const bool goOn = last.Translation1 == 1;
  if (goOn && !run.output.empty()) run.output.clear();
  if (en.ToPrint != kept && run.output.empty()) {
    run.output = common::TrimLeft(en.ToPrint);
    ai.bd.TFFoundFields.WeightsMiscVar04 = last.WeightsMiscVar04;
  }
  en.STMatchedCell = c;
  AddVibeDigit(ai, last.WeightsMiscVar02);
  return goOn;
}

// The zone ends of a sorted header rise from zone to zone (node 9, the
// sentence-code and lock-key zones, up to node 2, the last typed zone) and
// stay within the database. A header that was never sorted (no last cell
// at the last sort) holds no zones to judge; small or empty zones are sound.
bool ZoneEndsDamaged(const CellRecord& header) {
  if (header.Node01ToNode == 0) return false;
  std::int32_t previous = 0;
  for (int node = 9; node >= 2; --node) {
    const std::int32_t end = header.NodeToCell(node);
    if (end < previous || end > header.Node01ToCell) return true;
    previous = end;
  }
  return false;
}

// Step 5 for one cell: the sentence-code test and, until a key has ended the
// testing, the lock.
void LockKeyCell(Mind& ai, std::int32_t c, const std::string& code, const std::string& sequence, TypeRun& run,
                 bool& stop) {
  if (!ReadCell(ai, c)) return;
  const CellRecord& cell = Buffer(ai);
  const std::int32_t type = cell.Translation4;
  const std::string lock = cell.Translation6;
  if ((type == 32 || type == 60) && lock == code) run.scKnown = true;
  if (stop || !LockOpens(type, lock, sequence)) return;

  const std::string reply = cell.Translation11;
  std::int32_t count = 0;
  for (const std::string& lever : run.levers) count += common::Contains(lock, lever) ? 1 : 0;
  const std::int32_t levers = static_cast<std::int32_t>(lock.size() / 3);
  Trace(ai, "SentenceType...count and levers" + Num(count) + Num(levers));
  if (count == levers) {
    Trace(ai, "SentenceType...count and levers" + Num(count) + Num(levers));
    stop = !ApplyLock(ai, c, reply, run);
  }
  Trace(ai, "SentenceType...between the stars STOutput:*" + run.output + "*");
}

// Step 5: the cells from 2000 on, skipping the sorted zones after the type-60
// zone: the scan goes on from the typed end when it reaches the zone end. A
// header whose typed end lies below the zone end would send the scan back
// over the same cells for ever: the jump only goes forward. `everyCell`
// reads every cell in turn; else only the cells the store lists of the types
// that can act (sentence codes and patterns until the sentence code is
// known, the lock-key types until a key ends the testing) are read, and the
// advice to sort again comes where the scan would pass two past the zone end.
void LockKeyScan(Mind& ai, TypeRun& run, bool everyCell) {
  Engine& en = ai.engine;
  ReadCell(ai, 1);
  const std::int32_t lastCell = Buffer(ai).Node01ToCell;
  const std::int32_t zoneEnd = Buffer(ai).Node08ToCell;
  const std::int32_t typedEnd = Buffer(ai).Node02ToCell;
  // Advice to sort again only where sorting would mend something.
  bool warn = ZoneEndsDamaged(Buffer(ai));
  auto advise = [&] {
    if (warn) ShowMessage(ai, "stop", "ST strange why, try running defrag!");
    warn = false;
  };
  const std::string code = common::Trim(en.SentenceCode);
  const std::string sequence = common::Lower(run.sequence);
  const std::int32_t warnAt = zoneEnd + 2;
  bool stop = false;
  if (everyCell) {
    for (std::int32_t c = kFirstLockCell; c <= lastCell; ++c) {
      if (c == zoneEnd && typedEnd >= zoneEnd) c = typedEnd;
      if (c == warnAt) advise();
      LockKeyCell(ai, c, code, sequence, run, stop);
    }
    // Zone ends past the last cell: the scan never came to that spot.
    advise();
    return;
  }
  // The cells the scan reads, as ascending ranges.
  std::vector<std::pair<std::int32_t, std::int32_t>> ranges;
  if (zoneEnd >= kFirstLockCell && zoneEnd <= lastCell && typedEnd >= zoneEnd) {
    ranges = {{kFirstLockCell, zoneEnd - 1}, {typedEnd, std::max(lastCell, typedEnd)}};
  } else {
    ranges = {{kFirstLockCell, lastCell}};
  }
  bool passesWarnAt = false;
  for (const auto& [first, last] : ranges) passesWarnAt = passesWarnAt || (warnAt >= first && warnAt <= last);

  const CellStore& file = ai.bd.BrainDatabaseFile;
  for (const auto& [first, last] : ranges) {
    for (std::int32_t done = first - 1;;) {
      std::int32_t next = 0;
      for (const std::int32_t type : {32, 60, 135, 136, 137, 138}) {
        if (type == 32 || type == 60 ? run.scKnown : stop) continue;
        const std::int32_t c = file.NextOfType(type, done, next != 0 ? next - 1 : last);
        if (c != 0) next = c;
      }
      if (next == 0) break;
      if (passesWarnAt && next >= warnAt) advise();
      LockKeyCell(ai, next, code, sequence, run, stop);
      done = next;
    }
  }
  advise();
  // The scan leaves the last cell it read in the buffer.
  const std::int32_t lastRead = std::min(ranges.back().second, file.RecordCount());
  for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
    if (lastRead >= range->first) {
      ReadCell(ai, std::min(lastRead, range->second));
      break;
    }
  }
}

bool SkipWordInInput(Mind& ai) { return common::Contains(ai.engine.AiInput, ai.engine.STSkipWord); }

// Stages a new cell: type and fields 6, 10, 11 and 12; fields 1 to 3 and the
// other texts empty; the staged tag program keeps what it held.
void StageCell(Mind& ai, std::int32_t type, const std::string& f6, const std::string& f10, const std::string& f11,
               const std::string& f12) {
  PutInTFFieldsRecord& staged = ai.bd.PutInTFFields;
  staged.Entry = {0, 0, 0, 0, type};
  for (int k = 1; k <= 8; ++k) staged.Text[k].clear();
  staged.Text[2] = f6;
  staged.Text[6] = f10;
  staged.Text[7] = f11;
  staged.Text[8] = f12;
}

// Steps 7 and 8: learning a lock-key cell and a sentence-code cell.
void Learn(Mind& ai, const TypeRun& run) {
  Engine& en = ai.engine;
  Shell& sh = ai.shell;
  const std::string kept = en.ToPrint;
  if (!run.fitted && sh.LearnSwitch[16] == 1 && !common::Lower(run.sequence).empty() && !SkipWordInInput(ai)) {
    StageCell(ai, 137, en.STCodeSequence, en.STOutputCodes, en.STTypeWords, en.AiInput);
    PutInBD(ai);
  }
  const std::string& sc = en.SentenceCode;
  if (!run.scKnown && sh.SCLearning == 1 && sh.RQSlider[37] != 0 && !common::Contains(sc, "#") &&
      !common::Contains(sc, "B") && !SkipWordInInput(ai)) {
    StageCell(ai, 32, sc, "", sc + "  is the sentence code for, " + en.AiInput, en.AiInput);
    PutInBD(ai);
    Trace(ai, "SentenceType...SentenceCode added:" + sc);
  }
  en.ToPrint = kept;
}

// Step 9: the log line and the subject and object in cell 1606.
void Connections(Mind& ai, const TypeRun& run) {
  Engine& en = ai.engine;
  std::string line = "ST:         ";
  if (!en.STOutputCodes.empty()) line += "code: " + en.STOutputCodes + ", " + run.sequence;
  ReadCellOrEmpty(ai, kConnectionsCell);
  CellRecord& cell = Buffer(ai);
  cell.Translation10 = en.STOutputCodes;
  std::string nodes;
  for (int k = 9; k >= 1; --k) nodes += Num(cell.NodeToCell(k));
  if (run.subjectCell != 0 && !common::Contains(nodes, Num(run.subjectCell))) {
    for (int k = 9; k >= 2; --k) cell.NodeToCell(k) = cell.NodeToCell(k - 1);
    cell.NodeToCell(1) = run.subjectCell;
    cell.Translation7 = en.STSubjectWord;
    line += (common::Contains(line, "code:") ? ", subject: " : "subject: ") + en.STSubjectWord;
  }
  if (run.objectCell != 0 && !common::Contains(nodes, Num(run.objectCell))) {
    for (int k = 9; k >= 3; --k) cell.NodeToCell(k) = cell.NodeToCell(k - 1);
    cell.NodeToCell(2) = run.objectCell;
    cell.Translation8 = en.STObjectWord;
    line += ", object: " + en.STObjectWord;
  }
  WriteCell(ai, kConnectionsCell);
  if (line.size() > 12) Scrole(ai, line);
}

std::string TypeSentence(Mind& ai, const std::string& text, bool everyCell) {
  plat::Hold hold(ai.BDHold);
  Engine& en = ai.engine;
  TypeRun run;
  en.STPreviousCell = en.STMatchedCell;
  en.STMatchedCell = 0;
  Trace(ai, "SentenceType...NumberOfWords:" + Num(en.InputWordCount - 1));
  Trace(ai, "SentenceType...STWordsIn: " + text);
  Trace(ai, "SentenceType...SentenceCode: " + en.SentenceCode);

  StructuralCodes(ai, text, run);
  WordOrder(ai);
  Levers(ai, run);
  LockKeyScan(ai, run, everyCell);

  en.STTypeWords.clear();
  for (const auto& entry : Entries(en.STOutputCodes)) en.STTypeWords += TypeWord(entry.first);
  en.STCodeSequence = common::TrimLeft(common::Lower(run.sequence));
  Learn(ai, run);
  Connections(ai, run);

  en.ReplyQuality = ai.shell.RQSlider[11];
  if (common::Contains(ai.bd.TFFoundFields.WeightsMiscVar04, "<rq:")) en.ReplyQuality = ReadRQTag(ai, en.ReplyQuality);
  if (!run.output.empty())
    ai.log.ScroleLine = "ST:  RQ:" + Num(en.ReplyQuality) + "  " + run.output + ", cell:" + Num(en.STMatchedCell);
  Trace(ai, "SentenceType...STOutputCodes:" + en.STOutputCodes);
  return run.output;
}

}  // namespace

std::string SentenceType(Mind& ai, const std::string& text, const std::string& caller) {
  return TypeSentence(ai, text, false);
}

std::string engine::SentenceTypeEveryCell(Mind& ai, const std::string& text, const std::string& caller) {
  return TypeSentence(ai, text, true);
}

std::string STTags(Mind& ai, const std::string& text, const std::string& codes) {
  const Engine& en = ai.engine;
  const std::string work = text + " ";
  const std::string lowerCodes = common::Lower(codes) + " ";
  Trace(ai, "STTags...Input and codes:" + work + codes);
  std::string output, word, tag;
  bool inside = false;
  for (const char ch : work) {
    if (ch == '<') {
      inside = true;
      continue;
    }
    if (!inside) {
      if (ch == ' ') {
        output += word + " ";
        word.clear();
      } else {
        word += ch;
      }
      continue;
    }
    if (ch != '>') {
      tag += ch;
      continue;
    }
    inside = false;
    const size_t at = tag.size() == 3 ? common::InStr(lowerCodes, tag) : 0;
    if (at != 0) {
      // The position written after the code: up to three digits before a colon.
      std::string digits;
      for (size_t i = at + 3; i <= lowerCodes.size() && digits.size() < 3 && lowerCodes[i - 1] != ':'; ++i)
        digits += lowerCodes[i - 1];
      const std::int32_t n = TextToInt32(digits);
      const std::string found = n >= 1 && n <= 49 ? en.InputWords[static_cast<size_t>(n)] : std::string();
      if (!found.empty()) output += found + " ";
      Trace(ai, "STTags...STTTagWord:" + found);
    } else if (tag == "su:") {
      output += en.STSubjectWord + " ";
    } else if (tag == "so:") {
      output += en.STObjectWord + " ";
    }
    tag.clear();
  }
  output += word;
  if (common::Contains(output, "  - ")) output = common::ReplaceAll(output, " ", "");
  return common::TrimRight(output);
}
