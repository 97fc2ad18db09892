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
};
