// State and routines of the shell: start-up, the main window, timers, logging and settings.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "braindb/cell_record.h"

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

  // ---- Run flags and the main window's state, read by the conversation engine ----
  // 0 ends the run after this pass; 1 = start the relaunch program afterwards.
  int32_t Run = 1;
  int32_t RestartFlag = 0;
  // 1 = the main pass does not re-arm timer 1.
  int32_t HoldMainTimer = 0;
  // 1 while the main window is hidden in the tray.
  uint8_t AiWinHidden = 0;
  // 1 while the user edits the output box: Enter then relearns.
  uint8_t OutputEdited = 0;
  // The text that callers fill before ShowMessage.
  std::string MessageText;

  // ---- Kept for the Brain Database (its window-place flush, system cells) ---
  // The computer name in lower case.
  std::string ComputerName;
  // The main window's outer rectangle, read at start-up and shutdown.
  int32_t RectLeft = 0, RectTop = 0;
  // The cell that timer 10 is due to activate, as text, and its pass countdown.
  std::string TimerTenCell;
  int32_t TimerTenCountdown = 0;
  // Labels of the tray menu's two user items (fields 7 of cells 905 and 906).
  std::string TrayMenuText1, TrayMenuText2;

  // ---- Start-up, shutdown, the main window and its timers ------------------
  // Part of the main window's caption.
  std::string VersionLabel;
  // 1 = the numbered start-up steps go to the daily log.
  int32_t FullLog = 0;
  // The largest width OpenAiWin gives the main window.
  int32_t AiWinMaxWidth = 0;
  // 0 until the AutoExec step has run, then 2 (GapInTime sets 1).
  int32_t StartUpStage = 0;
  // What opening the USB experiment board gave (-1: not opened).
  int32_t BoardOpenResult = -1;
  // Timer 5: a cell number to activate or a sentence to queue, and its
  // countdown in ms on the main passes.
  std::string TimerFiveText;
  int32_t TimerFiveCountdown = 0;
  // The cell that timer 11 activates, as text.
  std::string TimerElevenCell;
  // The time of day at the end of the last two main passes, "hh:mm:ss".
  std::string PassTime, PreviousPassTime;
  // 1 while the song is paused.
  uint8_t SongPaused = 0;
  // 1 while the main window is being rebuilt: its destruction then does not
  // end the program.
  uint8_t AiWinRebuilding = 0;
  // The background colour of the main window, as a colour value.
  int32_t AiWinBackColour = 0;
  // Pictures loaded at start-up: the window icon, the small display's
  // background and its skin10 picture. TrayIconFile is the icon's file, empty
  // when it could not be loaded.
  plat::Image WindowIcon;
  plat::Image SkinPicture;
  plat::Image SkinTenPicture;
  std::string TrayIconFile;
  // TrayRequest tells ToTray what to do (1 hide, 0 show); AiWinHidden
  // (above) is 1 while the main window is hidden in the tray.
  int32_t TrayRequest = 0;
  // The tooltips popup; 0 while there is none.
  plat::WindowId TooltipsWin = 0;
  // 1 while the internet counts as connected.
  int32_t InternetLinkOn = 0;
  // 1 while MessageLoop waits for messages: a drop of Run then ends it.
  uint8_t MessageLoopOn = 0;

  // ---- Settings window, applying settings and the RQ sliders ----------------
  // The Settings window's description, built once by SettingsWindow.
  plat::WindowDesc SettingsDialog;
  // The window made from it; 0 while there is none.
  plat::WindowId SettingsWin = 0;
  // 1 while the Settings window exists.
  int32_t SettingsOpen = 0;

  // ---- Status strip, tooltips, idle housekeeping and alarms -----------------
  // The strip text of the full display: "START -", then "Timer  " and the
  // mood text in turn.
  std::string TimerBlinkText = "START -";
  // 1 once a mouse move over the small display has chosen a tooltip.
  uint8_t TooltipShown = 0;
  // Idle passes since the last periodic housekeeping block.
  int32_t IdleCounter = 0;
  // 1 when the playing song reached its end under the song clock: the next
  // periodic block starts the playlist again.
  uint8_t PlaylistKick = 0;
  // Milliseconds left of the playing song, and its clock as minutes:seconds.
  int32_t SongRemaining = 0;
  std::string SongTimeText;
  // The test level of the board's analogue outputs, 0 to 240 in steps of 20.
  int32_t AnalogRamp = 0;
  // The reply text the last mood step left.
  std::string LastIdleRemark;
  // The minute ("hh:mm") of the last alarm tick; the start-up leaves the
  // time with seconds, which names no minute.
  std::string AlarmMinute;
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
// The same trace under the name the engine uses.
inline void DebugTrace(Mind& ai, std::string_view text) { Trace(ai, text); }
// A colour value (red + 256 green + 65536 blue) as the platform's colour.
plat::Rgb ColourRgb(int32_t colour);
// True when the window and its control exist: steps that draw or set texts on
// a window that is not (yet) open do nothing.
bool ControlReady(Mind& ai, plat::WindowId w, int id);

