// State of the senses and actions: devices, media, images and the User Window.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/midi.h"
#include "platform/platform.h"

// A text waiting for the speech worker, with what the worker's trace needs
// (copied when it was queued: the worker reads no shared setting).
struct Utterance {
  std::uint64_t number = 0;
  std::string text;
  bool trace = false;
  std::string aiName;
  // The text as a trace shows it, made by the GUI thread.
  std::string shown;
};

// One timed MIDI message of a tune: status + 256 x data1 + 65536 x data2,
// sent atMs milliseconds after the tune's start.
struct TuneEvent {
  std::int64_t atMs = 0;
  std::uint32_t message = 0;
  bool operator==(const TuneEvent&) const = default;
};

// The variables of one opening of the Zudod Ivavu Dizoze loop: they start
// afresh at each opening (the loop's routines alone use them).
struct WSBLoopState {
  // Cell 908 as the outer cycle read it: the switch code ("1" = on), the
  // beep length, the letter threshold and the words per text.
  std::string switches;
  int32_t beepMs = 9;
  int32_t letterThreshold = 0;
  int32_t wordsPerText = 0;
  // " a1" or " a2", and the source label of the status line ("USB: a2", "RND:").
  std::string suffix;
  std::string label;
  // The clock's ticks at the last present, and the frame rate it gave.
  int64_t lastFrame = 0;
  int32_t frameRate = 0;
  // The sample; the sum of the 54-sample block under way; the six-sample sum
  // and its count.
  int32_t v = 0;
  int32_t blockSum = 0;
  int32_t sixSum = 0;
  int32_t sixCount = 0;
  // The rise and fall amounts and the trend step of the last six samples.
  int32_t rise = 0;
  int32_t fall = 0;
  int32_t trend = 0;
  // The trend level, the level saved every 101 samples and its counter.
  int32_t level = 100;
  int32_t savedLevel = 100;
  int32_t savedCount = 0;
  // Growths of rise + fall in this sweep; the rises and falls of the average
  // in this sweep.
  int32_t moves = 0;
  int32_t sweepRises = 0;
  int32_t sweepFalls = 0;
  // The sweep column, the history column and the phase of the chart.
  int32_t x = 2;
  int32_t history = 0;
  int32_t phase = 0;
  // Letters not found as words; the numbers text of the status line.
  std::string unknownLetters;
  std::string numbers;
  // Words collected for the next WSBText.
  int32_t wordCount = 0;
};

struct Senses {
  // The User Window (control 1 is its status text); 0 while there is none.
  plat::WindowId UserWin = 0;
  // The playlist track, from 1; 0 = none. Loaded from settings record 46.
  int32_t PlayListTrack = 0;

  // ---- Read and reset by the conversation engine -----------------------------
  // 1 while the playlist mode is on.
  std::uint8_t PlayListOn = 0;
  // The byte of the Zudod Ivavu Dizoze loop and its latest word.
  std::uint8_t WSBState = 0;
  std::string WSBText;
  // Digital outputs to clear after the reply: 1 = outputs 1 to 4, 2 = 5 to 7.
  std::int32_t DigitalClearLater = 0;

  // ---- Read and set by the start-up, the main window and the shutdown ------
  // The playlist file.
  std::string PlayListFile;
  // The Zudod Ivavu Dizoze loop: 4 = open at the next main pass, 1 = open,
  // 0 = closed; WSBClose 1 ends a running loop; WSBCodeMode its code mode.
  uint8_t WSBOpen = 0;
  int32_t WSBClose = 0;
  int32_t WSBCodeMode = 0;
  // 1 = read the digital inputs but do not activate their cell.
  uint8_t DigitalInHold = 0;
  // Length of the open song, in ms.
  int32_t SongLengthMs = 0;
  // Channels given to the DMX interface.
  int32_t DMXChannelCount = 0;
  // 1 while the User Window is shown.
  uint8_t UserWinShown = 0;
  // The User Window's image child window and its picture; its browser
  // windows 1..9.
  plat::WindowId ImageWin = 0;
  plat::Image ImageWinPicture;
  // The mouse position of the last mouse message in the image window, in its
  // client coordinates (recorded by its handler).
  int32_t ImageWinMouseX = 0;
  int32_t ImageWinMouseY = 0;
  std::array<plat::WindowId, 10> UWBrowsers{};
  // The cell of browser k (1..9); 0 while that browser is free.
  std::array<std::int32_t, 10> UWBrowserCells{};
  // The DX window (0 while there is none), 1 while it is up, and its pixel step.
  plat::WindowId DXWin = 0;
  int32_t DXWindowUp = 0;
  int32_t DXStep = 0;
  // 1 = the face is drawn ("faceon" / "faceoff").
  uint8_t FaceOn = 0;

