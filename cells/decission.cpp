// Decission: the movement of one analogue input of the board as a code. Fifty
// readings back to back; more rises than falls, more falls than rises, as
// many of each, or no movement at all each give their own code. Without the
// board, or in mode 1, the readings are random, and so is the decision.
#include "cells/cells.h"
#include "cells/internal.h"
#include "common/common.h"
#include "log/log.h"
#include "mind/mind.h"
#include "platform/board.h"

using namespace cells;

namespace {

constexpr int kReadings = 50;

// One reading of analogue input 1 (channel 1) or 2 (any other channel).
std::uint8_t Reading(Mind& ai, std::int32_t channel, bool fromBoard) {
  if (!fromBoard) return static_cast<std::uint8_t>(common::RoundHalfEven(ai.os.random.Next() * 255.0));
  std::int32_t input1 = 0;
  std::int32_t input2 = 0;
  ai.os.board.ReadAllAnalog(input1, input2);
  return static_cast<std::uint8_t>((channel == 1 ? input1 : input2) & 0xFF);
}

}  // namespace

std::string Decission(Mind& ai, std::int32_t channel, std::int32_t mode) {
  const bool fromBoard = ai.shell.USBBoardOn == 1 && mode != 1;
  int rises = 0;
  int falls = 0;
  std::uint8_t previous = Reading(ai, channel, fromBoard);
  for (int k = 2; k <= kReadings; ++k) {
    const std::uint8_t now = Reading(ai, channel, fromBoard);
    if (now > previous) ++rises;
    if (now < previous) ++falls;
    previous = now;
  }
  std::string code = "000011000";
  if (rises > falls) code = "110000000";
  if (falls > rises) code = "001100000";
  if (rises + falls == 0) code = "000000110";
  if (Tracing(ai)) Trace(ai, "Decission...DOutput: " + code);
  return code;
}
