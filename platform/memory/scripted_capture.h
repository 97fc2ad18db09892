// Capture drivers that exist only in memory: a test lists them, sets the
// frame each one gives and can make a connect fail.
#pragma once

#include <string>
#include <vector>

#include "platform/capture.h"

namespace plat {

class ScriptedCapture : public Capture {
 public:
  struct Driver {
    std::string description;
    Image frame;          // what Grab gives while it is connected
    bool connects = true; // false: Connect fails with `status`
    std::string status;   // said on connecting (or failing)
    CaptureCaps caps;
  };

  std::string DriverDescription(int k) override;
  bool Connect(int k, std::string& status) override;
  void Disconnect() override { connected_ = -1; }
  bool Connected() const override { return connected_ >= 0; }
  bool Caps(CaptureCaps& caps) override;
  bool Grab(Image& frame) override;

  // The connected driver, -1 when none.
  int ConnectedDriver() const { return connected_; }

  std::vector<Driver> drivers;
  int grabs = 0;
  // Every connect asked for, in order.
  std::vector<int> connects;

 private:
  int connected_ = -1;
};

}  // namespace plat
