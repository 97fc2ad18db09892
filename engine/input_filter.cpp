// The input filter that cleans each input line, and input fed from a text
// file: "fileread" one line per idle tick, "filereadline" one line per call.
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "braindb/settings_file.h"
#include "cells/cells.h"
#include "common/common.h"
#include "engine/engine.h"
#include "engine/internal.h"
#include "keywords/keywords.h"
#include "keywords/line_reader.h"
#include "log/log.h"
#include "mind/mind.h"
#include "senses/senses.h"
#include "toolbelt/toolbelt.h"

namespace {

// A fed line of this length or more is cut to it and marked "...".
constexpr size_t kFedLineMax = 220;
// SwopVar while "fileread" asked for the fed lines' known words only.
constexpr const char* kCheckWords = "checkwords";

// Turns every `from` character into a blank; returns how many there were.
int BlankOut(std::string& text, char from) {
  int found = 0;
  for (char& c : text) {
    if (c != from) continue;
    c = ' ';
    ++found;
  }
  return found;
}

// The line typed with an ".mp3" in it as the song to play: its path alone.
void PlayTypedSong(Mind& ai) {
  StopSong(ai);
  ai.senses.SongOn = 1;
  ai.senses.SongFile = MP3PathInLine(ai.engine.AiInput);
  PlayMP3(ai, "InputFiltre");
}

}  // namespace

std::string MP3PathInLine(const std::string& line) {
  const size_t at = common::Lower(line).find(".mp3");
  if (at == std::string::npos) return "";
  const size_t end = at + 4;
  // A path starts at its drive ("C:\") when it has one, else at the start of
  // the word that holds ".mp3".
  size_t start = line.find_last_of(' ', at);
  start = start == std::string::npos ? 0 : start + 1;
  for (size_t i = at; i-- > 1;) {
    const char c = line[i - 1];
    if (line[i] == ':' && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && (i == 1 || line[i - 2] == ' ' || line[i - 2] == '"')) {
      start = i - 1;
      break;
    }
  }
  std::string path;
  for (char c : line.substr(start, end - start))
    if (c != '"') path += c;
  return path;
}

void InputFiltre(Mind& ai) {
  Engine& en = ai.engine;
  PassCount(ai);
  if (common::Contains(common::Lower(en.AiInput), ".mp3")) PlayTypedSong(ai);

  for (char c : {'(', ')', '!', '.', ','}) BlankOut(en.AiInput, c);
  if (BlankOut(en.AiInput, '?') > 0) en.ToPrintTrace[16] = "question";

  en.AiInput = common::TrimLeft(common::TrimRight(common::Lower(en.AiInput)));
  en.ToPrint = en.AiInput;

  NNCodeDetect(ai);
  if (!ai.cells.NNCodeInput.empty()) return;
  en.MiscInt = common::Contains(en.AiInput, " ")
                   ? 0
                   : static_cast<std::int32_t>(common::RoundHalfEven(common::TextToNumber(en.AiInput)));
  if (en.MiscInt <= 2000) return;
  ReadCell(ai, 1);
  if (en.MiscInt < ai.bd.NNExpandedFields.Node01ToCell) {
    ReadCell(ai, en.MiscInt);
    en.AiInput = ai.bd.NNExpandedFields.Translation6.Str();
  }
  Scrole(ai, "IF:         Input: " + en.ToPrint + ", as a number:" + engine::Num(en.MiscInt));
}

namespace {

// Hands the wanted line of the fed file to the intake: said, typed into the
// empty input box (only its known words with the word check of "fileread"),
// or queued behind what the box holds.
void DeliverFedLine(Mind& ai) {
  Engine& en = ai.engine;
  ResetProcessMode(ai);
  en.MiscVar = engine::BoxText(ai);
  if (!en.MiscVar.empty()) {
    QueueInput(ai, en.FileToInputText);
    return;
  }
  if (ai.cells.SwopVar == kCheckWords)
    en.FileToInputText = CheckWordsBigVar(ai, ::InputFiltreNew(en.FileToInputText.c_str()));
  if (en.FileToInputSay == 1) {
    en.TempToPrint = en.ToPrint = en.FileToInputText;
    en.SayPrintFrom = "ReadFileToInput";
    SayPrint(ai, en.ToPrint, "ReadFileToInput");
    return;
  }
  en.TempToPrint = en.FileToInputText;
  engine::HandLineToBox(ai, en.FileToInputText);
}

}  // namespace

