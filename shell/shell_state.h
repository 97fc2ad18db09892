// State of the shell: start-up, the main window, timers and settings.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/folder_lock.h"
#include "platform/platform.h"

struct Shell {
  // ---- The main window and its look -------------------------------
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
  // 1 when the line in that slot came from outside (a UDP peer): it stays
  // outside input on its way in.
  uint8_t PutInInputOutside = 0;
  uint8_t PutInInputTwoOutside = 0;

  // ---- Settings globals (record numbers in braindb/settings_format.h) --------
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
  // 1 from the first step of the start-up on; 0 ends the run after this pass
  // (dropped during the start-up: right after it); nothing raises it again.
  int32_t Run = 1;
  // Held from the first step of the start-up to the end of the program: no
  // second program starts on the same start folder.
  common::FolderLock StartFolderLock;
  // Set by main() when no one can see a message box (no display, or the
  // offscreen platform): the refusal of a second program then goes to the
  // debug output instead of a box that would wait for ever.
  bool NoDesktop = false;
  int32_t RestartFlag = 0;
  // 1 from the start of the shutdown: posted activations and new image loads
  // are no longer taken.
  int32_t ShuttingDown = 0;
  // 1 = the main pass does not re-arm timer 1.
  int32_t HoldMainTimer = 0;
  // 1 while the main window is hidden in the tray.
  uint8_t AiWinHidden = 0;
  // 1 while the user edits the output box: Enter then relearns.
  uint8_t OutputEdited = 0;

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
