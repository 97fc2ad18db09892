// Precompiled for the test programs of the web front end and the companion
// programs, which stand apart from the Ai: gtest, gmock and the library.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
