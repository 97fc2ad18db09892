// The keyword words of the senses and actions: the image tools of the DX
// window and the image window, the location map, the drawn face, beeps and
// wave sounds, the song player and its playlist, MIDI input, the experiment
// board and the sensor loop. Most words start an operation of the senses with
// the keyword cell's fields as its arguments; the blocks below that carry
// logic of their own are "imagestep", "imageanalogreset", "imageload",
// "a1max"/"a2max", "mapplace", "nn=wsbr"/"nna1in"/"nna2in", "wsbshow",
// "playsong", "stopsongatnext", "showsongname", "showsongnamefull", "beep",
// "playwavsound" and "usbstopdinf10ms". Where a word ends the run is the
// chain's business (keywords/interpreter.cpp).
#include <algorithm>
#include <array>
#include <string_view>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "common/common.h"
#include "engine/engine.h"
#include "keywords/internal.h"
#include "log/log.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "platform/board.h"
#include "platform/sound.h"
#include "senses/senses.h"
#include "shell/shell.h"
#include "toolbelt/toolbelt.h"

namespace keywords {
namespace {

using common::NumText;

// The DX pixel step's range.
constexpr std::int32_t kLeastStep = 1;
constexpr std::int32_t kMostStep = 10;
// The small display's place for a picture in the main window.
constexpr int kSmallX = 5, kSmallY = 32, kSmallWidth = 95, kSmallHeight = 67;
// Where "face" draws the face.
constexpr std::int32_t kFaceX = 110, kFaceY = 110;
// The reply quality "showsongname" gives, whatever the keyword RQ.
constexpr std::int32_t kSongNameRQ = 20;

// ---- The location map --------------------------------------------------------
// The map object: field 7 its direction, field 8 its position, its input
// code the move and fields 1 to 4 the move's amounts.
constexpr std::int32_t kMapObjectCell = 1624;
constexpr std::int32_t kMapWidth = 320, kMapHeight = 240;
// Directions are clock minutes.
constexpr std::int32_t kFullTurn = 60, kHalfTurn = 30;
constexpr std::int32_t kMapBuild = 1, kMapPlace = 2, kMapShow = 3, kMapLookBack = 4;
// The position and direction the build and show modes do not use.
constexpr std::int32_t kUnusedPosition = 20;
constexpr float kUnusedDirection = 4.5f;
constexpr const char* kGoToFound = "111100000";
constexpr const char* kTurnBack = "110100000";
constexpr const char* kTurnOn = "101100000";
constexpr const char* kLookBack = "100100000";
constexpr const char* kNoCode = "000000000";

CellRecord& Buffer(Mind& ai) { return ai.bd.NNExpandedFields; }

// ---- Images --------------------------------------------------------------------

void ImageLoadScanBlock(Mind& ai) {
  const std::int32_t control = Buffer(ai).Translation1;
  ai.kw.SendToCreateAReply02 = CompletePath(ai, Buffer(ai).Translation9.Str());
  ImageLoadScan(ai, control);
}

void ImageStep(Mind& ai) {
  const std::int32_t step = Buffer(ai).Translation4;
  if (step >= kLeastStep && step <= kMostStep) ai.senses.DXStep = step;
}

void ImageAnalogBlock(Mind& ai) {
  const CellRecord& r = Buffer(ai);
  ImageAnalog(ai, r.Translation1, r.Translation3, r.Translation2, r.Translation4, r.Node01ToCell);
}

void ImageAnalogReset(Mind& ai) {
  ai.senses.ImageAnalogMax = static_cast<float>(Buffer(ai).Translation2);
  ai.senses.ImageAnalogMin = static_cast<float>(Buffer(ai).Translation3);
}

// Field 1 = 1 draws only into the DX screen, 2 only into the image window
// (or the small display's place for it), anything else into both.
void ImageLoad(Mind& ai) {
  Keywords& kw = ai.kw;
  if (kw.SendToCreateAReply02.empty()) return;
  const std::int32_t where = Buffer(ai).Translation1;
  std::string name = kw.SendToCreateAReply02;
  if (name.find(':') == std::string::npos && Buffer(ai).Translation3 != 1) name = "image\\" + name;
  plat::Image& picture = kw.CurrentImageHandle;
  if (!LoadPictureOrSay(ai, common::StartPath(ai.StartFolder, name), picture)) return;
  Shell& sh = ai.shell;
  Senses& se = ai.senses;
  if (sh.ImageWindowOn == 1 && where != 1) {
    if (sh.SmallDisplay == 1) {
      DrawPictureStretched(ai, sh.AiWin, aiwin::kCanvas, picture, kSmallX, kSmallY, kSmallWidth, kSmallHeight);
    } else if (se.ImageWin != 0 && ai.os.ui.WindowExists(se.ImageWin)) {
      const plat::WindowPlace client = ai.os.ui.ClientArea(se.ImageWin);
      DrawPictureStretched(ai, se.ImageWin, kImageWinCanvas, picture, 0, 0, client.width, client.height);
    }
  }
  if (sh.RQSlider[5] == 1 && where != 2) {
    if (se.DXScreen.width > 0) se.DXScreen.DrawScaled(picture, 0, 0, DXWidth(ai), DXHeight(ai));
    ai.engine.MiscInt = PresentDXScreen(ai);
  }
}

// ---- The board and the sensor loop ---------------------------------------------

void AnalogMax(Mind& ai, std::int32_t value) { ai.engine.ToPrint = common::BareNum(value); }

// A value 0..255 as the net's typed code: its eight binary digits and "0".
void CodeInputFrom(Mind& ai, std::int32_t value, std::string_view word) {
  ai.engine.MiscVar = ConvertToBinary(value);
  ai.cells.NNCodeInput = ai.engine.MiscVar + "0";
  Trace(ai, std::string(word) + "...NNCodeInInput: " + ai.cells.NNCodeInput);
}

bool BoardOn(Mind& ai) { return ai.shell.USBBoardOn == 1; }

void CodeFromSensor(Mind& ai) {
  if (BoardOn(ai)) CodeInputFrom(ai, ai.senses.WSBAverageOut, "nn=wsbr");
}

void CodeFromAnalogInput(Mind& ai, int input) {
  if (!BoardOn(ai)) return;
  Senses& se = ai.senses;
  ai.os.board.ReadAllAnalog(se.AnalogIn1, se.AnalogIn2);
  CodeInputFrom(ai, input == 1 ? se.AnalogIn1 : se.AnalogIn2, input == 1 ? "nna1in" : "nna2in");
}

void AnalogWords(Mind& ai) {
  ReadAnalogInputsCrunch(ai);
  ai.kw.CreateAReply.clear();
}

void ClearAllDigitalBlock(Mind& ai) {
  if (BoardOn(ai)) ai.os.board.ClearAllDigital();
}

// The digital inputs rest for field 10's milliseconds (timer 7 ends the rest).
void DigitalInRest(Mind& ai) {
  const std::int32_t ms = std::max<std::int32_t>(1, Number(ai.kw.KeywordF10));
  ai.os.ui.SetTimer(ai.shell.AiWin, aiwin::kDigitalInTimer, ms);
  ai.senses.DigitalInHold = 1;
}

void WSBShow(Mind& ai) {
  Shell& sh = ai.shell;
  if (sh.LearnSwitch[3] != 1 || sh.RQSlider[30] == 0 || sh.RQSlider[5] != 1) return;
  ai.senses.WSBState = 0;
  ai.engine.ToPrint = ai.senses.WSBText;
}

// ---- The location map ------------------------------------------------------------

std::int32_t CallMap(Mind& ai, std::int32_t position, std::int32_t direction, std::int32_t mode, std::int32_t step) {
  Trace(ai, "mapplace...LocationMap position:" + NumText(position) + ", direction:" + NumText(direction) +
                ", mode:" + NumText(mode));
  return LocationMap(ai, position, static_cast<float>(direction), mode, step);
}

// Entry n of the positions the last map scan found; outside 1..99 the
// position stays as it was.
std::int32_t FoundPosition(Mind& ai, std::int32_t n, std::int32_t position) {
  const auto& list = ai.senses.MapAheadList;
  return n >= 1 && n < static_cast<std::int32_t>(list.size()) ? list[static_cast<size_t>(n)] : position;
}

// Field 7 set: the object goes to field 1, field 2 of the map, facing field
// 7. Field 7 empty: cell 1624's input code moves it (see the table of codes
// above); the keyword cell's input code is the object's pattern for the map.
void MapPlace(Mind& ai) {
  Keywords& kw = ai.kw;
  Engine& en = ai.engine;
  CellRecord& r = Buffer(ai);
  const std::int32_t step = r.Translation3;
  if (!kw.KeywordF7.empty()) {
    const std::int32_t x = r.Translation1, y = r.Translation2;
    if (x >= 1 && x <= kMapWidth && y >= 1 && y <= kMapHeight)
      en.MiscInt = CallMap(ai, y * kMapWidth + x, Number(kw.KeywordF7), kMapPlace, step);
    return;
  }
  const std::string pattern = r.InputCode.Str();
  ReadCellOrEmpty(ai, kMapObjectCell);
  std::int32_t direction = Number(r.Translation7.Str());
  std::int32_t position = Number(r.Translation8.Str());
  std::int32_t mode = kMapPlace;
  const std::string move = r.InputCode.Str();
  if (move == kGoToFound) {
    position = FoundPosition(ai, r.Translation3, position);
  } else if (move == kTurnBack) {
    direction -= r.Translation1;
    if (direction < 0) direction += kFullTurn;
  } else if (move == kTurnOn) {
    direction += r.Translation2;
    if (direction > kFullTurn) direction -= kFullTurn;
  } else if (move == kLookBack) {
    const std::int32_t reverse = direction >= kHalfTurn ? direction - kHalfTurn : direction + kHalfTurn;
    r.InputCode = pattern;
    en.MiscInt = CallMap(ai, position, reverse, kMapLookBack, step);
    ReadCellOrEmpty(ai, kMapObjectCell);
    position = FoundPosition(ai, r.Translation4, position);
    mode = kMapLookBack;
  } else {
    r.InputCode = kNoCode;
    WriteCell(ai, kMapObjectCell);
    Scrole(ai, "KEY: MAP:   input code reset");
    return;
  }
  r.Translation7 = NumText(direction);
  r.Translation8 = NumText(position);
  WriteCell(ai, kMapObjectCell);
  r.InputCode = pattern;
  if (mode == kMapPlace) en.MiscInt = CallMap(ai, position, direction, kMapPlace, step);
}

void MapShow(Mind& ai) {
  ai.engine.MiscInt = LocationMap(ai, kUnusedPosition, kUnusedDirection, kMapShow, Buffer(ai).Translation3);
}

void MapCreate(Mind& ai) {
  ai.engine.MiscInt = LocationMap(ai, kUnusedPosition, kUnusedDirection, kMapBuild, Buffer(ai).Translation3);
}

// ---- The face, beeps and wave sounds --------------------------------------------

void Face(Mind& ai) {
  const std::int32_t cell = ai.kw.KeywordCell != 0 ? ai.kw.KeywordCell : ai.cells.ProcessCellNumber;
  if (cell != 0) ReadCellOrEmpty(ai, cell);
  DrawAiFace(ai, "", kFaceX, kFaceY);
}

// Field 9 the pitch in Hz, field 10 the length in ms; the thread waits, with
// the locks let go.
void Beep(Mind& ai) {
  const int hz = Number(ai.kw.SendToCreateAReply02);
  int ms = Number(ai.kw.KeywordF10);
  if (plat::BoundTone(hz, ms)) WithLocksLetGo(ai, [&] { ai.os.sound.Beep(hz, ms); });
}

// A wave file of the "sounds" folder; field 1 = 1 waits until it has played.
void PlayWavSound(Mind& ai) {
  Keywords& kw = ai.kw;
  if (kw.SendToCreateAReply02.empty()) kw.SendToCreateAReply02 = Buffer(ai).Translation9.Str();
  const bool wait = Buffer(ai).Translation1 == 1;
  const std::string path = common::StartPath(ai.StartFolder, "sounds\\" + kw.SendToCreateAReply02);
  if (wait) {
    WithLocksLetGo(ai, [&] { ai.os.sound.PlayWave(path, true); });
  } else {
    ai.os.sound.PlayWave(path, false);
  }
  BlockLogText(ai, 4, "PS:         wav sound: " + kw.SendToCreateAReply02);
}

// ---- Songs -----------------------------------------------------------------------

// The song starts without the timer for its end.
void PlaySong(Mind& ai) {
  Senses& se = ai.senses;
  se.PlayListOn = 1;
  se.SongFile = ai.kw.SendToCreateAReply02;
  se.SongOn = 1;
  se.NoSongTimer = 1;
  PlayMP3(ai, "playsong");
  se.NoSongTimer = 0;
}

void StopSongAtNextBlock(Mind& ai) {
  ai.senses.StopSongAtNext = 1;
  if (!ai.kw.KeywordF8.empty()) ai.senses.StopSongInput = ai.kw.KeywordF8;
  BlockLogText(ai, 4, "PS:         stopping at the end of this track");
}

void NextSong(Mind& ai) {
  ++ai.senses.PlayListTrack;
  nextsong(ai);
}

void PlayPlayList(Mind& ai) {
  ai.senses.PlayListFile = CompletePath(ai, ai.kw.SendToCreateAReply02);
  playplaylist_2(ai);
}

void ShowSongNameFull(Mind& ai) {
  if (ai.senses.SongFile.empty()) return;
  ai.engine.ToPrint = ai.senses.SongFile;
  ai.engine.ReplyQuality = 2 * ai.shell.RQSlider[17];
}

// The song's bare name: after the last "\" or "/", less its extension.
void ShowSongName(Mind& ai) {
  const std::string& file = ai.senses.SongFile;
  if (file.empty()) return;
  const size_t slash = file.find_last_of("\\/");
  std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  ai.engine.ToPrint = name;
  ai.engine.ReplyQuality = kSongNameRQ;
}

using Block = void (*)(Mind&);

struct Word {
  std::string_view word;
  Block block;
};

// In chain order.
const std::array kWords = {
    Word{"imagescanfunctions", [](Mind& ai) { ColourProcessor(ai, "imagescanfunctions"); }},
    Word{"imageloadscan", ImageLoadScanBlock},
    Word{"imageregion", ImageRegion},
    Word{"imagemerge", ImageMerge},
    Word{"imageaudio",
         [](Mind& ai) { ImageAudio(ai, Buffer(ai).Translation1, ai.kw.SendToCreateAReply02, ai.kw.KeywordF10); }},
    Word{"imagestep", ImageStep},
    Word{"imageinstructions", ImageInstructions},
    Word{"uwsave", [](Mind& ai) {
           const Keywords& kw = ai.kw;
           UWSave(ai, Buffer(ai).Translation1, kw.KeywordF7, kw.KeywordF8, kw.SendToCreateAReply02, kw.KeywordF10,
                  kw.KeywordF11);
         }},
    Word{"pausesong", [](Mind& ai) {
           Mp3PauseResume(ai);
           ai.kw.CreateAReply.clear();
         }},
    Word{"imageplay", ImagePlay},
    Word{"imageshow", ImageShow},
    Word{"imagechangesend", [](Mind& ai) { ImageChangeSend(ai, Buffer(ai).Translation1); }},
    Word{"imageanalog", ImageAnalogBlock},
    Word{"imageanalogreset", ImageAnalogReset},
    Word{"greytype", CPGreyType},
    Word{"imagesave", [](Mind& ai) { ImageSaveHTML(ai, Buffer(ai).Translation1); }},
    Word{"imagescanfunctionscalibrate", [](Mind& ai) { ColourProcessor(ai, "imagescanfunctionscalibrate"); }},
    Word{"imageload", ImageLoad},
    Word{"a1max", [](Mind& ai) { AnalogMax(ai, ai.senses.AnalogMax1); }},
    Word{"a2max", [](Mind& ai) { AnalogMax(ai, ai.senses.AnalogMax2); }},
    Word{"a1maxreset", [](Mind& ai) { ai.senses.AnalogMax1 = 0; }},
    Word{"a2maxreset", [](Mind& ai) { ai.senses.AnalogMax2 = 0; }},
    Word{"midistartinput", [](Mind& ai) { MidiStartInputWord(ai, ai.kw.KeywordF7); }},
    Word{"midistopinput", MidiStopInputWord},
    Word{"mapshow", MapShow},
    Word{"mapcreate", MapCreate},
    Word{"mapplace", MapPlace},
    Word{"face", Face},
    Word{"faceon", [](Mind& ai) { ai.senses.FaceOn = 1; }},
    Word{"faceoff", [](Mind& ai) { ai.senses.FaceOn = 0; }},
    Word{"r2d2on", [](Mind& ai) { ai.cells.BeepAudioOn = 1; }},
    Word{"r2d2off", [](Mind& ai) { ai.cells.BeepAudioOn = 0; }},
    Word{"beep", Beep},
    Word{"dinactivateon", [](Mind& ai) { ai.senses.DigitalInActivate = 1; }},
    Word{"dinactivateoff", [](Mind& ai) { ai.senses.DigitalInActivate = 0; }},
    Word{"playwavsound", PlayWavSound},
    Word{"usbstopdinf10ms", DigitalInRest},
    Word{"nnescanimage", [](Mind& ai) {
           ai.cells.VisionScanRows = 1;
           NNEVisionScan(ai);
         }},
    Word{"nn=wsbr", CodeFromSensor},
    Word{"nna1in", [](Mind& ai) { CodeFromAnalogInput(ai, 1); }},
    Word{"nna2in", [](Mind& ai) { CodeFromAnalogInput(ai, 2); }},
    Word{"analogueinputtoinput", AnalogWords},
    Word{"analogueinputtooutput", AnalogWords},
    Word{"clearalldigital", ClearAllDigitalBlock},
    Word{"wsbshow", WSBShow},
    Word{"usbon", [](Mind& ai) { ai.shell.USBBoardOn = 1; }},
    Word{"usboff", [](Mind& ai) { ai.shell.USBBoardOn = 0; }},
    Word{"playsong", PlaySong},
    Word{"stopsongatnext", StopSongAtNextBlock},
    Word{"stopsong", StopSong},
    Word{"nextsong", NextSong},
    Word{"playplaylist", PlayPlayList},
    Word{"showsongnamefull", ShowSongNameFull},
    Word{"showsongname", ShowSongName},
};

}  // namespace

bool DevicesWord(Mind& ai, const std::string& word) {
  const auto found = std::find_if(kWords.begin(), kWords.end(), [&](const Word& w) { return w.word == word; });
  if (found != kWords.end()) found->block(ai);
  return false;
}

}  // namespace keywords
