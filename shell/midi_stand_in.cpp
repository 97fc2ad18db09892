// MIDI output of the function library. Not there yet: no device is found.
#include <cstdint>

extern "C" std::int32_t MidiOpen() { return 0; }
