// The short-term memory: the last inputs of the conversation with their
// sentence codes, the RQ of the reply each got, how often later inputs
// repeated the code and a follow-up text waiting to be handed on.
//
// PutInDataStore appends after every reply and, when the window 2..STMSize is
// full, learns the most repeated code as a sentence-code cell; ScanDataStore
// is the STM reply stage; MoodIndicator and PTTISTMOTPTOM run on idle passes.
#include <algorithm>
#include <mutex>

#include "braindb/braindb.h"
#include "engine/internal.h"
#include "shell/main_window_ids.h"
#include "shell/mind.h"

using namespace engine;

namespace {

constexpr std::int32_t kType2RemarkCell = 835;
constexpr std::int32_t kType4RemarkCell = 836;
constexpr std::int32_t kKnownWordCell = 837;
constexpr std::int32_t kUnknownWordCell = 838;
constexpr std::int32_t kNeverTopWordCell = 839;
constexpr std::int32_t kLearnedCodeType = 32;
constexpr int kLastEntry = 100;


// The last entry of the scanned window; the memory holds 100 entries.
int WindowEnd(const Engine& en) { return std::min(en.STMSize, kLastEntry); }

bool LMLearningOn(Mind& ai) { return ai.shell.LearnSwitch[11] == 1; }

// Entry i's code, the most repeated so far, is not a cell yet: stage it as a
// sentence-code cell and add it when SC learning is on.
void LearnCode(Mind& ai, int i) {
  Engine& en = ai.engine;
  BrainDb& bd = ai.bd;
  const std::string& code = en.STMCodes[i];
  ++ai.shell.ProcessCounters[85];
  const bool learning = ai.shell.SCLearning == 1;
  en.TempToPrint = learning ? "putting into BD: " + code : "not added to BD: " + code + " SC learning OFF";
  PutInTFFieldsRecord& staged = bd.PutInTFFields;
  staged.Entry = {0, 0, 0, 0, kLearnedCodeType};
  for (int k = 1; k <= 8; ++k) staged.Text[k].clear();
  staged.Text[2] = code;
  staged.Text[7] = code + "  is the sentence code for, " + en.STMInputs[i];
  staged.Text[8] = en.STMInputs[i];
  if (learning) PutInTF(ai);
}

// The window is full: the most repeated code that is not yet a cell becomes
// one, and the memory starts again at entry 3.
void Consolidate(Mind& ai) {
  Engine& en = ai.engine;
  BrainDb& bd = ai.bd;
  const std::string note = "STM: AT:" + Num(en.STMIndex) + "  Data file loop";
  ai.shell.LogText[4] = note;
  for (int i = 2; i <= WindowEnd(en); ++i) {
    if (en.STMRepeats[i] == 0 || en.STMRepeats[i] <= en.STMTopRepeats) continue;
    en.STMTopRepeats = en.STMRepeats[i];
    const std::string& code = en.STMCodes[i];
    // A word without a cell or a plain word cannot be part of a learnt code.
    if (common::Contains(code, "B") || common::Contains(code, "#") || code.size() <= 1) continue;
    bd.LookInTFForMode = 0;
    if (LookInTFFor(ai, code, "PutInDataStore") == 1) {
      en.TranslationWeightString = bd.TFFoundFields.Translation8;
      en.STMTopRepeats = 1;
      en.STMRepeats[i] = 0;
      en.TempToPrint = "Already in BD: " + code;
      continue;
    }
    LearnCode(ai, i);
  }
  Scrole(ai, note + " " + en.TempToPrint);
  en.STMIndex = 2;
}

// The lamp text for the mood value; a value of exactly -20 keeps the old one.
std::string LampText(std::int32_t weight, const std::string& old) {
  std::string text = old;
  if (weight < -20) text = "Timer ?";
  if (weight > -20) text = "Timer !";
  if (weight > -11) text = "Timer ^";
  if (weight > 0) text = "Timer -";
  if (weight > 10) text = "Timer ~";
  if (weight > 20) text = "Timer +";
  return text;
}

// The mood level that cell 1084 carries.
std::int32_t MoodLevel(std::int32_t weight) {
  if (weight >= 512) return 480;
  if (weight >= 400) return weight;
  if (weight >= 1) return weight + 100;
  if (weight >= -5) return 7;
  if (weight >= -10) return 6;
  if (weight >= -15) return 5;
  if (weight >= -20) return 4;
  if (weight >= -25) return 3;
  if (weight >= -30) return 2;
  return 1;
}

struct Lamp {
  const char* text;
  int red, green, blue;
};
constexpr Lamp kLamps[] = {
    {"Timer ?", 100, 0, 100}, {"Timer !", 128, 0, 0},   {"Timer ^", 255, 0, 0},
    {"Timer -", 255, 100, 0}, {"Timer ~", 255, 255, 0}, {"Timer +", 0, 255, 0},
};

// The lamp colour of a lamp text (red + 256 green + 65536 blue); -1 for a
// text without one.
std::int32_t LampColour(const std::string& text) {
  for (const Lamp& lamp : kLamps)
    if (text == lamp.text) return lamp.red + 256 * lamp.green + 65536 * lamp.blue;
  return -1;
}

// The small display's mood lamp: six short lines at the top left.
void DrawMoodLamp(Mind& ai) {
  Shell& sh = ai.shell;
  if (!ControlReady(ai, sh.AiWin, aiwin::kCanvas)) return;
  plat::Image canvas = ai.os.ui.GetImage(sh.AiWin, aiwin::kCanvas);
  if (canvas.width == 0) {
    const plat::WindowPlace place = ai.os.ui.ControlPlace(sh.AiWin, aiwin::kCanvas);
    canvas.Resize(place.width, place.height);
  }
  const plat::Rgb colour = ColourRgb(ai.engine.MoodLampColour);
  for (int row = 3; row <= 8; ++row) {
    const int right = (row == 3 || row == 8) ? 82 : 83;
    canvas.Line(19, row, right, row, colour);
  }
  ai.os.ui.SetImage(sh.AiWin, aiwin::kCanvas, canvas);
}

// The remark about a known noun (type 2, cell 835) or verb (type 4, cell 836);
// `quote` frames the word of the learning question. The texts come from the
// record read last: the remark cell, or the found cell when its number is
// above 10.
void TypedRemark(Mind& ai, std::int32_t remarkCell, std::int32_t found, const std::string& quote,
                 std::string& state) {
  Engine& en = ai.engine;
  const auto& slider = ai.shell.RQSlider;
  ReadCell(ai, remarkCell);
  if (found > 10) ReadCell(ai, found);
  const CellRecord& c = Buffer(ai);
  if (LMLearningOn(ai) && c.Node07ToCell == 0) {
    state = "LMAdd_n7q";
    en.MiscVar = c.Translation8 + " " + quote + en.STMTopWord + quote + " " + c.Translation9;
    en.ReplyQuality = slider[12];
    return;
  }
  en.MiscVar = c.Translation8 + " " + en.STMTopWord + " " + c.Translation10;
  en.ReplyQuality = slider[26];
}

// Step 5.6: the top word is a cell. Returns the reference text: the plain
// cell-837 remark.
std::string KnownWord(Mind& ai) {
  Engine& en = ai.engine;
  BrainDb& bd = ai.bd;
  Shell& sh = ai.shell;
  std::string& question = ai.gen.LearningQuestion;
  const std::int32_t found = bd.TFFoundCell;
  const std::int32_t type = bd.From4TF;
  std::string state;
  ReadCell(ai, kKnownWordCell);
  en.MiscVar = Buffer(ai).Translation8 + " '" + en.STMTopWord + "' " + Buffer(ai).Translation9;
  ai.gen.FocusWord = en.STMTopWord;
  en.ReplyQuality = sh.RQSlider[26] / 2;
  const std::string reference = en.MiscVar;
  if (type == 2) {
    ++sh.ProcessCounters[134];
    TypedRemark(ai, kType2RemarkCell, found, "", state);
  } else if (type == 4) {
    ++sh.ProcessCounters[135];
    TypedRemark(ai, kType4RemarkCell, found, "'", state);
  }
  en.TempToPrint = "From4TF:" + Num(type) + "  MiscVar: " + en.MiscVar;
  const std::string field11 = bd.TFFoundFields.Translation11;
  if (field11 == "NoSTM") {
    en.MiscVar = "Are we taliking about, " + std::string(" '") + en.STMPreviousTopWord + "' ";
  } else if (!field11.empty()) {
    en.MiscVar = field11;
  }
  if (LMLearningOn(ai)) {
    ReadCell(ai, found);
    if (Buffer(ai).Translation12.Empty()) {
      ReadCell(ai, kUnknownWordCell);
      const CellRecord& c = Buffer(ai);
      en.MiscVar = c.Translation8 + " '" + en.STMTopWord + "' " + c.Translation9 + " " + c.Translation10;
      question = en.STMTopWord;
      en.ReplyQuality = sh.RQSlider[26];
    }
    if (question.empty()) {
      question = state;
    } else if (state == "LMAdd_n7q") {
      en.ReplyQuality -= sh.RQSlider[26];
      state.clear();
    }
  }
  en.STMTopWord.clear();
  return reference;
}

// Step 5.5: the top word is not a cell: ask about it.
void UnknownWord(Mind& ai) {
  Engine& en = ai.engine;
  std::string& question = ai.gen.LearningQuestion;
  ++ai.shell.ProcessCounters[133];
  ReadCell(ai, kUnknownWordCell);
  const CellRecord& c = Buffer(ai);
  en.MiscVar = c.Translation8 + " '" + en.STMTopWord + "' " + c.Translation9;
  question = " " + c.Translation10;
  if (!LMLearningOn(ai)) {
    question.clear();
    return;
  }
  en.MiscVar += question;
  question = en.STMTopWord;
  en.ReplyQuality = ai.shell.RQSlider[26];
}

// Step 3: the input word found most often in the stored input lines becomes
// STMTopWord. A word listed in cell 839 gives way to the word after it.
void FindTopWord(Mind& ai) {
  Engine& en = ai.engine;
  Shell& sh = ai.shell;
  for (int k = 1; k <= en.InputWordCount && k < static_cast<int>(en.InputWordsCopy.size()); ++k) {
    std::string w = en.InputWordsCopy[k];
    ReadCell(ai, kNeverTopWordCell);
    const CellRecord& never = Buffer(ai);
    if (common::Contains(never.Translation11.View(), w) || common::Contains(never.Translation10.View(), w) ||
        common::Contains(never.Translation9.View(), w)) {
      ++sh.ProcessCounters[129];
      w = k + 1 <= en.InputWordCount ? en.InputWordsCopy[k + 1] : "";
    }
    en.MiscVar = w;
    std::int32_t count = 0;
    for (int i = 2; i <= WindowEnd(en); ++i) {
      if (!common::Contains(en.STMInputs[i], w)) continue;
      ++sh.ProcessCounters[130];
      if (w.size() <= 2) continue;
      ++count;
      if (count <= en.MiscNumber) continue;
      ++sh.ProcessCounters[131];
      en.MiscNumber = count;
      en.STMPreviousTopWord = en.STMTopWord;
      en.STMTopWord = w;
    }
  }
}

}  // namespace

