// Keys on an X server.
#pragma once

namespace plat::qt {

// Asks the X server to repeat a held key as presses alone (detectable
// auto-repeat) for this program's connection. False where there is no X
// server or it does not grant it.
bool AskDetectableAutoRepeat();

}  // namespace plat::qt
