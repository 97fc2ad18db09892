// NNETags: the interpreter of a cell's tag program.
//
// A tag program (the cell's WeightsMiscVar04) is a row of groups, each from a
// "<" to the next ">". The walk goes character by character; at each ">" the
// group is tested against every tag word, by substring and in one fixed
// order, so one group may trigger several tags. A jump replaces the walk text
// by a field of the record in the buffer (fields 7, 8, 10, 11) from the next
// character on; a tag file replaces it by the lines of a file. After 500
// walked characters the walk is stopped ("Loop stick"), which ends programs
// that jump back and forth. Waiting window messages run after every
// character.
#include <mutex>

#include "cells/internal.h"
#include "common/common.h"
#include "engine/engine.h"
#include "keywords/keywords.h"
#include "messaging/messaging.h"
#include "senses/senses.h"
#include "shell/mind.h"
#include "toolbelt/toolbelt.h"

using namespace cells;
using common::Contains;

namespace {

// A walk is stopped after this many characters.
constexpr int kWalkLimit = 500;
// The tag trace collects groups while it is shorter than this.
constexpr size_t kTraceLimit = 200;

// The state of one walk; nothing of it outlives the call.
struct Walk {
  std::string text;     // the walk text
  long length = 0;      // the last position walked (the text's end)
  long position = 0;    // 0-based
  std::string jump;     // the text the walk jumps to at the next character
  int walked = 0;
  bool inGroup = false;
  bool condition = false;
  bool say = false;
  bool ended = false;   // a tag ended the walk
  std::string trace;
};


// The walk goes on with the text of field k (7, 8, 10 or 11) of the record
// now in the buffer. An empty field ends the walk after one more character.
void JumpToField(Mind& ai, Walk& w, int k) {
  w.jump = Buffer(ai).TextField(k).Str();
  w.position = -1;
  w.length = static_cast<long>(w.jump.size());
}

// The tag file replaces the walk text itself; a jump asked for by the same
// group still wins on the next character.
void WalkTagFile(Walk& w, std::string text) {
  w.text = std::move(text);
  w.position = -1;
  if (w.jump.empty()) w.length = static_cast<long>(w.text.size());
}

void Once(Mind& ai) {
  Cells& c = ai.cells;
  if (c.TagOnce.size() < 210) c.TagOnce += Num(c.ProcessCellNumber) + " ";
}

// The text of the User Window control whose identifier is the cell.
void UserWindowTextOut(Mind& ai) {
  const std::int32_t cell = ai.cells.ProcessCellNumber;
  if (ControlReady(ai, ai.senses.UserWin, cell)) ai.os.ui.SetText(ai.senses.UserWin, cell, ai.engine.ToPrint);
}

// The groups of rows 1 to 18: conditions, jumps, words and keywords.
void TextRows(Mind& ai, Walk& w, const std::string& g) {
  Cells& c = ai.cells;
  auto has = [&g](std::string_view word) { return Contains(g, word); };
  // NNIn may change within the group ("words-ic"): the tests read it live.
  auto holdsOut = [&] { return Contains(g, c.NNOut); };
  auto holdsIn = [&] { return Contains(g, c.NNIn); };
  auto run = [&](void (*handler)(Mind&)) {
    c.TagGroup = g;  // a nested walk in a message pump may have emptied it
    handler(ai);
  };

  if (has("ifo=") && holdsOut()) w.condition = true;
  if (has("ifi=") && holdsIn()) w.condition = true;
  if (w.condition) {
    if (has("f7")) JumpToField(ai, w, 7);
    if (has("f8")) JumpToField(ai, w, 8);
    if (has("f10")) JumpToField(ai, w, 10);
    if (has("f11")) JumpToField(ai, w, 11);
  } else {
    if (has("f7-ifa")) JumpToField(ai, w, 7);
    if (has("f8-ifa")) JumpToField(ai, w, 8);
    if (has("f10-ifa")) JumpToField(ai, w, 10);
    if (has("f11-ifa")) JumpToField(ai, w, 11);
  }
  // A node-words group is left to the node-words tags alone.
  const bool nodeWords = has("nodewords-ifo=") || has("nodewords-ifi=");
  if (has("words-ifo=") && holdsOut() && !nodeWords) run(NNETagsWords);
  if (has("words-ifi=") && holdsIn() && !nodeWords) run(NNETagsWords);
  if (has("words-ifa:")) run(NNETagsWords);
  if (has("words-ic")) run(NNETagsWordsIC);
  if (has("keyword-ifo=") && holdsOut()) run(NNEKeyword);
  if (has("keyword-ifi=") && holdsIn()) run(NNEKeyword);
  if (has("keyword-ifa")) run(NNEKeyword);
  if (Tracing(ai)) Trace(ai, "just after NNEKeyword ToPrint: " + ai.engine.ToPrint);
  if (has("sayprint")) w.say = true;
}

// Rows 19 to 22: the next cell. False when a tag ended the walk.
bool NextCellRows(Mind& ai, Walk& w, const std::string& g) {
  Cells& c = ai.cells;
  auto has = [&g](std::string_view word) { return Contains(g, word); };
  if (has("activate cell:")) NNETagsActivateCell(ai);
  c.TagGroup = g;
  if (has("activate-cell:")) NNETagsActivateCell(ai);
  c.TagGroup = g;
  if (has("ifpi=i-ac:") && c.NNIn == c.PrevInputCode) {
    NNETagsIfpiActivate(ai);
    c.TagGroup = g;
    w.ended = true;
    return false;
  }
  if (has("iftp=sv-ac:") && NNETagsTSAC(ai) == 1) {
    c.TagGroup = g;
    w.ended = true;
    return false;
  }
  c.TagGroup = g;
  return true;
}

// Rows 23 to 58.
void ReplyRows(Mind& ai, const std::string& g) {
  Cells& c = ai.cells;
  Engine& e = ai.engine;
  auto has = [&g](std::string_view word) { return Contains(g, word); };
  auto holdsOut = [&] { return Contains(g, c.NNOut); };
  auto holdsIn = [&] { return Contains(g, c.NNIn); };
  auto run = [&](void (*handler)(Mind&)) {
    c.TagGroup = g;
    handler(ai);
  };
  auto append = [&](std::string (*field)(Mind&)) {
    c.TagGroup = g;
    AppendToPrint(ai, field(ai));
  };

  if (has("activate-b10+")) run(NNETagsAC);
  if (has("rq:")) run(NNETagsRQ);
  if (has("rq=nne")) run(NNETagsRQNNE);
  if (has("log")) run(NNETagsLog);
  if (has("nodewords-ifo=") && holdsOut()) run(NNETagsNodeWords);
  if (has("nodewords-ifi=") && holdsIn()) run(NNETagsNodeWords);
  if (has("nodewords-ifa")) run(NNETagsNodeWords);
  if (has("nodewords-cell:")) run(NNETagsNodeWordsCell);
  if (has("o-udp-cell:")) run(UDPCellSend);
  if (has("swopvar-udp")) run(SwopVarUDPSend);
  if (has("stop-m")) c.NNEStop = 1;
  if (has("eventactivate")) NNETagsEventActivate(ai, c.ProcessCellNumber);
  if (has("code-o")) AppendToPrint(ai, c.NNOut);
  if (has("b10-o")) AppendToPrint(ai, common::BareNum(Convert9bitBase2ToB10(c.NNOut.c_str())));
  if (has("clear")) e.ToPrint.clear();
  if (has("f11-cell:")) append(NNETagsF11Cell);
  if (has("f9-cell:")) append(NNETagsF9Cell);
  if (has("f8-cell:")) append(NNETagsF8Cell);
  if (has("f7-cell:")) append(NNETagsF7Cell);
  if (has("f10-cell:")) append(NNETagsF10Cell);
  if (has("f12-cell:")) append(NNETagsF12Cell);
  if (has("outtoin") && e.ImmediateInput.empty()) e.ImmediateInput = e.ToPrint;
  if (has("uwimage")) run(NNETagsUWImage);
  if (has("uwtextin")) run(NNETagsUWTextIn);
  if (has("uwlist")) run(NNETagsUWList);
  // "uwcheck" is a marker of the User Window and does nothing here.
  if (has("uwfile")) run(NNETagsUWFile);
  if (has("uwtextout")) UserWindowTextOut(ai);
  if (has("uwface")) DrawAiFace(ai, "", Buffer(ai).Translation1, Buffer(ai).Translation2);
  if (has("uwprint")) run(NNETagsUWPrint);
  if (has("checkwords")) e.ToPrint = CheckWordsBigVar(ai, e.ToPrint);
  if (has("once")) Once(ai);
  if (has("allowrepeat")) e.AllowRepeat = 1;
  if (has("toprint=swopvar")) e.ToPrint = c.SwopVar;
  if (has("toprint+swopvar")) AppendToPrint(ai, c.SwopVar);
  if (has("swopvar=toprint")) c.SwopVar = e.ToPrint;
}

// Rows 59 to 69.
void LastRows(Mind& ai, Walk& w, const std::string& g) {
  Cells& c = ai.cells;
  auto has = [&g](std::string_view word) { return Contains(g, word); };
  auto run = [&](void (*handler)(Mind&)) {
    c.TagGroup = g;
    handler(ai);
  };
  c.TagGroup = g;
  if (has("toprint-")) NNETagsToPrintField(ai, g);
  c.TagGroup = g;
  if (has("f7-ifoabove:") && NNETagsIfoAbove(ai) == 1) JumpToField(ai, w, 7);
  if (has("f8-ifobelow:") && NNETagsIfoBelow(ai) == 1) JumpToField(ai, w, 8);
  if (has("tagfile")) {
    std::string text = NNETagsTagFile(ai);
    if (!text.empty()) WalkTagFile(w, std::move(text));
  }
  if (has("playmidi")) run(NNETagsPlayMidi);
  if (has("inouttrain")) run(NNETagsInOutTrain);
  if (has("speak")) run(NNETagsSpeak);
  if (has("browser")) run(NNETagsBrowser);
  c.TagGroup = g;
  if (has("grammar:")) NNETagsGrammar(ai, g);
  if (has("lookup")) run(NNETagsLookUp);
  if (has("filter:")) run(NNETagsFilter);
}

// One group, at its ">": every tag word in the fixed order.
void Dispatch(Mind& ai, Walk& w) {
  Cells& c = ai.cells;
  w.condition = false;
  w.inGroup = false;
  if (w.trace.size() < kTraceLimit) w.trace += c.TagGroup + "\r\n";
  const std::string g = c.TagGroup;
  TextRows(ai, w, g);
  if (!NextCellRows(ai, w, g)) return;
  ReplyRows(ai, g);
  LastRows(ai, w, g);
  c.TagGroup.clear();
}

// The reply is said once, after the walk, and ToPrint keeps it.
void SayAfterWalk(Mind& ai) {
  Engine& e = ai.engine;
  const std::string saved = e.ToPrint;
  SayPrint(ai, saved, "NNActivateCell");
  e.ToPrint = saved;
}

}  // namespace

