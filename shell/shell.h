// State and routines of the shell: start-up, the main window, timers, logging and settings.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/platform.h"

struct Mind;

struct Shell {
  // ---- Read and set by the Brain Database ----------------------------------
  // Tracing: 0 off, 1 trace lines, 2 scroll lines only.
  int DebugMode = 0;
  std::string AiName;        // settings record 37
  std::string ComputerName;  // the computer name in lower case
  // The line handed to Scrole.
  std::string ScroleLine;
  // Texts for the next daily-log record, entries 1 to 5.
  std::array<std::string, 6> LogText;
  // Counters 1 to 495; 174 holds the minute and 175 the hour of the day.
  std::array<std::int32_t, 496> ProcessCounters{};
  // The main window and its outer rectangle.
  plat::WindowId AiWin = 0;
  std::int32_t RectLeft = 0, RectTop = 0, WinWidth = 0, WinHeight = 0;
  // The cell that timer 10 is due to activate, as text, and its pass countdown.
  std::string TimerTenCell;
  std::int32_t TimerTenCountdown = 0;
  // Labels of the tray menu's two user items (fields 7 of cells 905 and 906).
  std::string TrayMenuText1, TrayMenuText2;
};
