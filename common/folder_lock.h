// One program per folder: a lock on the folder itself, so that taking it
// makes and changes no file. The lock is the open folder's: it lasts while
// this object holds it, or until the process ends, and a program started
// from this one does not inherit it.
#pragma once

#include <string>

namespace common {

class FolderLock {
 public:
  enum class Result { Taken, HeldByAnother, Unavailable };

  FolderLock() = default;
  ~FolderLock() { Release(); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Takes the lock on `folder` without waiting. Taken also when this object
  // holds it already; Unavailable when the folder can't be opened or locked
  // for another reason than another holder.
  Result Take(const std::string& folder);
  void Release();
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace common
