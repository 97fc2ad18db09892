// One running Ai: the state of every subsystem and the platform it runs on.
// Routines take the Mind first; nothing lives at namespace scope.
#pragma once

#include <mutex>
#include <string>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "engine/engine.h"
#include "generators/generators.h"
#include "keywords/keywords.h"
#include "messaging/messaging.h"
#include "platform/hold.h"
#include "platform/platform.h"
#include "senses/senses.h"
#include "shell/shell.h"

// The two program-wide locks; taken as plat::Hold hold(ai.BDHold). Lock
// order: BDHold before ScroleSection.
using BDHoldLock = plat::HoldLock<struct BDHoldTag>;
using ScroleSectionLock = plat::HoldLock<struct ScroleSectionTag>;

struct Mind {
  Mind(plat::Platform& platform, std::string startFolder)
      : os(platform), StartFolder(std::move(startFolder)) {}
  Mind(const Mind&) = delete;
  Mind& operator=(const Mind&) = delete;

  plat::Platform& os;
  // The folder of the program file, ending in "/".
  std::string StartFolder;

  // The Brain Database is one single-user resource: a routine holds this for
  // its whole sequence of reads and writes (worker threads too).
  BDHoldLock BDHold;
  // Filling ScroleLine and calling Scrole, ShowMessage or LogToFile is one
  // critical section shared by the main thread and the workers.
  ScroleSectionLock ScroleSection;

  Shell shell;
  BrainDb bd;
  Engine engine;
  Cells cells;
  Generators gen;
  Keywords kw;
  Messaging msg;
  Senses senses;
};
