// The simulated USB experiment board.
#include "platform/board.h"

namespace plat {

// The call is recorded before the range check, so output 9 still adds "set 9" to calls but
// switches nothing.
void SimulatedBoard::SetDigitalChannel(int output) {
  calls.push_back("set " + std::to_string(output));
  if (output >= 1 && output <= 8) digital[output] = true;
}

void SimulatedBoard::ClearDigitalChannel(int output) {
  calls.push_back("clear " + std::to_string(output));
  if (output >= 1 && output <= 8) digital[output] = false;
}

void SimulatedBoard::OutputAnalogChannel(int channel, int level) {
  calls.push_back("analog " + std::to_string(channel) + " " + std::to_string(level));
  // The level is stored as given, without clamping to 0..255; a channel outside the array is only
  // recorded.
  if (channel >= 0 && channel < static_cast<int>(analogue.size())) analogue[channel] = level;
}

}  // namespace plat
