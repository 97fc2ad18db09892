// State and routines of the senses and actions: devices, media, images and the User Window.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/platform.h"

struct Mind;

struct Senses {
  // The User Window (control 1 is its status text); 0 while there is none.
  plat::WindowId UserWin = 0;
  // The playlist track, from 1; 0 = none. Loaded from settings record 46.
  int32_t PlayListTrack = 0;

  // ---- Read and reset by the conversation engine -----------------------------
  // 1 while the face output is on.
  std::uint8_t FaceOn = 0;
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
  // The image child window of the User Window and its picture.
  plat::WindowId ImageWin = 0;
  plat::Image ImageWinPicture;
  // The DX window, 1 while it is up, and its pixel step.
  plat::WindowId DXWin = 0;
  int32_t DXWindowUp = 0;
  int32_t DXStep = 0;
  // The embedded browser windows 1 to 9 of the User Window.
  std::array<plat::WindowId, 10> UWBrowsers{};
  // 1 while a song is playing, and the file of the song.
  std::uint8_t SongOn = 0;
  std::string SongFile;
};

// ---- Called by the conversation engine; not built yet, they do nothing ------------
// Starts the talking face on the words of SendOutput (senses/face.cpp).
void StartTalkFace(Mind& ai);

// The User Window's handler; the start window uses it too.
std::intptr_t UserWindowHandler(Mind& ai, plat::WindowId w, const plat::Event& e);
// Closes the window in the UserWin slot (the start window at start-up) and
// builds the User Window there.
void OpenUserWindow(Mind& ai);
void OpenDXWindow(Mind& ai);
// Releases the DX window's pixel screen.
void ReleaseDXScreen(Mind& ai);
// The board's inputs, read on each main pass while the board is on.
void ReadDigitalInputs(Mind& ai);
void ReadAnalogInputs(Mind& ai);
// Opens the Zudod Ivavu Dizoze loop and returns when it has closed.
void OpenWSB(Mind& ai);
// Timer 2: the song has ended.
void SongFinished(Mind& ai);
// Timer 8: the next step of the talking face.
void TalkFaceStep(Mind& ai);
// Stops MIDI input; returns the result codes as text.
std::string MidiInputStop(Mind& ai);
// Hands a command string to the media player ("pause mymp3"); returns its
// answer text (at most 254 characters).
std::string MCISendString(Mind& ai, const std::string& command);
// Stops and closes the song that plays; not built yet, it does nothing.
void StopSong(Mind& ai);
// Plays SongFile; not built yet, it does nothing. Its command string names the
// file through MCIFileName.
void PlayMP3(Mind& ai, const std::string& caller);
// A file name as one quoted word of a media command string: a quote in the
// name cannot end the word and change the command.
std::string MCIFileName(const std::string& file);
