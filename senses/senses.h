// State and routines of devices, media, images and the User Window.
#pragma once

#include <string>

struct Mind;

struct Senses {
};
