// Program-wide locks that know who holds them. A HoldLock is a recursive
// mutex; each thread counts how deep it holds each kind of lock, and how many
// holds it has over all of them, so that code that must not wait for another
// thread (a GUI round trip, a channel send, a join, a modal box) can check
// that the calling thread holds none.
//
// A lock is taken through its Hold, for a scope:
//
//   plat::Hold hold(ai.BDHold);
//
// Each kind of lock is its own type (HoldLock<Tag>), so each keeps its own
// depth. The counters are per thread: no thread sees another's.
#pragma once

#include <mutex>

namespace plat {

namespace detail {
// The calling thread's holds over every kind of HoldLock.
inline thread_local int holdTotal = 0;
}  // namespace detail

// How many holds the calling thread holds now, over every kind of HoldLock.
inline int HoldsHeld() { return detail::holdTotal; }

template <class Tag>
class HoldLock {
 public:
  HoldLock() = default;
  HoldLock(const HoldLock&) = delete;
  HoldLock& operator=(const HoldLock&) = delete;

  void lock() {
    mutex_.lock();
    Counted(+1);
  }
  bool try_lock() {
    if (!mutex_.try_lock()) return false;
    Counted(+1);
    return true;
  }
  void unlock() {
    Counted(-1);
    mutex_.unlock();
  }
  // How deep the calling thread holds locks of this kind.
  static int Depth() { return depth_; }

 private:
  static void Counted(int step) {
    depth_ += step;
    detail::holdTotal += step;
  }

  std::recursive_mutex mutex_;
  static inline thread_local int depth_ = 0;
};

// Holds a lock for the scope it lives in.
template <class Lock>
class Hold {
 public:
  explicit Hold(Lock& lock) : lock_(lock) { lock_.lock(); }
  ~Hold() { lock_.unlock(); }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;

 private:
  Lock& lock_;
};

// Lets go of every hold the calling thread has of a lock for the scope it
// lives in, and takes them again, as deep as before, when the scope ends: for
// a wait on another thread that must not keep the lock (the holder reads
// again what it needs afterwards). Take locks again in the lock order: an
// Unhold of BDHold lives longer than one of ScroleSection.
template <class Lock>
class Unhold {
 public:
  explicit Unhold(Lock& lock) : lock_(lock), depth_(Lock::Depth()) {
    for (int i = 0; i < depth_; ++i) lock_.unlock();
  }
  ~Unhold() {
    for (int i = 0; i < depth_; ++i) lock_.lock();
  }
  Unhold(const Unhold&) = delete;
  Unhold& operator=(const Unhold&) = delete;

 private:
  Lock& lock_;
  const int depth_;
};

}  // namespace plat
