// The tune player: a tune text (note letters, lengths, octaves and settings)
// is read once into a list of timed MIDI messages, which the one tune worker
// sends through the platform's MIDI out at their times. A new tune replaces
// the one that still plays.
//
// The notation, letter by letter (upper or lower case):
//   a..g   a note; "#" or "+" after it raises it a semitone, "-" lowers it;
//          then an optional length (1 whole, 2 half, 4 quarter ... 32) and
//          dots, each adding half of what the last one added
//   r      a rest, with a length and dots as a note
//   o N    octave N (0..9; o4 c is middle C, note 60); "<" one lower, ">" one higher
//   t N    tempo in beats (quarter notes) a minute, 20..400 (start 120)
//   v N    velocity of the notes that follow, 0..127 (start 100)
//   i N    instrument (program 0..127) from here on
//   ch N   MIDI channel 1..16 (start 1); written with its "h", as a lone
//          "c" is the note
// A note without a length is a quarter. Numbers are held to their ranges;
// any other character is skipped. At most kMaxTuneEvents messages are made.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <string>
#include <system_error>
#include <vector>

#include "log/log.h"
#include "mind/mind.h"
#include "platform/midi.h"
#include "senses/senses.h"

namespace {

// Longest a waiting worker sleeps before it looks at the clock again (a
// test's clock moves without telling anyone).
constexpr int kPollMs = 10;
constexpr std::uint8_t kNoteOn = 0x90, kNoteOff = 0x80, kControl = 0xB0, kProgram = 0xC0;
constexpr int kAllNotesOff = 123;

struct Reader {
  const std::string& text;
  size_t at = 0;

