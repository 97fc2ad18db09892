// A browser's request as webgate reads it, then the Ai's answer to a
// forwarded form. The input is the request text; after a record separator
// (0x1E) come the characters of the Ai's answer on the channel.
#include "common/common.h"
#include "fuzz/fuzz_bench.h"
#include "platform/memory/memory.h"
#include "platform/tcp_kit.h"
#include "webgate/webgate.h"

namespace {
auto& TheBench() {
  return fuzzkit::FolderBench::Once("webgate-fuzz", {"htdocs"}, [](const TempFolder& start) {
    common::WriteFileBytes(start.Path("htdocs/main.html"), "<p>main</p>");
    common::WriteFileBytes(start.Path("htdocs/chat.html"), "<p>chat</p>");
    common::WriteFileBytes(start.Path("htdocs/logo.png"), "PNG");
  });
}
}  // namespace

FUZZ_BENCH_AT_START(TheBench)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 8192) return -1;
  const std::string text = fuzzkit::Text(data, size);
  const std::size_t cut = text.find('\x1e');
  TheBench().Run([&](const TempFolder& start) {
    plat::MemoryPlatform mp;
    plat::TcpKit kit;
    webgate::Webgate g(mp.platform(), kit, start.path);
    for (const char* line : {"file: main.html", "file: logo.png", "flai: chat.html", "defaultpage: main.html"})
      webgate::ReadSettingsLine(g, line);
    webgate::Serve(g, text.substr(0, cut));
    if (cut != std::string::npos) {
      webgate::ChannelReceipt(g, plat::kBurstStart);
      for (std::size_t k = cut + 1; k < text.size(); ++k)
        webgate::ChannelReceipt(g, static_cast<unsigned char>(text[k]));
      webgate::AnswerTimer(g);
      webgate::ReplyTimer(g);
    }
    webgate::ServeWaitingRequests(g);
  });
  return 0;
}
