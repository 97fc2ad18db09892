// Starting programs and opening documents on the desktop.
#pragma once

#include "platform/platform.h"

namespace plat::qt {

// A program file (executable, found as given, in `folder` or on the PATH) is
// started detached with its arguments, in `folder`; anything else (a
// document, a web address) is handed to the desktop's opener.
class QtLauncher : public Launcher {
 public:
  bool Start(const std::string& file, const std::string& arguments,
             const std::string& folder) override;
};

}  // namespace plat::qt
