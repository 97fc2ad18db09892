// The USB experiment board: eight digital outputs and two analogue outputs,
// driven by output number. There is no such board on this desktop, so the
// programs drive a simulated one whose output levels a test (or a status
// display) can read.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace plat {

class Board {
 public:
  virtual ~Board() = default;
  // Digital output 1..8 on or off; other numbers change nothing.
  virtual void SetDigitalChannel(int output) = 0;
  virtual void ClearDigitalChannel(int output) = 0;
  // The analogue output with that channel number takes the level 0..255.
  virtual void OutputAnalogChannel(int channel, int level) = 0;
};

// Keeps the levels of the outputs and a line for every call, in order:
// "set 3", "clear 3", "analog 0 255".
class SimulatedBoard : public Board {
 public:
  void SetDigitalChannel(int output) override;
  void ClearDigitalChannel(int output) override;
  void OutputAnalogChannel(int channel, int level) override;

  // Entries 1..8; entry 0 unused.
  std::array<bool, 9> digital{};
  // Levels by channel number 0..2 (the programs use 0 and 2).
  std::array<int, 3> analogue{};
  std::vector<std::string> calls;
};

}  // namespace plat
