// A Mind on a fresh temporary start folder with the in-memory platform, for
// tests of every subsystem:
//
//   TestMind t;
//   t.mem.ui.TypeText(w, 2, "hello");
//   SomeRoutine(t.ai, ...);
//
// The folder holds the data folders of a real installation and is removed
// when the TestMind goes.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/common.h"
#include "gtest/gtest.h"
#include "mind/mind.h"
#include "platform/memory/memory.h"
#include "platform/posix/udp_sockets.h"
#include "testing/temp_folder.h"

std::vector<std::string> DataFolders();

struct TestMind {
  // With realNetwork the Mind's network is the machine's (real UDP sockets
  // and look-ups) instead of the recording sockets.
  explicit TestMind(bool realNetwork = false)
      : folder(DataFolders()), mem(realNetwork ? &network : nullptr), ai(mem.platform(), folder.path) {}

  std::string Path(std::string_view name) const { return folder.Path(name); }

  // The trace lines of the Ai that start with `prefix` (after "[Ai name] "),
  // the prefix cut off.
  std::vector<std::string> TracesOf(const std::string& prefix) const;

  TempFolder folder;
  plat::PosixSockets network;
  plat::MemoryPlatform mem;
  Mind ai;
};

// Runs `body` in a child process whose files can't grow past `bytes` (a full
// disk, as a write sees it); its result is the child's exit code, -1 when the
// child did not end normally.
int WithFilesCappedAt(std::uint64_t bytes, const std::function<int()>& body);

// For a child made by fork(): caps its address space at what it holds now
// plus `room` bytes (not under AddressSanitizer, whose shadow memory a cap
// would starve), kills it with SIGALRM after `seconds`, runs `body` and ends
// the child with its result (6 when it threw: nothing may leave the child,
// or the test would go on in it; 3 when the cap could not be set).
[[noreturn]] void RunCappedChild(std::uint64_t room, unsigned seconds, const std::function<int()>& body);
// What became of such a child, "" when it ended with 0.
std::string CappedChildOutcome(int status);
// Runs cases 0 to count-1 side by side, at most `atOnce` at a time, each in
// such a child running `body(case, slot)`, where slot is the lowest number no
// running sibling holds (for a cell of its own); a case for which `alone`
// holds runs with no sibling. `ended(case, outcome)` is called as each child
// ends, with "did not take the next input" for an exit with 4, else
// CappedChildOutcome. False when a fork failed or a child went missing.
bool RunSideBySide(size_t count, size_t atOnce, std::uint64_t room, unsigned seconds,
                   const std::function<int(size_t, int)>& body,
                   const std::function<void(size_t, const std::string&)>& ended,
                   const std::function<bool(size_t)>& alone = nullptr);

// The lines of a text file as written (without their CR LF), none when missing.
std::vector<std::string> FileLines(const std::string& path);
