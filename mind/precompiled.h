// Precompiled once for the Ai's library in the sanitizer, ThreadSanitizer and
// fuzz builds (CMakeLists.txt): the Mind and the headers that nearly every one
// of its sources includes, which the compiler would otherwise read again for
// each; such a build compiles the library in less than half the time. The plain build
// compiles each source on its own, so a source that misses an include of
// what it uses still fails there. A source includes what it uses.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "braindb/braindb.h"
#include "common/common.h"
#include "log/log.h"
#include "mind/mind.h"
