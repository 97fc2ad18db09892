// The USB to DMX lighting interface: it sends up to 512 channel levels
// (0..255) to the lights. Start-up starts it and sets its channel count,
// the DMX output sets channel levels, and the shutdown stops it. No caller
// looks at a result.
//
// There is no interface on this desktop: SimulatedDmx stands in for it in the
// programs and in the tests, recording every call and keeping the levels.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

class DmxInterface {
 public:
  virtual ~DmxInterface() = default;
  virtual void StartDevice() = 0;
  virtual void StopDevice() = 0;
  // How many channels the interface carries (1..512).
  virtual void SetChannelCount(std::int32_t count) = 0;
  // Channel 1..512 takes the level 0..255.
  virtual void SetData(std::int32_t channel, std::int32_t level) = 0;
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