  bool More() const { return at < text.size(); }
  char Next() { return static_cast<char>(std::tolower(static_cast<unsigned char>(text[at++]))); }
  bool Digit() const { return More() && std::isdigit(static_cast<unsigned char>(text[at])); }
  // The digits at the reading place held to [low, high]; `none` without digits.
  int Number(int none, int low, int high) {
    if (!Digit()) return none;
    long long n = 0;
    while (Digit()) n = std::min<long long>(n * 10 + (text[at++] - '0'), 1000000);
    return static_cast<int>(std::clamp<long long>(n, low, high));
  }
  int Dots() {
    int dots = 0;
    while (More() && text[at] == '.') ++dots, ++at;
    return dots;
  }
};

struct TuneState {
  int tempo = 120, octave = 4, velocity = 100, channel = 0;
  double nowUs = 0;  // where the next note starts
};

// A note or rest of length 1/len: 4/len beats, each dot adding half the last addition.
double LengthUs(int len, int dots, int tempo) {
  double part = 240000000.0 / (static_cast<double>(tempo) * len), total = part;
  for (int d = 0; d < dots && d < 8; ++d) total += (part /= 2);
  return total;
}

std::int64_t Ms(double us) { return std::llround(us / 1000); }

int Semitone(char letter) {
  static constexpr int kSteps[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
  return kSteps[letter - 'a'];
}

// Ends the tune's notes on every channel.
void AllNotesOff(Mind& ai) {
  for (int ch = 0; ch < 16; ++ch) ai.os.midiOut.Send(plat::PackMidi(kControl | ch, kAllNotesOff, 0));
}

void TuneWorkerLoop(Mind& ai, std::stop_token stop) {
  Senses& se = ai.senses;
  std::vector<TuneEvent> tune;
  size_t next = 0;
  std::int64_t start = 0;
  std::uint64_t playing = 0;
  std::unique_lock lock(se.TuneLock);
  while (!stop.stop_requested()) {
    if (se.TuneNumber != playing) {
      const bool sounding = next < tune.size();
      playing = se.TuneNumber;
      tune = std::move(se.NextTune);
      se.NextTune.clear();
      next = 0;
      lock.unlock();
      if (sounding) AllNotesOff(ai);
      start = ai.os.clock.Ticks();
      lock.lock();
      continue;
    }
    const auto replaced = [&se, playing] { return se.TuneNumber != playing; };
    if (next >= tune.size()) {
      se.TuneWake.wait(lock, stop, replaced);
      continue;
    }
    const std::int64_t now = ai.os.clock.Ticks() - start;
    if (tune[next].atMs > now) {
      const auto wait = std::min<std::int64_t>(tune[next].atMs - now, kPollMs);
      se.TuneWake.wait_for(lock, stop, std::chrono::milliseconds(wait), replaced);
      continue;
    }
    lock.unlock();
    while (next < tune.size() && tune[next].atMs <= now) ai.os.midiOut.Send(tune[next++].message);
    lock.lock();
  }
}

// Opens MIDI out at the first tune of the run; without a device, says so once.
bool TuneOutReady(Mind& ai) {
  Senses& se = ai.senses;
  if (se.TuneOutOpen || se.TuneOutTried) return se.TuneOutOpen;
  se.TuneOutTried = true;
  se.TuneOutOpen = ai.os.midiOut.Open() == plat::kMidiOk;
  if (!se.TuneOutOpen) Scrole(ai, "MIDI:       no MIDI output device: tunes are not played");
  return se.TuneOutOpen;
}

}  // namespace

std::vector<TuneEvent> ParseTune(const std::string& text) {
  std::vector<TuneEvent> events;
  TuneState s;
  Reader r{text};
  auto add = [&](double atUs, int status, int data1, int data2) {
    events.push_back({Ms(atUs), plat::PackMidi(status | s.channel, data1, data2)});
  };
  while (r.More() && events.size() + 2 <= kMaxTuneEvents) {
    const char c = r.Next();
    if (c == 'c' && r.More() && std::tolower(static_cast<unsigned char>(r.text[r.at])) == 'h') {
      ++r.at;
      s.channel = r.Number(s.channel + 1, 1, 16) - 1;
    } else if (c >= 'a' && c <= 'g') {
      int note = 12 * (s.octave + 1) + Semitone(c);
      while (r.More() && (r.text[r.at] == '#' || r.text[r.at] == '+' || r.text[r.at] == '-'))
        note += r.text[r.at++] == '-' ? -1 : 1;
      const int len = r.Number(4, 1, 32);
      const double length = LengthUs(len, r.Dots(), s.tempo);
      note = std::clamp(note, 0, 127);
      add(s.nowUs, kNoteOn, note, s.velocity);
      add(s.nowUs + length, kNoteOff, note, 0);
      s.nowUs += length;
    } else if (c == 'r') {
      const int len = r.Number(4, 1, 32);
      s.nowUs += LengthUs(len, r.Dots(), s.tempo);
    } else if (c == 'o') {
      s.octave = r.Number(s.octave, 0, 9);
    } else if (c == '<') {
      s.octave = std::max(0, s.octave - 1);
    } else if (c == '>') {
      s.octave = std::min(9, s.octave + 1);
    } else if (c == 't') {
      s.tempo = r.Number(s.tempo, 20, 400);
    } else if (c == 'v') {
      s.velocity = r.Number(s.velocity, 0, 127);
    } else if (c == 'i') {
      if (r.Digit()) add(s.nowUs, kProgram, r.Number(0, 0, 127), 0);
    }
  }
  // A note's end and the next note's start share a time: the end goes first.
  std::stable_sort(events.begin(), events.end(),
                   [](const TuneEvent& a, const TuneEvent& b) { return a.atMs < b.atMs; });
  return events;
}

void PlayTune(Mind& ai, const std::string& tune) {
  std::vector<TuneEvent> events = ParseTune(tune);
  if (!TuneOutReady(ai)) return;
  Senses& se = ai.senses;
  {
    std::lock_guard lock(se.TuneLock);
    se.NextTune = std::move(events);
    ++se.TuneNumber;
  }
  se.TuneWake.notify_all();
  if (se.TuneWorker.joinable()) return;
  try {
    se.TuneWorker = std::jthread([&ai](std::stop_token stop) { TuneWorkerLoop(ai, stop); });
  } catch (const std::system_error&) {
    Scrole(ai, "MIDI:       could not start the tune player");
  }
}

void StopTunes(Mind& ai) {
  Senses& se = ai.senses;
  if (se.TuneWorker.joinable()) {
    se.TuneWorker.request_stop();
    se.TuneWorker.join();
  }
  if (!se.TuneOutOpen) return;
  AllNotesOff(ai);
  ai.os.midiOut.Close();
  se.TuneOutOpen = false;
}
