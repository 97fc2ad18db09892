// Clock, random numbers, launcher and channel of the in-memory platform.
#include "platform/memory/memory.h"

namespace plat {

namespace {

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
constexpr std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // Years are counted from March, which puts the leap day at the end: January and February belong
  // to the year before. For 1970-01-01 this gives year 1969, day 306.
  y -= m <= 2;
  // Eras are 400 years or 146097 days long; the shift by 399 rounds negative years down.
  std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  std::int64_t yoe = y - era * 400;
  // The term (153 * month + 2) / 5 gives the days before a month counted from March: 0, 31, 61 and
  // so on.
  std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  std::int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing by 365. For day 0, doe is 135080 and the year of the
  // era is 369.
  std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  std::int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Rounds down where C++ rounds towards zero: one millisecond before 1970 belongs to day -1, not to
// day 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

DateTime ManualClock::Now() const {
  // Wall time is the time last set plus the ticks since then.
  std::int64_t ms = baseMs_ + (ticks_ - baseTicks_);
  std::int64_t days = FloorDiv(ms, 86400000);
  std::int64_t inDay = ms - days * 86400000;
  DateTime t;
  CivilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(inDay / 3600000);
  t.minute = static_cast<int>(inDay / 60000 % 60);
  t.second = static_cast<int>(inDay / 1000 % 60);
  t.millisecond = static_cast<int>(inDay % 1000);
  // Sunday is 0. Day 0 gives 11 % 7 = 4; adding 11 also keeps days before 1970 positive.
  t.weekday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  return t;
}

void ManualClock::Advance(std::int64_t milliseconds) {
  if (milliseconds > 0) ticks_ += milliseconds;
}

void ManualClock::SetNow(const DateTime& now) {
  std::int64_t days = DaysFromCivil(now.year, now.month, now.day);
  baseMs_ = days * 86400000 + now.hour * 3600000LL + now.minute * 60000LL + now.second * 1000LL +
            now.millisecond;
  // Only the base moves, not the ticks, so setting the wall clock leaves armed timers alone.
  baseTicks_ = ticks_;
}

double SeededRandom::Next() {
  if (!forced.empty()) {
    // Forced values are returned unchecked and leave the generator where it was.
    double v = forced.front();
    forced.pop_front();
    return v;
  }
  // The divisor is 2 to the power of 32, which maps a 32-bit draw to 0 up to, but not including,
  // 1.
  return static_cast<double>(gen_()) / 4294967296.0;
}

bool RecordingLauncher::Start(const std::string& file, const std::vector<std::string>& arguments,
                              const std::string& folder) {
  starts.push_back({file, arguments, folder});
  return result;
}

std::string SentBurst::Text() const {
  std::string text;
  for (const auto& [w, l] : messages) {
    if (l == kBurstStart) {
      // A start marker discards what came before, so only the last text of the burst counts.
      text.clear();
      continue;
    }
    // Keeps the low byte, so 0xE9 comes out the same whether it was sent as 233 or as -23.
    text += static_cast<char>(l & 0xFF);
  }
  return text;
}

bool MemoryChannel::WindowExists(const std::string& caption) {
  for (MemoryUi* ui : uis_)
    if (ui->FindWindow(caption) != 0) return true;
  return false;
}

bool MemoryChannel::SendMessages(const std::string& caption, unsigned msg,
                                 const std::vector<std::pair<std::intptr_t, std::intptr_t>>& wl) {
  size_t record = sent.size();  // a handler may send on its own meanwhile
  sent.push_back({caption, msg, wl, false});
  // The first program with such a window gets the whole burst; later ones are not asked.
  for (MemoryUi* ui : uis_) {
    WindowId w = ui->FindWindow(caption);
    if (w == 0) continue;
    for (const auto& [wParam, lParam] : wl) ui->SendPrivate(w, msg, wParam, lParam);
    // Uses the index, because sends made by a handler may have moved the vector's elements.
    sent[record].delivered = true;
    return true;
  }
  return false;
}

// Without a network given, the platform uses its own in-memory sockets.
MemoryPlatform::MemoryPlatform(Sockets* network)
    : ui(clock), channel(ui), platform_{ui,      clock, random, launcher, debug,   channel, board,
                dmx, media, sound,  network ? *network : sockets,  downloads, speech, midiIn, midiOut, files, dictionary} {}

}  // namespace plat
