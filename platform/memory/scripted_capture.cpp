/*
 * Answers capture calls from the driver list a test fills in: Connect selects an entry by its
 * index, and Caps and Grab read that entry until the next Connect or Disconnect.
 */
#include "platform/memory/scripted_capture.h"

namespace plat {

std::string ScriptedCapture::DriverDescription(int k) {
  return k >= 0 && k < static_cast<int>(drivers.size()) ? drivers[k].description : "";
}

bool ScriptedCapture::Connect(int k, std::string& status) {
  connects.push_back(k);
  // The old connection goes first, so a failed connect leaves no driver connected.
  connected_ = -1;
  if (k < 0 || k >= static_cast<int>(drivers.size())) {
    status = "no such camera";
    return false;
  }
  status = drivers[k].status;
  if (!drivers[k].connects) return false;
  connected_ = k;
  return true;
}

bool ScriptedCapture::Caps(CaptureCaps& caps) {
  if (connected_ < 0) return false;
  caps = drivers[connected_].caps;
  return true;
}

bool ScriptedCapture::Grab(Image& frame) {
  // A frame of width 0 stands for a driver that gives no picture, and such a try is not counted in
  // grabs.
  if (connected_ < 0 || drivers[connected_].frame.width == 0) return false;
  ++grabs;
  frame = drivers[connected_].frame;
  return true;
}

}  // namespace plat