// ---- Status line, input queue and messages --------------------------------
void StatusText(Mind& ai, const std::string& text);
void QueueInput(Mind& ai, const std::string& text);
void ShowMessage(Mind& ai, const std::string& message, const std::string& title);

// ---- Stats picture and the image window --------------------------------------------
// Draws the process counters as a bar graph over the image window's picture.
void ShowStats(Mind& ai);
// Reloads the image window's picture from "image\\cls.jpg" and draws it: mode
// above 0 on the DX screen, otherwise into the image window (full display only).
void ClearStatsPicture(Mind& ai, int32_t mode);
// Draws the picture stretched to width x height at (x, y) on the picture
// control of the window; nothing when the control is not there.
void DrawPictureStretched(Mind& ai, plat::WindowId w, int id, const plat::Image& picture, int x, int y,
                          int width, int height);
// Reads the client area of the window into WinX, WinY (0), WinWidth and
// WinHeight; false (and they keep what they hold) when there is no window.
bool ReadClientArea(Mind& ai, plat::WindowId w);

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

// ---- Alarms ----------------------------------------------------------------------
// Lists the alarm cells (keyword "alarm" or "alarmset") in the node links of
// cell 940, nine at most.
void AlarmScan(Mind& ai);
// Tests the listed alarms once per new minute of the clock.
void AlarmTick(Mind& ai);
// Activates the alarm cell when its time ("hh:mm" in field 7) came after the
// last tick's minute and not after now.
void AlarmCheck(Mind& ai, int32_t cell);

// ---- Process counters ----------------------------------------------------------
void CountersToCells(Mind& ai);
void CountersReport(Mind& ai);

// ---- Start-up and shutdown -------------------------------------------------------
// The whole run of the program: start-up, the message loop while Run is not 0,
// then the shutdown. args are the program's arguments after its own name.
void AiMain(Mind& ai, const std::vector<std::string>& args);
// Start-up up to and including Run = 1; the main window's timer 1 is armed.
void StartUp(Mind& ai, const std::vector<std::string>& args);
// Handles window messages until Run is 0.
void MessageLoop(Mind& ai);
// Reads the computer name and the words "log" and "debug"; queues the
// arguments as the first input when neither word is among them.
void ReadCommandLine(Mind& ai, const std::vector<std::string>& args);
// Ends the message loop when Run has dropped to 0. Every handler that may
// drop Run calls it before it returns.
void CheckRun(Mind& ai);
// The one shutdown of the program, whatever dropped Run.
void ShutDown(Mind& ai);

// ---- The main window's handler and its timers -----------------------------------
std::intptr_t AiWinHandler(Mind& ai, plat::WindowId w, const plat::Event& e);
// Pauses the song, or resumes it where it stopped.
void Mp3PauseResume(Mind& ai);
// Closes the main window and opens it again (after a change of the display
// size) without ending the program; timer 1 starts again.
void RebuildAiWin(Mind& ai);
// Reads the main window's place and size into RectLeft, RectTop, WinWidth and
// WinHeight; without a main window they keep what they hold.
void ReadAiWinRect(Mind& ai);
// The local time of day as "hh:mm:ss".
std::string TimeOfDay(Mind& ai);
// Reads cell n and returns a copy of it; an empty cell when it can't be read.
CellRecord ReadCellCopy(Mind& ai, int32_t n);

