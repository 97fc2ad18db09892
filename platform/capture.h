// Video capture: cameras listed as drivers 0 to 9 by their descriptions, one
// connected at a time, whose current frame can be fetched as an RGB picture.
//
// MakeSystemCapture gives the machine's cameras (V4L2, /dev/video0 to 9;
// YUYV and RGB frames). A machine without a camera lists one driver, a test
// pattern that draws a moving picture. ScriptedCapture
// (platform/memory/scripted_capture.h) is the twin for tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace plat {

inline constexpr int kCaptureDrivers = 10;

// The dialogs a driver offers. Cameras on this desktop offer none.
struct CaptureCaps {
  bool sourceDialog = false;
  bool formatDialog = false;
  bool displayDialog = false;
  bool compression = false;
};

class Capture {
 public:
  virtual ~Capture() = default;
  // The description of driver k (0..9); "" when there is no such driver.
  virtual std::string DriverDescription(int k) = 0;
  // Connects driver k, disconnecting the one before. `status` tells what
  // the user should know: why it failed, or "no camera: test pattern".
  virtual bool Connect(int k, std::string& status) = 0;
  virtual void Disconnect() = 0;
  virtual bool Connected() const = 0;
  // False when no driver is connected.
  virtual bool Caps(CaptureCaps& caps) = 0;
  // The current frame of the connected driver; false when there is none.
  virtual bool Grab(Image& frame) = 0;
};

std::unique_ptr<Capture> MakeSystemCapture();

// A frame of packed YUYV (4:2:2, two pixels in four bytes: Y0 U Y1 V) as
// RGB; each row holds (width + 1) / 2 pairs.
void YuyvToRgb(const std::uint8_t* data, int width, int height, Image& out);

}  // namespace plat
