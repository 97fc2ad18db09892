// pinger: one ICMP echo to one IPv4 address, its result as one line in a
// text file.
//
// data/PingInformation.txt in the program folder: line 1 the address, line 2
// the result file (relative to the program folder). Without it: 127.0.0.1
// and data/PingOutput.txt in the program folder.
#pragma once

#include <functional>
#include <string>

#include "platform/icmp.h"

namespace pinger {

inline constexpr const char* kInfoFile = "data\\PingInformation.txt";
inline constexpr const char* kDefaultOutput = "data\\PingOutput.txt";
// The loopback: a default that sends nothing beyond this machine.
inline constexpr const char* kDefaultAddress = "127.0.0.1";
inline constexpr const char* kEchoData = "Hello";
inline constexpr int kTimeoutMs = 1000;

struct PingerState {
  std::string ResultLine;
  std::string Address;
  std::string ResultPath;
  plat::EchoReply Reply;  // zero until an echo was made
};

// Shows a message box: text, title.
using Box = std::function<void(const std::string& text, const std::string& title)>;

std::string IcmpStatusText(int status);

// Begins the result line and pings; the status, or -1 when the address is
// not a dotted IPv4 address or no ICMP handle can be had.
int PingAddress(PingerState& p, plat::IcmpEcho& icmp, const Box& box, const std::string& address);

// One run of the program.
void RunPinger(PingerState& p, const std::string& programFolder, plat::IcmpEcho& icmp, const Box& box);

}  // namespace pinger
