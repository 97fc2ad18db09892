// The hand-off to the downloader in the running program: the real mindcore
// on the first settings as shipped (with the scroll lines in the daily log),
// a word cell "getit" whose keyword is "filedownload", and a stand-in
// "fetcher" in the start folder that leaves a mark when it runs.
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/test_real_program.h"

namespace {

constexpr const char* kAddress = "http://example.org/page.html?a=1&b=2";

class DownloaderHandOff : public RealProgramTest {
 protected:
  void SetUp() override {
    RealProgramTest::SetUp();
    const std::string fetcher = folder.Path("fetcher");
    ASSERT_TRUE(common::WriteFileBytes(fetcher, "#!/bin/sh\ncp fetcher_info.txt fetcher_ran.txt\n"));
    ASSERT_EQ(chmod(fetcher.c_str(), 0700), 0);
    WriteBrain(kWordCell, {{kWordCell, [](CellRecord& c) {
                              c.Translation6 = "getit";
                              c.Translation5 = "filedownload";
                              c.Translation9 = "page.html";
                              c.Translation10 = kAddress;
                            }}});
  }
  std::string Bytes(const std::string& name) {
    std::string bytes;
    common::ReadFileBytes(folder.Path(name), bytes);
    return bytes;
  }
  const std::string request = std::string("page.html\r\n") + kAddress + "\r\n";
};

TEST_F(DownloaderHandOff, TheWordWritesTheRequestAndStartsTheDownloader) {
  ShippedSettingsWithScrollLog();
  Start("getit");
  // The downloader ran in the start folder and read the request.
  EXPECT_TRUE(WaitFor([&] { return Bytes("fetcher_ran.txt") == request; }));
  EXPECT_EQ(Bytes("fetcher_info.txt"), request);
  EXPECT_TRUE(WaitFor([&] { return Logged("GET:        download activated, check fetcher_output.txt for status"); }));
}

TEST_F(DownloaderHandOff, TheFirewallLetsTheRequestBeWrittenButStartsNothing) {
  ShippedSettingsWithScrollLog({{rec::kFirewall, {1, ""}}});
  Start("getit");
  EXPECT_TRUE(WaitFor([&] { return Logged("GET:        Firewall on, fetcher not started"); }));
  EXPECT_EQ(Bytes("fetcher_info.txt"), request);
  // A start would have come before the line; give a stray one time to show.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(common::FileExists(folder.Path("fetcher_ran.txt")));
}

}  // namespace
