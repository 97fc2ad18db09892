/*
 * Tracks the buffers lent to an input device by moving each header between the prepared, queued
 * and done flags. Add puts a prepared header at the end, Fill takes the first one for data, and
 * TakeAll empties the queue. Only pointers are kept, so the caller must keep header and memory
 * alive while they are queued.
 */
#include "platform/midi.h"

#include <algorithm>
#include <cstring>

namespace plat {

int MidiBufferQueue::Prepare(MidiInHeader& header) {
  if (!header.data || header.length == 0) return kMidiError;
  std::lock_guard<std::mutex> hold(lock_);
  if (header.flags & kMidiHeaderQueued) return kMidiStillPlaying;
  header.flags |= kMidiHeaderPrepared;
  return kMidiOk;
}

int MidiBufferQueue::Add(MidiInHeader& header) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!(header.flags & kMidiHeaderPrepared)) return kMidiNotPrepared;
  if (header.flags & kMidiHeaderQueued) return kMidiStillPlaying;
  // A prepared header goes from flags 2 to 6 here, and Fill turns that into 3. Since the prepared
  // bit survives, it can be added again without another Prepare.
  header.flags = (header.flags | kMidiHeaderQueued) & ~kMidiHeaderDone;
  header.bytesRecorded = 0;
  queued_.push_back(&header);
  return kMidiOk;
}

int MidiBufferQueue::Unprepare(MidiInHeader& header) {
  std::lock_guard<std::mutex> hold(lock_);
  // A queued header is still pointed to by queued_, so its owner may not take it back yet.
  if (header.flags & kMidiHeaderQueued) return kMidiStillPlaying;
  header.flags &= ~kMidiHeaderPrepared;
  return kMidiOk;
}

MidiInHeader* MidiBufferQueue::Fill(const void* bytes, std::size_t size) {
  std::lock_guard<std::mutex> hold(lock_);
  if (queued_.empty()) return nullptr;
  MidiInHeader* header = queued_.front();
  queued_.pop_front();
  // With 300 bytes for a buffer of 256, the first 256 are kept and the rest is dropped.
  auto n = static_cast<std::uint32_t>(std::min<std::size_t>(header->length, size));
  std::memcpy(header->data, bytes, n);
  header->bytesRecorded = n;
  header->flags = (header->flags & ~kMidiHeaderQueued) | kMidiHeaderDone;
  return header;
}

std::vector<MidiInHeader*> MidiBufferQueue::TakeAll() {
  std::lock_guard<std::mutex> hold(lock_);
  std::vector<MidiInHeader*> back(queued_.begin(), queued_.end());
  queued_.clear();
  for (MidiInHeader* header : back) {
    header->flags = (header->flags & ~kMidiHeaderQueued) | kMidiHeaderDone;
  }
  return back;
}

bool MidiBufferQueue::Empty() const {
  std::lock_guard<std::mutex> hold(lock_);
  return queued_.empty();
}

}  // namespace plat
