// Waiting in tests for something to happen, never for a length of time: the
// machine may be busy or slow (the sanitizers), so a wait polls its condition
// until it holds or a generous deadline passes, and a failure says what the
// condition last saw.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace testkit {

// How many times longer than usual waits may take here: the whole number in
// MINDCORE_TEST_WAIT_FACTOR (1 to 100), else 1. test.sh sets it under the
// sanitizers.
int WaitFactor();
// The deadline of a wait: two minutes times WaitFactor().
int WaitSeconds();

// Polls `done` (every 10 ms) until it holds; a failure after WaitSeconds()
// names what `seen` describes at that moment.
//   ASSERT_TRUE(testkit::WaitFor([&] { return log.size() == 3; }, [&] { return Joined(log); }));
testing::AssertionResult WaitFor(const std::function<bool()>& done,
                                 const std::function<std::string()>& seen = nullptr);
// The same for a thread that must serve events while it waits (a Qt window,
// a timer): `pump` runs between polls instead of a pause, for example
//   [&] { qt.platform().ui.WaitEvents(20); }
testing::AssertionResult WaitForPumping(const std::function<void()>& pump, const std::function<bool()>& done,
                                        const std::function<std::string()>& seen = nullptr);
// WaitForPumping with a deadline of its own, in seconds.
testing::AssertionResult WaitForWithin(int seconds, const std::function<void()>& pump,
                                       const std::function<bool()>& done, const std::function<std::string()>& seen);

}  // namespace testkit
