// State and routines of the senses and actions: devices, media, images and the User Window.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

struct Mind;

struct Senses {
  // The User Window (its place is kept in fields 1 and 2 of cell 933).
  plat::WindowId UserWin = 0;
  // The playlist track, saved into settings record 46.
  std::int32_t PlayListTrack = 0;
};
