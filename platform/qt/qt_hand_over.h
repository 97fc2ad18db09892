// Calls handed from one thread to another through Qt's event queue, in a form
// ThreadSanitizer can follow. Qt's libraries are not built with the sanitizer:
// the order their queue's locks make between the thread that hands a call over
// and the thread that runs it is unseen, and every copy a call carries would
// read as a race. The handing thread marks what it did before as handed over
// (HandOver) and lets Qt copy the call unwatched (Unwatched); the running
// thread takes it over (TakeOver) before the call runs. Outside the sanitizer
// build these do nothing.
#pragma once

#include <QMetaObject>
#include <QObject>

#include <utility>

#if defined(__SANITIZE_THREAD__)
#define MINDCORE_TSAN_HAND_OVER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define MINDCORE_TSAN_HAND_OVER 1
#endif
#endif

#ifdef MINDCORE_TSAN_HAND_OVER
#include <sanitizer/tsan_interface.h>
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();
#endif

namespace plat::qt {

#ifdef MINDCORE_TSAN_HAND_OVER
inline void HandOver(const void* key) { __tsan_release(const_cast<void*>(key)); }
inline void TakeOver(const void* key) { __tsan_acquire(const_cast<void*>(key)); }
struct Unwatched {
  Unwatched() { __tsan_ignore_thread_begin(); }
  ~Unwatched() { __tsan_ignore_thread_end(); }
  Unwatched(const Unwatched&) = delete;
  Unwatched& operator=(const Unwatched&) = delete;
};
#else
inline void HandOver(const void*) {}
inline void TakeOver(const void*) {}
struct Unwatched {
  Unwatched() {}  // a constructor of its own: no unused-variable warning
};
#endif

// Hands f, built on this thread, to the thread of `to`, to run there when its
// event loop turns; returns at once.
template <class F>
void QueueTo(QObject* to, F&& f) {
  HandOver(to);
  Unwatched unwatched;
  QMetaObject::invokeMethod(
      to,
      [to, f = std::forward<F>(f)]() mutable {
        TakeOver(to);
        f();
      },
      Qt::QueuedConnection);
}

}  // namespace plat::qt
