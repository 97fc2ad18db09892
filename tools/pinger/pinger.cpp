/*
 * Pings one IPv4 address and records the outcome as a single line of text. RunPinger finds the
 * address and the result path, then hands the address to PingAddress, which starts ResultLine and
 * leaves the echo's answer in Reply. RunPinger completes the line from the status and Reply and
 * writes it. A ping that fails does not stop the run: its -1 becomes "Unknown Response" and the
 * line is still written.
 */
#include "tools/pinger/pinger.h"

#include <arpa/inet.h>

#include <vector>

#include "common/common.h"

namespace pinger {

std::string IcmpStatusText(int status) {
  switch (status) {
    case 0: return "Success!";
    case 11001: return "Buffer Too Small";
    case 11002: return "Destination Net Unreachable";
    case 11003: return "Destination Host Unreachable";
    case 11004: return "Destination Protocol Unreachable";
    case 11005: return "Destination Port Unreachable";
    case 11006: return "No Resources";
    case 11007: return "Bad Option";
    case 11008: return "Hardware Error";
    case 11009: return "Packet Too Big";
    case 11010: return "Request Timed Out";
    case 11011: return "Bad Request";
    case 11012: return "Bad Route";
    case 11013: return "TimeToLive Expired Transit";
    case 11014: return "TimeToLive Expired Reassembly";
    case 11015: return "Parameter Problem";
    case 11016: return "Source Quench";
    case 11017: return "Option Too Big";
    case 11018: return "Bad Destination";
    case 11032: return "Negotiating IPSEC";
    case 11050: return "General Failure";
    default: return "Unknown Response";
  }
}

int PingAddress(PingerState& p, plat::IcmpEcho& icmp, const Box& box, const std::string& address) {
  p.ResultLine = "Pinging Address: " + address;
  in_addr converted{};
  if (::inet_aton(address.c_str(), &converted) == 0 || converted.s_addr == 0) return -1;
  if (!icmp.Open()) {
    box("Failure opening icmp handle", "error...pinger03.exe...");
    return -1;
  }
  p.Reply = icmp.Echo(converted.s_addr, kEchoData, kTimeoutMs);
  icmp.Close();
  return p.Reply.status;
}

void RunPinger(PingerState& p, const std::string& programFolder, plat::IcmpEcho& icmp, const Box& box) {
  // A state used before must not bring its old Reply along: that time would be printed when no
  // echo is made.
  p = PingerState{};
  std::vector<std::string> lines;
  if (common::ReadLines(common::StartPath(programFolder, kInfoFile), lines)) {
    // An empty file is not a missing one: Address stays empty and the ping gives -1, with no
    // default taken.
    if (lines.size() > 0) p.Address = common::Cut(lines[0], common::kCellTextMax);
    // Relative to the program folder; "\" separates folders as "/" does.
    if (lines.size() > 1)
      p.ResultPath = common::StartPath(programFolder, common::Cut(lines[1], common::kCellTextMax));
  } else {
    box("problem opening the information file", "error...pinger.exe...");
    p.Address = kDefaultAddress;
    p.ResultPath = common::StartPath(programFolder, kDefaultOutput);
  }

  const int status = PingAddress(p, icmp, box, p.Address);
  // NumText supplies the space in "code: 0" and "Time: 3", so the labels end at the colon.
  p.ResultLine += ", Raw ICMP code:" + common::NumText(status) + ", Ping Response Message : " +
                  IcmpStatusText(status) + ", Time:" + common::NumText(p.Reply.roundTripMs) + " ms";

  if (!common::WriteLines(p.ResultPath, {p.ResultLine}))
    box("Problem creating output file", "error...pinger02.exe...");
}

}  // namespace pinger
