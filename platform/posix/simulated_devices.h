// The simulated USB experiment board and USB DMX interface: the devices of
// a desktop without them, used by the programs and read by the tests.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/board.h"
#include "platform/dmx.h"

namespace plat {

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
  // Readings that the next calls of ReadAllAnalog give, one pair (input 1,
  // input 2) a call and as given, before the inputs set above come back.
  void ScriptAnalogReadings(const std::vector<std::pair<std::int32_t, std::int32_t>>& readings);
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
  std::deque<std::pair<std::int32_t, std::int32_t>> analogScript_;
  std::array<std::int32_t, 3> counters_{};   // 1..2
};

// The interface in memory. Calls from any thread.
class SimulatedDmx : public DmxInterface {
 public:
  static constexpr int kChannels = 512;

  void StartDevice() override;
  void StopDevice() override;
  void SetChannelCount(std::int32_t count) override;
  void SetData(std::int32_t channel, std::int32_t level) override;

  // Every call in order, written as "StartDevice()", "SetData(1, 255)".
  std::vector<std::string> Calls() const;
  void ClearCalls();
  // Keeps only the newest `count` calls (0: all, as tests keep them); a
  // program running for weeks keeps a bounded record.
  void KeepLastCalls(std::size_t count);
  bool IsStarted() const;
  std::int32_t ChannelCount() const;
  // The level of channel 1..512; 0 for any other channel.
  std::int32_t Level(std::int32_t channel) const;

 private:
  void Record(const std::string& call);

  mutable std::mutex lock_;
  std::vector<std::string> calls_;
  std::size_t keep_ = 0;
  bool started_ = false;
  std::int32_t count_ = 0;
  std::array<std::int32_t, kChannels + 1> levels_{};
};

}  // namespace plat
