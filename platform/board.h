// The USB experiment interface board: 8 digital outputs, 2 analogue outputs,
// 5 digital inputs, 2 analogue inputs and 2 pulse counters, driven through
// the operations of its maker's library. Every operation takes and returns
// 32-bit integers; no caller looks at an error result, and every call is made
// whether or not a board is present.
//
// There is no board on this desktop: SimulatedBoard stands in for it in the
// programs and in the tests. It records every call, and a test (or a later
// simulation) sets its inputs and counters.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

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

// The board in memory. Calls from any thread.
class SimulatedBoard : public Board {
 public:
  std::int32_t OpenDevice(std::int32_t address) override;
  void CloseDevice() override;
  std::int32_t ReadDigitalChannel(std::int32_t channel) override;
  void ReadAllAnalog(std::int32_t& input1, std::int32_t& input2) override;
  std::int32_t ReadCounter(std::int32_t counter) override;
  void ResetCounter(std::int32_t counter) override;
  void OutputAnalogChannel(std::int32_t channel, std::int32_t value) override;
  void SetDigitalChannel(std::int32_t channel) override;
  void ClearDigitalChannel(std::int32_t channel) override;
  void ClearAllDigital() override;
  void ClearAllAnalog() override;

  // ---- What a test sets ----
  // What OpenDevice answers: the card address when the board is there
  // (the default), or another number to play a failure.
  void SetOpenResult(std::int32_t result);
  void SetDigitalInput(std::int32_t channel, bool on);  // 1..5
  void SetAnalogInput(std::int32_t channel, std::int32_t value);  // 1..2
  // Adds pulses to counter 1 or 2.
  void Pulse(std::int32_t counter, std::int32_t count = 1);

  // ---- What a test reads ----
  // Every call in order, written as "OpenDevice(0)", "ClearAllDigital()".
  std::vector<std::string> Calls() const;
  void ClearCalls();
  // Keeps only the newest `count` calls (0: all, as tests keep them); a
  // program running for weeks keeps a bounded record.
  void KeepLastCalls(std::size_t count);
  bool IsOpen() const;
  bool DigitalOutput(std::int32_t channel) const;    // 1..8
  std::int32_t AnalogOutput(std::int32_t channel) const;  // 0..2

 private:
  void Record(const std::string& call);

  mutable std::mutex lock_;
  std::vector<std::string> calls_;
  std::size_t keep_ = 0;
  bool open_ = false;
  bool answerSet_ = false;
  std::int32_t openResult_ = 0;
  std::array<bool, 9> digitalOut_{};   // 1..8
  std::array<std::int32_t, 3> analogOut_{};  // 0..2
  std::array<bool, 6> digitalIn_{};    // 1..5
  std::array<std::int32_t, 3> analogIn_{};   // 1..2
  std::array<std::int32_t, 3> counters_{};   // 1..2
};

}  // namespace plat
