// Helpers shared by the routines of the Brain Database.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "common/common.h"
#include "log/log.h"
#include "mind/mind.h"

namespace braindb {

// Holds the database for a routine's whole sequence of reads and writes.
class Hold {
 public:
  explicit Hold(Mind& ai) : lock_(ai.BDHold) {}

 private:
  plat::Hold<BDHoldLock> lock_;
};

// A trace line "[Ai <name>] <text>" to the debug output while tracing is on:
// the shell's own.
using ::Trace;
// The same line whatever the debug mode.
void TraceAlways(Mind& ai, const std::string& text);
// A name below the start folder ("data\BrainDatabase.dat").
std::string StartFile(const Mind& ai, const std::string& name);
// Today's date as "dd-MM-yyyy".
std::string DateText(Mind& ai);

}  // namespace braindb
