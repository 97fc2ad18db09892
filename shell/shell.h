// State and routines of the shell: start-up, the main window, timers, logging and settings.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "shell/settings_format.h"

struct Mind;

struct Shell {
  // ---- Scroll/log line writer and pass counter --------------------------
  // The caller's line for Scrole; it still holds the last line afterwards.
  std::string ScroleLine;
  // The last line that Scrole handled: the repeat filter.
  std::string PreviousScroleLine;
  // The lines of the scroll box, places 0 to 39.
  std::array<std::string, 40> ScrollLines;
  // Short summary of the last reply line, for the small display.
  std::string StatusOutputLine;
  // Lines refused for length since start.
  int32_t OverloadCount = 0;
  // The pass counter.
  int32_t Pass = 0;
  // Set while a failed log write is being reported, so that the report of a
  // report is not made again (the two log writers would call each other).
  bool LogFailureReporting = false;

  // ---- Tracing, the main window and its look -------------------------------
  // 0 off, 1 trace lines, 2 scroll lines only.
  int32_t DebugMode = 0;
  // The main window; 0 while there is none.
  plat::WindowId AiWin = 0;
  // Client area of the main window (x and y 0) or its place at start and shutdown.
  int32_t WinX = 0;
  int32_t WinY = 0;
  int32_t WinWidth = 0;
  int32_t WinHeight = 0;
  // x where the full display's strip text starts.
  int32_t PassX = 0;
  // Text colour of the main window as a colour value: red + 256 green + 65536 blue.
  int32_t TextColour = 255 * 256;
  // Face of the main window's font.
  std::string FontName;
  // The text of the tooltip popup.
  std::string TooltipText;

  // ---- Status line, input queue and messages -------------------------------
  std::string PutInInput;
  std::string PutInInputTwo;
  // A status text for the next periodic housekeeping block.
  std::string PendingNotice;

  // ---- Daily event log -----------------------------------------------------
  // Entries 1 to 5 (0 unused): texts for the next event record.
  std::array<std::string, 6> LogText;
  // The event of the cycle.
  std::string LogEventText;

  // ---- Settings file ---------------------------------------------------------
  std::string SettingsPath;
  SettingsRecordFile SettingsFile;
  ::DaRevidazoRecord DaRevidazoRecord;

  // ---- Settings globals (record numbers in shell/settings_format.h) --------
  int32_t InputFocusOption = 0;
  uint8_t SmallDisplay = 0;
  uint8_t SendToTray = 0;
  uint8_t NoOutput = 0;
  uint8_t Firewall = 0;
  uint8_t AutoInputOff = 0;
  uint8_t SetInputFocus = 0;
  uint8_t CreateHTML = 0;
  uint8_t AutoAi = 0;
  uint8_t EnableUDP = 0;
  uint8_t UDPTXOn = 0;
  uint8_t UDPRXOn = 0;
  uint8_t SCLearning = 0;
  uint8_t LogActivity = 0;
  uint8_t LogScroll = 0;
  uint8_t StatsOn = 0;
  uint8_t ImageWindowOn = 0;
  uint8_t BrainEditorOn = 0;
  uint8_t OutputToClipboardOn = 0;
  uint8_t USBBoardOn = 0;
  uint8_t DMXBoardOn = 0;
  uint8_t MessageBoxOn = 0;

  std::string TimerLoopText;
  std::string OwnPass;
  std::string TimerText = "3000";
  std::string STMSizeText;
  std::string AiName;
  std::string WinXText;
  std::string WinYText;
  std::string PeerPass;
  std::string SendToIp;
  std::string UDPPort;
  std::string ReceiveFromIp;
  std::string TrackText;
  std::string MaxGenerationsText;

  int32_t MainTimerMs = 3000;
  uint8_t StatsShown = 0;
  uint8_t ImageWindowShown = 0;

  // Entries 1 to 38 (0 unused): 1-10 switches, 11-38 the RQ sliders (0 to 9).
  std::array<uint8_t, 39> RQSlider{};
  // Entries 1 to 16 (0 unused): the learning and window switches.
  std::array<uint8_t, 17> LearnSwitch{};

  // ---- Process counters ----------------------------------------------------
  // Entries 1 to 495 (0 unused); 1 to 175 are mirrored into cells 1001 to 1175.
  std::array<int32_t, 496> ProcessCounters{};

  // ---- Also read and set by the Brain Database -----------------------------
  // The computer name in lower case.
  std::string ComputerName;
  // The main window's outer rectangle, read at start-up and shutdown.
  int32_t RectLeft = 0, RectTop = 0;
  // The cell that timer 10 is due to activate, as text, and its pass countdown.
  std::string TimerTenCell;
  int32_t TimerTenCountdown = 0;
  // Labels of the tray menu's two user items (fields 7 of cells 905 and 906).
  std::string TrayMenuText1, TrayMenuText2;
};

// ---- Scroll/log line writer and pass counter ----------------------------------
// Shows, traces and logs the line in ai.shell.ScroleLine.
void Scrole(Mind& ai);
// Fills ScroleLine and calls Scrole as one step of the shared critical section;
// the form for worker threads.
void Scrole(Mind& ai, std::string_view line);
void PassCount(Mind& ai);
void BusyColour(Mind& ai);
void LampsGrey(Mind& ai);
// Draws one lamp of the small display's lamp row (x 90 to 230) with its fill
// colour (and an outline colour, black by default).
void DrawLamp(Mind& ai, int x, plat::Rgb fill, plat::Rgb outline = plat::MakeRgb(0, 0, 0));
// Sends "[Ai " + AiName + "] " + text to the debug output when DebugMode is 1.
void Trace(Mind& ai, std::string_view text);
// A colour value (red + 256 green + 65536 blue) as the platform's colour.
plat::Rgb ColourRgb(int32_t colour);
// True when the window and its control exist: steps that draw or set texts on
// a window that is not (yet) open do nothing.
bool ControlReady(Mind& ai, plat::WindowId w, int id);

// ---- Status line, input queue and messages --------------------------------
void StatusText(Mind& ai, const std::string& text);
void QueueInput(Mind& ai, const std::string& text);
void ShowMessage(Mind& ai, const std::string& message, const std::string& title);

// ---- Daily event log ---------------------------------------------------------
void LogToFile(Mind& ai);
// "logs/" + the date as dd-MM-yyyy + ".txt" in the start folder.
std::string DailyLogPath(Mind& ai);

// ---- Settings file -------------------------------------------------------------
void LoadSettings(Mind& ai);
// The shared file variable: open (reading only, or reading and writing and
// created when missing, owner-only), read record n into DaRevidazoRecord,
// write DaRevidazoRecord as record n, close.
bool SettingsFileOpen(Mind& ai, bool forWriting);
void SettingsGet(Mind& ai, int record);
bool SettingsPut(Mind& ai, int record);
void SettingsFileClose(Mind& ai);
// Stores DaRevidazoRecord, read as record n, into the settings global of that
// record (the full value, its low 8 bits, its text or its text as a number).
void StoreSettingsRecord(Mind& ai, int record);
// A text read as a whole number, held within the 32-bit range.
int32_t TextToInt32(std::string_view text);

// ---- Process counters ----------------------------------------------------------
void CountersToCells(Mind& ai);
void CountersReport(Mind& ai);