  // ---- The drawn face and the User Window -----------------------------------
  // The User Window's face cell (tagged "<uwface>"); 0 = none.
  int32_t FaceCell = 0;
  // Talking steps of the face still to draw.
  int32_t TalkSteps = 0;
  // 1 between a key-down on the User Window and the next key-up.
  uint8_t UWKeyHeld = 0;
  // 1 after a browser status text holding "..." was shown.
  uint8_t UWBrowserBusy = 0;
  // The User Window's colours from cell 933 (red + 256 green + 65536 blue):
  // the window's and printed text's background, text and lines, text boxes.
  int32_t UWBackColour = 0;
  int32_t UWTextColour = 0;
  int32_t UWBoxColour = 0;
  // UserWindowHandler calls running; a rebuild of the User Window asked for
  // meanwhile waits until the outermost one has done its work.
  int32_t UWHandlerDepth = 0;
  uint8_t UWRebuildPending = 0;
  // The picture the "uwimage" tag loaded last.
  plat::Image UWImageHandle;

  // ---- Board outputs --------------------------------------------------------
  // 1 = cell 1504 drives the digital outputs ("doutnneon" / "doutnneoff").
  uint8_t DigitalOutSwitch = 0;
  // 1 = cells 1603 and 1604 drive the analogue outputs ("aoutnneon" / "aoutnneoff").
  uint8_t AnalogueOutSwitch = 0;

  // ---- Read and set by the Settings window and applying settings -----------
  // 1 while a song plays through "mymp3".
  uint8_t SongOn = 0;
  // The level bars of the two analogue inputs, as drawn last (start-up sets 10).
  int32_t AnalogBar1 = 0;
  int32_t AnalogBar2 = 0;
  // The file of the song that plays.
  std::string SongFile;

  // ---- Board inputs ---------------------------------------------------------
  // The two analogue inputs as read last (0..255; a reading below 2 is kept as 5).
  int32_t AnalogIn1 = 0;
  int32_t AnalogIn2 = 0;
  // The largest readings since start-up or the last reset ("a1max", "a1maxreset").
  int32_t AnalogMax1 = 0;
  int32_t AnalogMax2 = 0;
  // The running sums and count of the ten-reading block, and the averages of
  // the last finished block.
  int32_t AnalogSum1 = 0;
  int32_t AnalogSum2 = 0;
  int32_t AnalogSampleCount = 0;
  int32_t AnalogAverage1 = 0;
  int32_t AnalogAverage2 = 0;
  // Digital inputs 3, 4 and 5 of the last read, e.g. "010".
  std::string DigitalInText;

  // ---- Read by the idle housekeeping ---------------------------------------------
  // 1 = a digital input state other than "000" activates cell 1176, and a
  // board counter's pulses activate its cell ("dinactivateon" / "dinactivateoff").
  uint8_t DigitalInActivate = 0;
  // 1 = the song that plays is the last ("stopsongatnext").
  int32_t StopSongAtNext = 0;
  // The player's answer to the last command the song clock sent.
  std::string MCIReturnText;

  // ---- The song player and the playlist ---------------------------------------
  // The last command string handed to the media player.
  std::string MCICommand;
  // 1 when the last playlist read found its track line.
  uint8_t TrackFound = 0;
  // 1 = a song that starts arms no end timer ("playsong" only).
  uint8_t NoSongTimer = 0;
  // The input queued when the playlist stops at the end of a track
  // ("stopsongatnext" with a text); emptied once used.
  std::string StopSongInput;