void ReadFileToInput(Mind& ai) {
  Engine& en = ai.engine;
  Shell& sh = ai.shell;
  ++sh.ProcessCounters[36];
  en.FileToInputText.clear();
  en.FileToInputCount = 1;
  // Each pass reads up to the line it feeds, within the bound of a use: a
  // feed whose next line lies past it ends there, and says so.
  keywords::NamedReads reads(ai, "fileread");
  keywords::LineReader file(common::kTextMax, reads.Budget());
  if (!file.Open(en.FileToInputName)) {
    ++sh.ProcessCounters[37];
    Scrole(ai, "FILE:       ReadFileToInput...file read FAIL... " + en.FileToInputName);
    en.FileToInputLine = 0;
    return;
  }
  ++sh.ProcessCounters[36];
  en.SpeakInline = 1;
  std::string line;
  while (en.FileToInputCount < en.FileToInputLine && file.ReadLine(line)) {
    en.FileToInputText = line.size() < kFedLineMax ? line : line.substr(0, kFedLineMax) + "...";
    ++en.FileToInputCount;
    if (en.FileToInputCount == en.FileToInputLine) DeliverFedLine(ai);
  }
  reads.Say();
  if (en.FileToInputLine > en.FileToInputCount) {
    if (!en.FileToInputNext.empty()) {
      en.FileToInputName = en.FileToInputNext;
      en.FileToInputLine = en.FileToInputNextLine;
      en.FileToInputNext.clear();
    } else {
      en.FileToInputLine = 0;
      en.FileToInputName.clear();
      en.FileToInputFactor = 0;
    }
  }
  en.SpeakInline = 0;
}

void FileToInputTick(Mind& ai) {
  Engine& en = ai.engine;
  if (en.FileToInputLine > 0) {
    if (!en.AiInput.empty() || en.SRFilterHold >= 1) return;
    ++en.FileToInputLine;
    ReadFileToInput(ai);
    if (en.FileToInputFactor != 0) ai.shell.MainTimerMs = ScaledMainTimer(ai.shell.MainTimerMs, en.FileToInputFactor);
    return;
  }
  en.FileToInputSay = 0;
  if (en.FileToInputEndCell > 1) NNActivateCell(ai, en.FileToInputEndCell, "OnlyOnce");
  en.FileToInputEndCell = 0;
}

void ReadFileLine(Mind& ai) {
  Engine& en = ai.engine;
  const std::int32_t cell = ai.kw.KeywordCell;
  ReadCell(ai, cell);
  std::int32_t wanted =
      static_cast<std::int32_t>(common::RoundHalfEven(common::TextToNumber(ai.bd.NNExpandedFields.Translation7.View())));
  std::string line;
  keywords::NamedReads reads(ai, "filereadline");
  // A line is kept as one text of at most 255 characters.
  keywords::LineReader file(common::kTextMax, reads.Budget());
  if (!file.Open(en.FileToInputName)) {
    ShowMessage(ai, "ReadFile", "Error");
  } else {
    // A line past the bound of a use counts as past the end.
    std::int32_t count = 0;
    while (count < wanted && file.ReadLine(line)) ++count;
    if (count < wanted) line.clear();
    reads.Say();
    ReadCell(ai, cell);
    if (count < wanted) {
      line = ai.bd.NNExpandedFields.Translation8.Str();
      wanted = 1;
    } else {
      ++wanted;
    }
  }
  ReadCell(ai, cell);
  ai.bd.NNExpandedFields.Translation7 = engine::Num(wanted);
  WriteCell(ai, cell);
  if (ai.bd.NNExpandedFields.Translation1 != 1) {
    en.ToPrint = line;
    en.ReplyQuality = ai.shell.RQSlider[17];
    return;
  }
  const long long n = common::RoundHalfEven(common::TextToNumber(line));
  if (n >= 2 && n <= ai.bd.BDLastEntry) NNActivateCell(ai, static_cast<std::int32_t>(n), "ReadFileLine");
}
