// Whole-file copies for the database's maintenance routines.
#pragma once

#include <string>

#include "platform/file_system.h"

namespace braindb {

// A copy is written under its name with this appended until it is whole.
inline constexpr const char* kPartSuffix = ".part";

// Copies `from` to `to`, replacing `to` only by a whole copy, owner-only
// (plat::FileReplacer: written beside it, synced, renamed into place, the
// folder synced). False when anything failed; `to` is then as it was, or the
// whole copy with its name not known to have reached the disk.
bool CopyFileOver(plat::FileSystem& files, const std::string& from, const std::string& to);
// Writes the copy of `from` whole under `to`'s work name (WorkNameOf) and
// leaves it there unsynced: the caller makes many such copies reach the disk
// at once (FileSystem::SyncFileSystem) before it renames each to its name.
// False when anything failed; no work file is left then.
bool CopyToWork(plat::FileSystem& files, const std::string& from, const std::string& to);
inline std::string WorkNameOf(const std::string& to) { return to + kPartSuffix; }
// Copies `from` to `to` only when no file is there: an existing `to` is never
// replaced. The copy reaches the disk before it takes the name, and the name
// before the call returns true.
bool CopyFileNew(plat::FileSystem& files, const std::string& from, const std::string& to);

}  // namespace braindb