  // ---- MIDI input (main thread only; the MIDI thread touches only
  // engine.EngineBusy and posts) -------------------------------------------------
  // The cell of note 0, set by "midistartinput"; 0 until then.
  int32_t MidiNoteOffset = 0;
  // The parts of the last message split.
  int32_t MidiStatus = 0;
  int32_t MidiData1 = 0;
  int32_t MidiData2 = 0;
  // The system-exclusive buffer lent to the open input (its contents are
  // never used) and its header.
  std::array<char, 28> MidiInBuffer{};
  plat::MidiInHeader MidiInHeader;
  // The hidden window the MIDI thread posts its notes to: made at the first
  // start, it lives until the program ends, so rebuilding the main window
  // loses no note.
  plat::WindowId MidiWin = 0;
  // Notes posted and not yet taken (the MIDI thread counts up): when they
  // can't be delivered any more, their EngineBusy is given back.
  std::atomic<int32_t> MidiWaiting{0};
  // ---- Speech ----------------------------------------------------------------
  // Guards SpeechText, the queue and the counts; SpeechWake tells the worker
  // of a new text and the waiting callers of a spoken one.
  std::mutex SpeechLock;
  std::condition_variable_any SpeechWake;
  // The text being spoken; empty once the last queued one has been spoken.
  std::string SpeechText;
  // Texts the worker speaks in order, and the numbers of the last queued and
  // the last one it finished (spoken or not).
  std::deque<Utterance> SpeechQueue;
  std::uint64_t SpeechQueued = 0;
  std::uint64_t SpeechDone = 0;

  // ---- Tune player -------------------------------------------------------------
  // Guards the tune handed to the worker and its number; TuneWake tells the
  // worker of a new tune.
  std::mutex TuneLock;
  std::condition_variable_any TuneWake;
  std::vector<TuneEvent> NextTune;
  std::uint64_t TuneNumber = 0;
  // Main thread only: MIDI out was opened for tunes (TuneOutTried: the one
  // try of this run was made; a failure is logged once).
  bool TuneOutOpen = false;
  bool TuneOutTried = false;

  // ---- The image side: the pixel buffer, the DX window, the scans ----------
  // The picture the image routines work on: 645 x 485 colours (red + 256
  // green + 65536 blue), pixel (x, y) at y * 645 + x; x 1..640 and y 1..480
  // are used. Written by the load-and-scan worker only while the main
  // thread waits for it (WaitForImageWorker).
  std::vector<int32_t> PixelBuffer = std::vector<int32_t>(645 * 485, 0);
  // The image scan's region code of each pixel: 655 x 495, (x, y) at y * 655 + x.
  std::vector<uint8_t> RegionCodeMap = std::vector<uint8_t>(655 * 495, 0);
  // Region codes found by the scans (slot 1: the last slot used, as text)
  // and the match count of each slot.
  std::vector<std::string> ISFCodeList = [] {
    std::vector<std::string> list(10000);
    list[1] = "2";
    return list;
  }();
  std::vector<int32_t> ISFHitCount = std::vector<int32_t>(10000, 0);
  // 1 = the DX window shows 640 x 480 (cell 947 field 3 = 1), else 320 x 240.
  uint8_t DXLarge = 0;
  // The DX window's pixel screen: the back picture drawn into and read, one
  // pixel larger than the picture each way; width 0 while none is attached.
  plat::Image DXScreen;
  // The picture last loaded for the DX screen by the load-and-scan.
  plat::Image DXImage;
  // The presents of the DX screen counted since DXFrameSecond (the platform
  // clock's ticks; -1 before the first present), and in the whole second
  // before it.
  std::int64_t DXFrameSecond = -1;
  int32_t DXFrames = 0;
  int32_t DXFramesLast = 0;
  // Set by the load-and-scan worker as its last step.
  std::atomic<bool> ImageWorkerEnded{true};

