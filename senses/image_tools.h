// What the image routines share: a colour's channels and the number text of
// their status and log lines.
#pragma once

#include <cstdint>
#include <string>

// The three channels of a colour (red + 256 green + 65536 blue); a channel
// that comes out negative counts as 0, and blue takes every byte above green.
struct ColourChannels {
  std::int32_t red = 0, green = 0, blue = 0;
};
ColourChannels ChannelsOf(std::int32_t colour);
std::int32_t PackColour(std::int32_t red, std::int32_t green, std::int32_t blue);

// A real number as " 3" when it is whole, else with four decimals (" 0.5000").
std::string RealText(double value);