void NNETags(Mind& ai) {
  plat::Hold hold(ai.BDHold);
  Cells& c = ai.cells;
  if (Tracing(ai)) Trace(ai, "NNActivateCell...starting NNETags");
  const std::string program = Buffer(ai).WeightsMiscVar04.Str();
  if (Contains(program, "stoptag")) ShowMessage(ai, "Stop tag", "Stop...tag");

  Walk w;
  c.TagGroup.clear();
  w.text = program;
  w.length = static_cast<long>(w.text.size());
  while (w.position <= w.length) {
    if (!w.jump.empty()) {
      w.text = std::move(w.jump);
      w.jump.clear();
    }
    // The position equal to the length is the text's end: no character.
    const bool inText = w.position >= 0 && w.position < static_cast<long>(w.text.size());
    const char ch = inText ? w.text[static_cast<size_t>(w.position)] : '\0';
    if (inText && ch == '<') w.inGroup = true;
    if (inText && w.inGroup && c.TagGroup.size() < common::kTextMax) c.TagGroup += ch;
    if (inText && ch == '>') {
      Dispatch(ai, w);
      if (w.ended) break;
    }
    if (++w.walked > kWalkLimit) {
      ShowMessage(ai, "Loop stick", "Stop");
      w.position = w.length;
    }
    if (ai.shell.HoldMainTimer != 1) LetMessagesRun(ai);
    ++w.position;
  }

  if (w.say) SayAfterWalk(ai);
  if (Tracing(ai)) Trace(ai, "NNActivateCell...NNETags:\r\n" + w.trace);
}
