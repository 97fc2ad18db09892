// Clients of the window-message channel and the texts they bring to the Ai.
// The input is cut into clients at each record separator (0x1E). A client
// whose bytes start with "MCW1" writes them as they stand (a request of the
// channel's own form, or a broken one); any other writes a whole request
// carrying its bytes as a text for the Ai's window. Each client writes in two
// pieces with a serve between; every other one then stays connected and
// silent. What the channel delivers goes to the Ai's main window, whose
// texts the receive step takes, oldest first.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include "engine/test_engine.h"
#include "fuzz/fuzz_bench.h"
#include "messaging/messaging.h"
#include "platform/posix/channel_socket.h"
#include "shell/shell.h"
#include "testing/temp_folder.h"

namespace {
constexpr int kClients = 128;

auto& TheBench() {
  return fuzzkit::Bench<EngineTest>::Once({}, [](auto& brain) {
    Mind& ai = brain.mind();
    ai.shell.MessageBoxOn = 1;
    ai.shell.LearnSwitch[7] = 1;  // window messages are received
    OpenAiWin(ai);
  });
}

// A client's connection; closed when it goes.
struct Client {
  explicit Client(const std::string& path) : fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0)) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.data(), std::min(path.size(), sizeof addr.sun_path - 1));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      ::close(fd);
      fd = -1;
    }
  }
  ~Client() {
    if (fd >= 0) ::close(fd);
  }
  void Write(const std::string& bytes) {
    if (fd >= 0 && !bytes.empty()) (void)!::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }
  int fd;
};
}  // namespace

FUZZ_BENCH_AT_START(TheBench)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return -1;
  TheBench().Run([&](auto& brain) {
    Mind& ai = brain.mind();
    const std::string caption = ai.shell.AiName + " - " + ai.shell.VersionLabel;
    TempFolder folder("fuzzchannel");
    plat::SocketChannel channel(folder.Dir() + "/sockets");
    channel.SetDelivery([&ai](const std::string&, unsigned msg, std::intptr_t w, std::intptr_t l) {
      ai.os.ui.SendPrivate(ai.shell.AiWin, msg, w, l);
      return true;
    });
    if (!channel.Listen(caption)) return;
    const std::string text = fuzzkit::Text(data, size);
    std::vector<std::unique_ptr<Client>> clients;
    std::size_t from = 0;
    for (int n = 0; n < kClients && from <= text.size(); ++n) {
      std::size_t end = text.find('\x1e', from);
      if (end == std::string::npos) end = text.size();
      const std::string bytes = text.substr(from, end - from);
      from = end + 1;
      const std::string request =
          bytes.rfind("MCW1", 0) == 0 ? bytes : plat::SocketChannel::Request(caption, plat::kCharMessage, [&] {
            plat::ChannelMessages burst{{1, plat::kBurstStart}};
            for (unsigned char c : bytes) burst.emplace_back(1, c);
            return burst;
          }());
      auto client = std::make_unique<Client>(channel.SocketPath(caption));
      client->Write(request.substr(0, request.size() / 2));
      channel.Poll(0);
      client->Write(request.substr(request.size() / 2));
      channel.Poll(0);
      // Every other client stays, silent; the rest go once they have written.
      if (n % 2 == 0) clients.push_back(std::move(client));
    }
    for (int round = 0; round < 4; ++round) channel.Poll(0);
    for (int poll = 0; poll < 32 && (!ai.msg.PendingWindowMessages.empty() || !ai.msg.incoming_message.empty());
         ++poll)
      RecvIt(ai);
  });
  return 0;
}
