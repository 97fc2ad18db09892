// Starting programs and opening documents with the system's own calls.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace plat {

// A program file (executable; found as given, in the working folder or on
// the PATH) runs in a process of its own, detached from this one (it outlives
// it and is never waited for), with exactly the arguments given: no shell
// reads them. It gets none of this program's open files beyond its standard
// input, output and error. Anything else that exists (a document) and any web
// address are handed, as the one argument, to the desktop's opener
// ("xdg-open"). Start is false when the program could not be run.
class PosixLauncher : public Launcher {
 public:
  bool Start(const std::string& file, const std::vector<std::string>& arguments,
             const std::string& folder) override;
};

// The executable file a program name means: the name itself when it holds a
// "/", else the first match in the folders of $PATH; "" when there is none.
std::string FindProgram(const std::string& name);

}  // namespace plat