void PutInDataStore(Mind& ai) {
  plat::Hold hold(ai.BDHold);
  Engine& en = ai.engine;
  PassCount(ai);
  en.STMTopRepeats = 0;
  if (en.STMIndex > en.STMSize) Consolidate(ai);
  if (!en.TranslationWeightString.empty()) {
    ++ai.shell.ProcessCounters[86];
    en.PendingFollowUp = en.TranslationWeightString;
    en.TranslationWeightString.clear();
  }
  en.STMIndex = std::min(en.STMIndex + 1, kLastEntry);
  const int i = en.STMIndex;
  en.STMCodes[i] = common::Cut(en.InputSentenceCode, common::kTextMax);
  en.STMInputs[i] = common::Cut(en.PreviousBoxText, common::kTextMax);
  en.STMFollowUps[i] = en.PendingFollowUp;
  en.STMRepeats[i] = 0;
  // The RQ is kept in one byte: a higher one counts as the highest, not as
  // what its low eight bits happen to be.
  en.STMRQ[i] = static_cast<std::uint8_t>(std::clamp<std::int32_t>(en.ReplyQuality, 0, 255));
  PassCount(ai);
}

void ScanDataStore(Mind& ai) {
  plat::Hold hold(ai.BDHold);
  Engine& en = ai.engine;
  Shell& sh = ai.shell;
  en.SDSFixTriggered = 0;
  std::string reference;
  ai.gen.FocusWord.clear();
  Trace(ai, "ScanDataStore");
  en.MiscNumber = 0;
  sh.ScroleLine.clear();
  FindTopWord(ai);

  if (!en.STMTopWord.empty()) {
    en.ReplyQuality = sh.RQSlider[26] > 1 ? sh.RQSlider[26] - 2 : 0;
    Scrole(ai, "STM1:RQ:" + Num(en.ReplyQuality) + "  " + en.STMTopWord);
    en.SubjectWord = common::Trim(en.STMTopWord);
    Subject(ai);
    if (en.SubjectFound != 1) {
      ++sh.ProcessCounters[132];
      ai.bd.LookInTFForMode = 0;
      if (LookInTFFor(ai, common::Trim(en.STMTopWord), "ScanDataStore") == 0) {
        UnknownWord(ai);
      } else {
        reference = KnownWord(ai);
      }
    }
    if (en.MiscVar != "SKIP") en.ToPrint = en.MiscVar;
    en.MiscInt = 0;
    en.MiscNumber = 0;
  }

  if (en.ToPrint == reference) {
    en.SDSFixTriggered = 1;
    Trace(ai, "SDS...Fix trigered...");
  }
}

