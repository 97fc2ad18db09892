// One running Ai: the state of every subsystem and the platform it runs on.
// Routines take the Mind first; nothing lives at namespace scope.
#pragma once

#include <mutex>
#include <string>

#include "braindb/braindb_state.h"
#include "braineditor/braineditor_state.h"
#include "cells/cells_state.h"
#include "engine/engine_state.h"
#include "generators/generators_state.h"
#include "keywords/keywords_state.h"
#include "log/log_state.h"
#include "messaging/messaging_state.h"
#include "platform/hold.h"
#include "platform/platform.h"
#include "senses/senses_state.h"
#include "shell/shell_state.h"

// The two program-wide locks; taken as plat::Hold hold(ai.BDHold). Lock
// order: BDHold before ScroleSection.
using BDHoldLock = plat::HoldLock<struct BDHoldTag>;
using ScroleSectionLock = plat::HoldLock<struct ScroleSectionTag>;

struct Mind {
  // Sets the hooks through which the lower layers call up (mind/mind.cpp).
  Mind(plat::Platform& platform, std::string startFolder);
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

  Log log;
  Shell shell;
  BrainDb bd;
  BrainEditor editor;
  Engine engine;
  Cells cells;
  Generators gen;
  Keywords kw;
  Messaging msg;
  Senses senses;
};
