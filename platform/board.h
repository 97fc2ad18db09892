// The USB experiment interface board: 8 digital outputs, 2 analogue outputs,
// 5 digital inputs, 2 analogue inputs and 2 pulse counters, driven through
// the operations of its maker's library. Every operation takes and returns
// 32-bit integers; no caller looks at an error result, and every call is made
// whether or not a board is present.
//
// There is no board on this desktop: SimulatedBoard (platform/posix/simulated_devices.h) stands in for it in the
// programs and in the tests. It records every call, and a test (or a later
// simulation) sets its inputs and counters.
#pragma once

#include <cstdint>

namespace plat {

class Board {
 public:
  virtual ~Board() = default;
  // Opens the board with that card address (0..3) for the calls below.
  virtual std::int32_t OpenDevice(std::int32_t address) = 0;
  virtual void CloseDevice() = 0;
  // Digital input 1..5: 1 on, 0 off.
  virtual std::int32_t ReadDigitalChannel(std::int32_t channel) = 0;
  // Both analogue inputs, 0..255.
  virtual void ReadAllAnalog(std::int32_t& input1, std::int32_t& input2) = 0;
  // Pulses on counter 1 or 2 since its last reset.
  virtual std::int32_t ReadCounter(std::int32_t counter) = 0;
  virtual void ResetCounter(std::int32_t counter) = 0;
  // Analogue output 1 or 2 takes the level 0..255. (The outputs that cells
  // drive are addressed as channels 0 and 2; the simulation keeps channel 0
  // as well.)
  virtual void OutputAnalogChannel(std::int32_t channel, std::int32_t value) = 0;
  // Digital output 1..8 on or off.
  virtual void SetDigitalChannel(std::int32_t channel) = 0;
  virtual void ClearDigitalChannel(std::int32_t channel) = 0;
  virtual void ClearAllDigital() = 0;
  virtual void ClearAllAnalog() = 0;
};

}  // namespace plat