void MoodIndicator(Mind& ai) {
  Engine& en = ai.engine;
  Shell& sh = ai.shell;
  en.RQWeight = -en.STMSize;
  for (int i = 2; i <= WindowEnd(en); ++i) {
    en.RQWeight += en.STMRQ[i];
    if (en.STMFollowUps[i].empty()) continue;
    ++sh.ProcessCounters[83];
    en.ToPrint = en.STMFollowUps[i];
    en.STMFollowUps[i].clear();
    en.PendingFollowUp.clear();
    break;
  }
  en.MoodLampText = LampText(en.RQWeight, en.MoodLampText);
  en.MiscInt = en.RQWeight;
  sh.ProcessCounters[84] = MoodLevel(en.RQWeight);
  const std::int32_t colour = LampColour(en.MoodLampText);
  if (colour >= 0) en.MoodLampColour = colour;
  if (sh.SmallDisplay == 1) DrawMoodLamp(ai);
}

void PTTISTMOTPTOM(Mind& ai) {
  plat::Hold hold(ai.BDHold);
  Engine& en = ai.engine;
  BrainDb& bd = ai.bd;
  bd.IsItInTF = 0;
  for (int i = 2; i <= WindowEnd(en); ++i) {
    if (en.STMRepeats[i] == 0) continue;
    // An entry with the same code as the one before reuses its result.
    if (en.STMCodes[i] != en.MiscVar) {
      bd.LookInTFForMode = 0;
      bd.IsItInTF = LookInTFFor(ai, en.STMCodes[i], "PTTISTMOTPTOM");
    }
    en.MiscVar = en.STMCodes[i];
    if (bd.IsItInTF != 1) continue;
    ++ai.shell.ProcessCounters[87];
    en.PendingFollowUp = bd.TFFoundFields.Translation8;
    en.STMCodes[i] = en.InputSentenceCode;
    en.STMFollowUps[i] = en.PendingFollowUp;
    en.STMRepeats[i] = 0;
    en.STMRQ[i] = 0;
    bd.IsItInTF = 0;
  }
}
