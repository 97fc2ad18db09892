/*
 * Serves time, random numbers, debug text and the network check from the system's own calls. Now()
 * reads the wall clock, which can jump when the system time is set; Ticks() reads one that never
 * goes back, so measure intervals with Ticks(). The two values have different starting points and
 * can't be compared.
 */
#include "platform/posix/system_services.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#include <time.h>

#include <cstdio>
#include <thread>

#include "common/common.h"

namespace plat {

DateTime SystemClock::Now() const {
  auto now = std::chrono::system_clock::now();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  // Seconds and milliseconds come from one reading, so they always belong together: 1500 ms gives
  // second 1 and millisecond 500.
  time_t seconds = static_cast<time_t>(ms / 1000);
  tm local{};
  localtime_r(&seconds, &local);
  DateTime t;
  // tm counts years from 1900 and months from 0, while weekday stays as it is, with Sunday as 0.
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec;
  t.millisecond = static_cast<int>(ms % 1000);
  t.weekday = local.tm_wday;
  return t;
}

std::int64_t SystemClock::Ticks() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SystemClock::Sleep(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

SystemRandom::SystemRandom() : gen_(std::random_device{}()) {}

void StderrDebugOut::Write(const std::string& line) {
  std::string text = common::Cp1252ToUtf8(line) + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
}

bool HasNetworkLink() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (ifaddrs* a = list; a != nullptr && !found; a = a->ifa_next) {
    // getifaddrs can list an interface without an address; reading its family would crash.
    if (a->ifa_addr == nullptr) continue;
    const int family = a->ifa_addr->sa_family;
    const unsigned wanted = IFF_UP | IFF_RUNNING;
    found = (family == AF_INET || family == AF_INET6) && (a->ifa_flags & wanted) == wanted &&
            (a->ifa_flags & IFF_LOOPBACK) == 0;
  }
  freeifaddrs(list);
  return found;
}

}  // namespace plat
