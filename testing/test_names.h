// Names of the tests of a parameterised sweep, each its own ctest entry.
#pragma once

#include <cctype>
#include <string>

namespace testkit {

// A label as gtest takes it in a test's name: every character other than a
// letter or a digit becomes '_'.
inline std::string TestName(std::string label) {
  for (char& c : label)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return label;
}

}  // namespace testkit
