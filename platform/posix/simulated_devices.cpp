// The simulated USB experiment board and USB DMX interface.
#include <algorithm>
#include <initializer_list>
#include <tuple>

#include "common/common.h"
#include "platform/posix/simulated_devices.h"

namespace plat {

namespace {

// "Name(1, 2)": how a call is kept in the record.
std::string CallText(const char* name, std::initializer_list<std::int32_t> args) {
  // An empty list skips the loop and gives "CloseDevice()". Readers compare these texts character
  // by character, so the comma and space are part of the format.
  std::string text = std::string(name) + "(";
  bool first = true;
  for (std::int32_t a : args) {
    if (!first) text += ", ";
    text += common::BareNum(a);
    first = false;
  }
  return text + ")";
}

// Both ends count as inside. The arrays are indexed by channel number, so this check has to come
// before each indexing by a caller's number.
bool InRange(std::int32_t n, std::int32_t low, std::int32_t high) { return n >= low && n <= high; }

// Out-of-range levels are pulled to the nearest end, not refused: 300 becomes 255 and -5 becomes
// 0.
std::int32_t ClampLevel(std::int32_t value) { return std::clamp<std::int32_t>(value, 0, 255); }

// The newest `keep` calls (0: all).
std::vector<std::string> Newest(const std::vector<std::string>& calls, std::size_t keep) {
  // The stored record may run past `keep` between two trims, so the readers' copy is cut here:
  // with keep 3 and five calls stored, the last three are returned.
  if (keep == 0 || calls.size() <= keep) return calls;
  return {calls.end() - static_cast<std::ptrdiff_t>(keep), calls.end()};
}

// Keeps the newest `keep` calls (0: all). The oldest go in batches, so that
// a call costs little on average.
void DropOldCalls(std::vector<std::string>& calls, std::size_t keep) {
  // Trimming waits until the record is twice the bound. With keep 3 it grows to five calls, and
  // the sixth cuts it back to three, so the erase runs once in three calls.
  if (keep == 0 || calls.size() < 2 * keep) return;
  calls.erase(calls.begin(), calls.end() - static_cast<std::ptrdiff_t>(keep));
}

}  // namespace

// ---- The board ---------------------------------------------------------------

void SimulatedBoard::Record(const std::string& call) {
  // The caller must already hold lock_. Locking it here too would deadlock, since std::mutex can't
  // be taken twice by one thread.
  calls_.push_back(call);
  DropOldCalls(calls_, keep_);
}

void SimulatedBoard::KeepLastCalls(std::size_t count) {
  std::lock_guard<std::mutex> hold(lock_);
  // A smaller bound trims at once only if at least twice that many calls are stored; otherwise the
  // surplus stays until later calls push it out, and Calls() hides it meanwhile.
  keep_ = count;
  DropOldCalls(calls_, keep_);
}

std::int32_t SimulatedBoard::OpenDevice(std::int32_t address) {
  std::lock_guard<std::mutex> hold(lock_);
  Record(CallText("OpenDevice", {address}));
  open_ = true;
  // The separate flag lets any number, 0 included, be a set answer; without one the caller gets
  // its own address back.
  return answerSet_ ? openResult_ : address;
}

void SimulatedBoard::CloseDevice() {
  std::lock_guard<std::mutex> hold(lock_);
  Record(CallText("CloseDevice", {}));
  open_ = false;
}

std::int32_t SimulatedBoard::ReadDigitalChannel(std::int32_t channel) {
  std::lock_guard<std::mutex> hold(lock_);
  Record(CallText("ReadDigitalChannel", {channel}));
  // The range test comes first and stops the lookup, so channel 9 reads 0 without touching the
  // six-slot array. The call is recorded either way.
  return InRange(channel, 1, 5) && digitalIn_[channel] ? 1 : 0;
}

void SimulatedBoard::ReadAllAnalog(std::int32_t& input1, std::int32_t& input2) {
  std::lock_guard<std::mutex> hold(lock_);
  Record(CallText("ReadAllAnalog", {}));
  // Scripted pairs go first, one per call, and skip the clamping that SetAnalogInput does. Taking
  // and removing the pair under one lock keeps two threads from getting the same reading.
  if (!analogScript_.empty()) {
    std::tie(input1, input2) = analogScript_.front();
    analogScript_.pop_front();
    return;
  }
  input1 = analogIn_[1];
  input2 = analogIn_[2];
}

std::int32_t SimulatedBoard::ReadCounter(std::int32_t counter) {
  std::lock_guard<std::mutex> hold(lock_);
  Record(CallText("ReadCounter", {counter}));
  // A counter other than 1 or 2 reads 0, just like one without pulses.
  return InRange(counter, 1, 2) ? counters_[counter] : 0;
}

void SimulatedBoard::ResetCounter(std::int32_t counter) {
  std::lock_guard<std::mutex> hold(lock_);
  Record(CallText("ResetCounter", {counter}));
  if (InRange(counter, 1, 2)) counters_[counter] = 0;
}

void SimulatedBoard::OutputAnalogChannel(std::int32_t channel, std::int32_t value) {
  std::lock_guard<std::mutex> hold(lock_);
  Record(CallText("OutputAnalogChannel", {channel, value}));
  // Channel 0 is valid here, unlike for the inputs. The record keeps the value as passed and the
  // output the clamped one: 300 is recorded as 300 but AnalogOutput() gives 255.
  if (InRange(channel, 0, 2)) analogOut_[channel] = ClampLevel(value);
}

void SimulatedBoard::SetDigitalChannel(std::int32_t channel) {
  std::lock_guard<std::mutex> hold(lock_);
  Record(CallText("SetDigitalChannel", {channel}));
  if (InRange(channel, 1, 8)) digitalOut_[channel] = true;
}

void SimulatedBoard::ClearDigitalChannel(std::int32_t channel) {
  std::lock_guard<std::mutex> hold(lock_);
  Record(CallText("ClearDigitalChannel", {channel}));
  if (InRange(channel, 1, 8)) digitalOut_[channel] = false;
}

void SimulatedBoard::ClearAllDigital() {
  std::lock_guard<std::mutex> hold(lock_);
  Record(CallText("ClearAllDigital", {}));
  // Only the outputs are cleared; digital inputs and counters keep their values.
  digitalOut_.fill(false);
}

void SimulatedBoard::ClearAllAnalog() {
  std::lock_guard<std::mutex> hold(lock_);
  Record(CallText("ClearAllAnalog", {}));
  analogOut_.fill(0);
}

void SimulatedBoard::SetOpenResult(std::int32_t result) {
  std::lock_guard<std::mutex> hold(lock_);
  // Nothing resets this flag, so the answer holds for each later OpenDevice until another is set.
  answerSet_ = true;
  openResult_ = result;
}

void SimulatedBoard::SetDigitalInput(std::int32_t channel, bool on) {
  std::lock_guard<std::mutex> hold(lock_);
  // What a test sets is not recorded, so Calls() lists only what the program asked of the board.
  if (InRange(channel, 1, 5)) digitalIn_[channel] = on;
}

void SimulatedBoard::SetAnalogInput(std::int32_t channel, std::int32_t value) {
  std::lock_guard<std::mutex> hold(lock_);
  // Clamped on the way in, so ReadAllAnalog can hand the value out unchanged.
  if (InRange(channel, 1, 2)) analogIn_[channel] = ClampLevel(value);
}

void SimulatedBoard::ScriptAnalogReadings(const std::vector<std::pair<std::int32_t, std::int32_t>>& readings) {
  std::lock_guard<std::mutex> hold(lock_);
  // Added at the end: a second script waits behind what is left of the first.
  analogScript_.insert(analogScript_.end(), readings.begin(), readings.end());
}

void SimulatedBoard::Pulse(std::int32_t counter, std::int32_t count) {
  std::lock_guard<std::mutex> hold(lock_);
  // Pulses add up until ResetCounter: Pulse(1, 5) and then Pulse(1) read as 6.
  if (InRange(counter, 1, 2)) counters_[counter] += count;
}

std::vector<std::string> SimulatedBoard::Calls() const {
  std::lock_guard<std::mutex> hold(lock_);
  // The copy is made under the lock, so the caller can go through it while other threads add
  // calls.
  return Newest(calls_, keep_);
}

void SimulatedBoard::ClearCalls() {
  std::lock_guard<std::mutex> hold(lock_);
  // Only the record is emptied; the bound, inputs, outputs and counters stay.
  calls_.clear();
}

bool SimulatedBoard::IsOpen() const {
  std::lock_guard<std::mutex> hold(lock_);
  return open_;
}

bool SimulatedBoard::DigitalOutput(std::int32_t channel) const {
  std::lock_guard<std::mutex> hold(lock_);
  return InRange(channel, 1, 8) && digitalOut_[channel];
}

std::int32_t SimulatedBoard::AnalogOutput(std::int32_t channel) const {
  std::lock_guard<std::mutex> hold(lock_);
  return InRange(channel, 0, 2) ? analogOut_[channel] : 0;
}

// ---- The DMX interface ------------------------------------------------------

void SimulatedDmx::Record(const std::string& call) {
  // As on the board, the caller holds lock_.
  calls_.push_back(call);
  DropOldCalls(calls_, keep_);
}

void SimulatedDmx::KeepLastCalls(std::size_t count) {
  std::lock_guard<std::mutex> hold(lock_);
  keep_ = count;
  DropOldCalls(calls_, keep_);
}

void SimulatedDmx::StartDevice() {
  std::lock_guard<std::mutex> hold(lock_);
  Record(CallText("StartDevice", {}));
  started_ = true;
}

void SimulatedDmx::StopDevice() {
  std::lock_guard<std::mutex> hold(lock_);
  Record(CallText("StopDevice", {}));
  started_ = false;
}

void SimulatedDmx::SetChannelCount(std::int32_t count) {
  std::lock_guard<std::mutex> hold(lock_);
  Record(CallText("SetChannelCount", {count}));
  // The count is only kept for ChannelCount(); it doesn't limit SetData, which takes channel 512
  // even after a count of 88.
  count_ = std::clamp<std::int32_t>(count, 0, kChannels);
}

void SimulatedDmx::SetData(std::int32_t channel, std::int32_t level) {
  std::lock_guard<std::mutex> hold(lock_);
  Record(CallText("SetData", {channel, level}));
  // The array has 513 slots, with slot 0 unused, so channel 512 is the last valid index. Channel
  // 513 is recorded but changes no level.
  if (InRange(channel, 1, kChannels)) levels_[channel] = ClampLevel(level);
}

std::vector<std::string> SimulatedDmx::Calls() const {
  std::lock_guard<std::mutex> hold(lock_);
  return Newest(calls_, keep_);
}

void SimulatedDmx::ClearCalls() {
  std::lock_guard<std::mutex> hold(lock_);
  calls_.clear();
}

bool SimulatedDmx::IsStarted() const {
  std::lock_guard<std::mutex> hold(lock_);
  return started_;
}

std::int32_t SimulatedDmx::ChannelCount() const {
  std::lock_guard<std::mutex> hold(lock_);
  return count_;
}

std::int32_t SimulatedDmx::Level(std::int32_t channel) const {
  std::lock_guard<std::mutex> hold(lock_);
  // The same range as in SetData, so a channel that could not be set reads 0.
  return InRange(channel, 1, kChannels) ? levels_[channel] : 0;
}

}  // namespace plat
