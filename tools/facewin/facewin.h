// facewin: a talking face in a borderless window shaped to the face and a
// band below it. Other programs (mindcore above all) send it texts over the
// window-message channel under the title "facewin"; a second after a text
// has come, the band shows it, the face may say it, and the mouth moves a
// step a word. A text with a nine-character pattern after "in:" sets the
// eyes (or, with "mouth", the mouth) instead.
//
// The settings dialog (right button up on the face) and the 23-line file
// "facewin.ini" beside the program keep what the face does; the speech goes
// through a two-line script, "TempScript.vbs", written beside the program.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace facewin {

inline constexpr const char* kCaption = "facewin";
inline constexpr const char* kSettingsFile = "facewin.ini";
inline constexpr const char* kScriptFile = "TempScript.vbs";
inline constexpr const char* kPictureFile = "face.gif";
inline constexpr const char* kBoxTitle = "stop...";
inline constexpr const char* kPlainPattern = "100101100";
inline constexpr int kSettingsLines = 23;
// ReceivedText keeps this many characters; later ones are dropped.
inline constexpr size_t kReceivedMax = 254;
// Line 2 of the script is at most this long.
inline constexpr size_t kScriptLineMax = 255;

// Controls of the face window: the small edit box and the drawing surface.
inline constexpr int kEditBox = 1;
inline constexpr int kFace = 2;

// Controls of the settings dialog (line n of the file belongs to control n).
enum : int {
  kScroll1 = 3, kScroll2 = 4, kScroll3 = 5,
  kBackgroundLabel = 7, kFontButton = 8, kFontLabel = 9, kFontName = 10, kFontSizeLabel = 11,
  kFontSize = 12, kOk = 13, kCancel = 14, kTrimLabel = 15, kTrim = 16,
  kSpeakBox = 18, kReceiveBox = 19, kLogBox = 20, kHideBox = 21, kShowBox = 22, kKeepOnTopBox = 23,
};

struct FaceSettings {
  std::int32_t Speak = 0;
  std::int32_t ReceiveMessages = 1;
  std::int32_t TrimWords = 2;
  std::int32_t KeepOnTop = 1;
  std::string FontName = "Calibri";
  std::int32_t FontSize = 12;
  std::int32_t FontWeight = 800;
  std::int32_t FontStyle = 0;
};

struct FaceWin {
  FaceWin(plat::Platform& platform, std::string programFolder);
  ~FaceWin();
  FaceWin(const FaceWin&) = delete;
  FaceWin& operator=(const FaceWin&) = delete;

  plat::Platform& os;
  std::string ProgramFolder;  // ends with "/"
  // Shows an OK box (text, title); none set: the toolkit's message box.
  std::function<void(const std::string&, const std::string&)> ShowBox;

  plat::WindowId FaceWindow = 0;
  plat::WindowId SettingsDialog = 0;
  std::string ReceivedText;
  std::string BubbleText;
  // The text the band shows: it stays while the face talks, drawn again
  // over every redraw of the face, until the band goes.
  std::string BandText;
  std::int32_t MouthSteps = 0;
  std::string FacePattern;
  std::uint8_t EditBoxShown = 0;
  std::uint8_t RestartFlag = 0;
  std::int32_t LoopFlag = 0;
  plat::Image FacePicture;  // empty when face.gif could not be loaded
  plat::Image Canvas;       // what the face window shows
  FaceSettings Settings;
  // Lines 1..23 of the settings (entry 0 unused).
  std::array<std::string, kSettingsLines + 1> CharSettingsLines;

  // The speech worker: texts read back from the script, said in order.
  std::mutex SpeechLock;  // guards ToSay
  std::condition_variable_any SpeechWake;
  std::deque<std::string> ToSay;
  std::jthread SpeechWorker;  // last: ends before the members it uses go
};

// ---- The face window -------------------------------------------------------------
// Main flow steps 1 and 2: the dialog built hidden, the picture loaded, the
// start values set.
void StartFacewin(FaceWin& fw);
// One creation of the face window (measured, spoken, drawn, placed).
void CreateFaceWindow(FaceWin& fw);
// Closes the face window.
void CloseFaceWindow(FaceWin& fw);
// The whole program: windows created and run until the loop ends without a
// restart.
void RunFacewin(FaceWin& fw);
std::intptr_t FaceWindowHandler(FaceWin& fw, const plat::Event& e);
// Ends the message loop of the face window (Esc, close).
void EndLoop(FaceWin& fw);

// ---- Drawing and talking ---------------------------------------------------------------
void TakeMessage(FaceWin& fw);
void StartTalking(FaceWin& fw);
void MouthStep(FaceWin& fw);
void DrawBubble(FaceWin& fw);
void DrawHeadCircle(FaceWin& fw);
void DrawFace(FaceWin& fw, std::string eyes, std::string mouth);
std::string ToNineBits(std::int32_t n);
// The face font of the settings.
plat::FontDesc FaceFont(const FaceWin& fw);

// ---- Speech, settings dialog and file ------------------------------------------------
// The two lines of the speech script for a text (CR LF after each).
std::string ScriptFor(const std::string& text);
// The text of line 2 of a script, its doubled quotes undone ("" when it is
// not a script line).
std::string ScriptLiteral(const std::string& line2);
void SpeakText(FaceWin& fw, const std::string& text);
// Opens the script as the desktop's script host would: its text is said by
// the speech worker, not waited for.
void RunScript(FaceWin& fw, const std::string& path);
// Builds the settings dialog, hidden.
void MakeCharSettingsDialog(FaceWin& fw);
// The settings dialog: shown over the face window; RunCharSettings waits
// until it is closed, then reads the file again.
void ShowCharSettings(FaceWin& fw);
void RunCharSettings(FaceWin& fw);
std::intptr_t CharSettingsHandler(FaceWin& fw, const plat::Event& e);
void SaveCharSettings(FaceWin& fw);
void LoadCharSettings(FaceWin& fw);
void RestartFaceWindow(FaceWin& fw);
// A line's leading number, rounded (0 when there is none).
std::int32_t LineNumber(const std::string& line);

}  // namespace facewin
