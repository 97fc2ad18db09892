// State and routines of the senses and actions: devices, media, images and the User Window.
#pragma once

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
};

// ---- Called by the conversation engine; not built yet, they do nothing ------------
// Starts the talking face on the words of SendOutput (senses/face.cpp).
void StartTalkFace(Mind& ai);
// Switches one digital output of the experiment board off (senses/board_outputs.cpp).
void ClearDigitalChannel(Mind& ai, std::int32_t channel);
