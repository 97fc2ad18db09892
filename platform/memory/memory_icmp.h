// ICMP echo in memory: the answers come from a script a test sets; every
// request is recorded.
#pragma once

#include <deque>
#include <vector>

#include "platform/icmp.h"

namespace plat {

class MemoryIcmp : public IcmpEcho {
 public:
  struct Request {
    std::uint32_t address = 0;
    std::string data;
    int timeoutMs = 0;
  };

  // Set by the test: whether a handle can be opened, and the answers in
  // order; with none left, the requests meet silence.
  bool opens = true;
  std::deque<EchoReply> answers;

  // Seen by the test.
  std::vector<Request> requests;
  int opened = 0;
  int closed = 0;

  bool Open() override {
    if (opens) ++opened;
    return opens;
  }
  EchoReply Echo(std::uint32_t address, const std::string& data, int timeoutMs) override {
    requests.push_back({address, data, timeoutMs});
    if (answers.empty()) return EchoReply{kIpRequestTimedOut, 0};
    const EchoReply reply = answers.front();
    answers.pop_front();
    return reply;
  }
  void Close() override { ++closed; }
};

}  // namespace plat