// ---- Main window layout, fonts and colours --------------------------------------
void OpenAiWin(Mind& ai);
void LayoutAiWin(Mind& ai);
void SetFontsColours(Mind& ai);
void AiWinColours(Mind& ai);
// The fonts and colours of the "Nural Network" window, from cell 816.
void NNWinFontsColours(Mind& ai);
// Draws a picture on the main window's surface at (x, y) in its own size.
void DrawOnAiWin(Mind& ai, const plat::Image& picture, int x, int y);
// "rgb:0,255,0" -> red + 256 green + 65536 blue; each channel kept to 0..255.
int32_t ParseColour(const std::string& text);

// ---- Routines of the tray, the status strip, the image window, the idle
// housekeeping and the settings window, as the start-up and the main window
// call them -----------------------------------------------------------------------
void SettingsWindow(Mind& ai);
void OpenSettings(Mind& ai);
void ToTray(Mind& ai);
// Adds the tray icon for the window; 0 when there is no icon picture.
int32_t TrayAdd(Mind& ai, plat::WindowId w, const std::string& tip, const std::string& iconFile);
void TrayDelete(Mind& ai, plat::WindowId w);
// Gives the main window's input box the keyboard focus, unless the window
// counts as hidden.
void FocusInputBox(Mind& ai);
// Prints a text on the main window's surface at (x, y) in its font and the colour.
void PrintOnAiWin(Mind& ai, int x, int y, const std::string& text, int32_t colour);
// Brings the main window back from the tray, or to the front.
void RestoreAiWin(Mind& ai);
// The tray menu at the cursor; the chosen item's command is carried out.
void TrayMenu(Mind& ai);
// The tray menu's items, top to bottom (id 0: a separator).
std::vector<plat::MenuItem> TrayMenuItems(Mind& ai);
// Shows the Brain editor when it is hidden, hides it when it is shown.
void ToggleBrainEditor(Mind& ai);
// The tray icon's mouse events and the tray menu's commands, as the main
// window's handler receives them.
void TrayIconEvent(Mind& ai, plat::Notify code);
void TrayMenuCommand(Mind& ai, int item);
void StatusStrip(Mind& ai);
void TooltipsWindow(Mind& ai);
// The tooltip step for a mouse move (fromClick false) or a right click at
// (x, y) in the main window.
void TooltipStep(Mind& ai, int x, int y, bool fromClick);
std::intptr_t TooltipsHandler(Mind& ai, plat::WindowId w, const plat::Event& e);
void RedrawImageWindow(Mind& ai);
void PlaceImageWindow(Mind& ai);
void StuffOnTimer(Mind& ai);

// ---- Settings window, applying settings and the RQ sliders ---------------------
// (SettingsWindow builds SettingsDialog; OpenSettings shows the window.)
// Control ids: shell/settings_window_ids.h.
// Every event of the Settings window; the open event is the private message
// setwin::kOpenMessage that OpenSettings sends once the window is made.
std::intptr_t SettingsHandler(Mind& ai, plat::WindowId w, const plat::Event& e);
// The save of Update, OK and the close box: controls into the settings file
// and the settings globals, and the running program brought in line.
void ApplySettings(Mind& ai);
// The RQ sliders all at once: the defaults of cell 822, the values shown on
// the window, random values, the values of cell KeywordCell, and the values
// as an "rq:" text (returned to the keywords, else stored as a new cell).
void RQDefaults(Mind& ai);
void ShowRQWeights(Mind& ai);
void RandomRQ(Mind& ai);
void RQFromCell(Mind& ai);
std::string SaveRQToTF(Mind& ai, const std::string& caller);
// The 28 slider values as the Settings window's label 83 shows them.
std::string RQValuesLine(Mind& ai);
