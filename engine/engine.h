// State and routines of the conversation engine.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct Mind;

struct Engine {
  // Shared scratch text; holds a value across a call only where a routine
  // says it takes its argument there.
  std::string MiscVar;
  // The current input line; empty when no input is being handled.
  std::string AiInput;
  // The reply text and its reply quality.
  std::string ToPrint;
  int32_t ReplyQuality = 0;
  // Sentence code and sentence-type words of the last input.
  std::string InputSentenceCode;
  std::string STTypeWords;
  // Copies of ToPrint kept at fixed points, entries 1 to 21 (0 unused).
  std::array<std::string, 22> ToPrintTrace;
  // The large shared text buffer (the input box's text, the scroll box's text).
  std::string BigText;
};
