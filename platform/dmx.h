// The USB to DMX lighting interface: it sends up to 512 channel levels
// (0..255) to the lights. Start-up starts it and sets its channel count,
// the DMX output sets channel levels, and the shutdown stops it. No caller
// looks at a result.
//
// There is no interface on this desktop: SimulatedDmx (platform/posix/simulated_devices.h) stands in for it in the
// programs and in the tests, recording every call and keeping the levels.
#pragma once

#include <cstdint>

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

}  // namespace plat