  // ---- The grey-level and pixel colour classifier --------------------------------
  // Set by the image scan before it classifies: the functions on (0..30),
  // the grey bands of function 18 (1..27) and the reference colour of
  // functions 20 to 24 (red, green, blue at 1..3, from the last colour text
  // the scan parsed).
  std::array<std::uint8_t, 31> ISFFlag{};
  std::array<std::uint8_t, 28> GreyBandSelect{};
  std::array<std::int32_t, 4> ParsedRGB{};
  // What the classifier found for the last pixel: the code of the last
  // function that recognised it (0 = none), 1 when that pixel lies in the
  // band area, and its grey level.
  std::int32_t PixelCode = 0;
  std::int32_t BandHitFlag = 0;
  std::int32_t PixelGrey = 0;
  // Running counts of one scan (all its passes): pixels classified, the net
  // count of changed pixels, pixels of grey 128 and above and below it.
  std::int32_t PixelCounter = 0;
  std::int32_t ChangeCounter = 0;
  std::int32_t BrightCount = 0;
  std::int32_t DarkCount = 0;
  // The grey level of each pixel of the last pass, by PixelCounter; kept
  // from scan to scan for the change test.
  std::vector<std::uint8_t> GreyHistory = std::vector<std::uint8_t>(307200, 0);
  // 1 once this scan has told of a negative tolerance.
  std::uint8_t PixelErrorShown = 0;

  // ---- The image scan functions and instructions ---------------------------------

  // ---- Image region, merge, play, analogue plot and sound ------------------------
  // The running upper and lower scale values of the analogue picture.
  float ImageAnalogMax = 127;
  float ImageAnalogMin = 127;
  // The last sample of the analogue picture after its change was limited.
  float ImageAnalogPrev = 0;
  // The raster row of the point play's previous call.
  int32_t ImagePlayRow = 0;

  // ---- Image packets ---------------------------------------------------------------
  // The sender: the last grey value seen of each pixel of the 320 x 240
  // picture, column by column (pixel (column - 1) * 240 + row; element 0
  // unused); mode 1's self-adjusting change threshold; the length of the
  // last picture packet sent; the marker of the last full-picture run.
  std::vector<uint8_t> ICSPrevValues = std::vector<uint8_t>(76801, 0);
  int32_t ICSThreshold = 0;
  int32_t ICSLastLen = 0;
  int32_t ICSChannelMarker = 0;
  // The receiver: the colour channel in force (247 to 252, or 0), and the
  // last address whose picture packets were dropped (logged once).
  int32_t ICSRxChannel = 0;
  std::string ICSDroppedSender;

  // ---- The location map ------------------------------------------------------------
  // The map positions (record numbers) the last scan passed on its sixth ray
  // from its sixth step on: entries 1..99, a 100th and later overwrite entry
  // 99; entry 0 is unused. "mapplace" moves to one of them.
  std::array<std::int32_t, 100> MapAheadList{};

  // ---- The Zudod Ivavu Dizoze loop -------------------------------------------------
  // 1 while OpenWSB runs: a second opening meanwhile is refused.
  uint8_t WSBRunning = 0;
  // 1 = sample analogue input 1, 0 = input 2 (cell 908 field 2).
  uint8_t WSBUseInput1 = 0;
  // The average of the last block of 54 samples, the samples of the block
  // under way (0..53) and the copy of the average taken when a block ends
  // (read by "nn=wsbr").
  int32_t WSBAverage = 0;
  int32_t WSBAverageCount = 0;
  int32_t WSBAverageOut = 0;
  // The average last entered into the chart's history, and at the last
  // change test.
  int32_t WSBAverageShown = 0;
  int32_t WSBLastAverage = 0;
  // The previous six-sample sum, trend step and rise + fall amount.
  int32_t WSBPrevSum = 0;
  int32_t WSBPrevTrend = 0;
  int32_t WSBPrevMove = 0;
  // The letters collected from the level (at most 50), and the words
  // collected for the next WSBText.
  std::string WSBLetters;
  std::string WSBWords;
  // The opening under way.
  WSBLoopState WSBLoop;

  // The workers, each started with its first job. Last members: they end
  // (and are joined) before the members they use go.
  std::jthread SpeechWorker;
  std::jthread TuneWorker;
  // The load-and-scan worker (it is never killed: a new one, the image
  // routines and the shutdown wait for it).
  std::jthread ImageWorker;
};
