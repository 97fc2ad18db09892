// Precompiled once for each test program of the Ai (CMakeLists.txt,
// mindcore_test_pch): gtest, gmock and the test kit's Mind, which nearly every
// test source includes and which the compiler would otherwise read again for
// each. A source still includes what it uses.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "testing/test_mind.h"
