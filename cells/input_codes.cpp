// Nine-digit codes made from the state of the pipeline, from the sentence
// and from the clock, for the networks to read; and the code a user types.
#include <string_view>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "cells/internal.h"
#include "common/common.h"
#include "log/log.h"
#include "mind/mind.h"
#include "platform/date_text.h"
#include "toolbelt/toolbelt.h"

using namespace cells;

namespace {

// The trace slot that sets each input flag, flag 1 first.
constexpr std::array<int, 10> kFlagSlot = {0, 18, 12, 13, 14, 15, 17, 16, 11, 10};

constexpr std::int32_t kFlagsCell = 1500;
constexpr std::int32_t kSentenceCell = 1509;
// A sum above this is halved, so that it stays a 9-bit number.
constexpr int kSumMax = 510;

// Adds the character codes of the text to the sum, each divided by
// `divisor`, the first character twice (an empty text adds one code 0), and
// halves the sum each time it passes the top.
int AddCodes(int sum, std::string_view text, int divisor) {
  for (size_t i = 0; i <= text.size(); ++i) {
    const size_t at = i == 0 ? 0 : i - 1;
    const int code = at < text.size() ? static_cast<unsigned char>(text[at]) : 0;
    sum += code / divisor;
    if (sum > kSumMax) sum /= 2;
  }
  return sum;
}

// Stores the code as the cell's input code.
void SetInputCode(Mind& ai, std::int32_t cell, const std::string& code) {
  if (!ReadCellOrBlank(ai, cell)) return;
  Buffer(ai).InputCode = code;
  StoreCell(ai, cell);
}

bool IsNineBitCode(std::string_view text) {
  if (text.size() != 9) return false;
  for (char c : text)
    if (c != '0' && c != '1') return false;
  return true;
}

}  // namespace

void NNUseAiInput(Mind& ai) {
  // The input layer belongs to the one working network that activations use.
  plat::Hold hold(ai.BDHold);
  Cells& c = ai.cells;
  Engine& en = ai.engine;
  std::string flags;
  for (int j = 1; j <= 9; ++j) {
    if (!en.ToPrintTrace[kFlagSlot[j]].empty()) {
      c.NNInputBits[j] = 1;
      c.NNWorkNet.layer[1][j].value = 1;
    }
    flags += static_cast<char>('0' + c.NNInputBits[j]);
  }
  SetInputCode(ai, kFlagsCell, flags);

  int sum = AddCodes(0, en.SentenceCode, 1);
  sum = AddCodes(sum, en.AiInput, 10);
  en.MiscVar = ConvertToBinary09(sum);
  SetInputCode(ai, kSentenceCell, en.MiscVar);
  if (Tracing(ai)) Trace(ai, "NNUseAiInput number:" + common::NumText(sum) + ", code: " + en.MiscVar);
}

void NNCodeDetect(Mind& ai) {
  Cells& c = ai.cells;
  // Without the blanks around it, as the preset words are: an input put in
  // through the queue (the command line, Auto Ai) has a blank before it.
  const std::string text = common::Trim(ai.engine.ToPrint);
  if (!c.NNCodeInput.empty() || text.size() != 9) return;
  if (!IsNineBitCode(text)) {
    c.NNCodeInput.clear();
    return;
  }
  c.NNCodeInput = text;
  Scrole(ai, "DI:         Nural Network code detected");
}

void TimeInputCode(Mind& ai, std::int32_t cell) {
  plat::Hold hold(ai.BDHold);
  if (!ReadCellOrBlank(ai, cell)) return;
  // "hh:mm:ss": field 1 picks the hours (0), minutes (1) or seconds (2);
  // any other value gives no digits and the code of 0.
  const std::string time = plat::TimeText(ai.os.clock.Now());
  const std::int32_t part = Buffer(ai).Translation1;
  const std::string digits = part >= 0 && part <= 2 ? common::Mid(time, static_cast<size_t>(part) * 3 + 1, 2) : "";
  Buffer(ai).Translation10 = digits;
  Buffer(ai).InputCode = ConvertToBinary09(WholeNumber(digits));
  StoreCell(ai, cell);
}
