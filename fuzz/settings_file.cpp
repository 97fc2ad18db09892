// The settings file (fixed records of a number and a text) read at start-up.
#include "braindb/settings_file.h"
#include "braindb/settings_format.h"
#include "fuzz/fuzz_kit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 200000) return -1;
  TestMind t;
  fuzzkit::PutFile(t, "data/DaRevidazo.dat", data, size);
  LoadSettings(t.ai);
  return 0;
}
