// The channel between two real Qt programs: this test program and a copy of
// it started as a peer.
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "common/common.h"
#include "platform/qt/qt_platform.h"

namespace {

// Asks the peer to send back what it has collected.
constexpr unsigned kEchoMessage = 39322;

struct Collector {
  std::string text;
  int bursts = 0;
  void Take(const plat::Event& e) {
    if (e.kind != plat::EventKind::Private || e.msg != plat::kCharMessage) return;
    if (e.lParam == plat::kBurstStart) {
      text.clear();
      ++bursts;
      return;
    }
    text += char(e.lParam);
  }
};

plat::WindowDesc Titled(const std::string& caption) {
  plat::WindowDesc desc;
  desc.caption = caption;
  return desc;
}

}  // namespace

// The peer: a window titled argv[3] that collects bursts, sends them back to
// the window titled argv[4] when asked, and ends when asked to close.
int RunChannelPeer(int argc, char** argv) {
  if (argc < 5) return 2;
  plat::QtPlatform qt(argv[2]);
  plat::Platform& os = qt.platform();
  // Arguments arrive as UTF-8; captions are Windows-1252.
  std::string replyTo = common::Utf8ToCp1252(argv[4]);
  Collector got;
  plat::WindowDesc desc;
  desc.caption = common::Utf8ToCp1252(argv[3]);
  os.ui.CreateWindow(desc, [&](plat::WindowId w, const plat::Event& e) -> std::intptr_t {
    got.Take(e);
    if (e.kind == plat::EventKind::Private && e.msg == kEchoMessage)
      return os.channel.SendText(replyTo, got.text) ? 1 : 0;
    if (e.kind == plat::EventKind::Close) {
      os.ui.DestroyWindow(w);
      os.ui.Quit();
    }
    return 0;
  });
  os.ui.Run();
  return 0;
}

namespace {

TEST(QtChannelTest, TwoProgramsExchangeBurstsByTitle) {
  QTemporaryDir dir;
  std::string folder = dir.path().toStdString() + "/channel";
  std::string mine = "Qt channel asker", theirs = "Qt channel peer \xE9";
  plat::QtPlatform qt(folder);
  plat::Platform& os = qt.platform();
  Collector got;
  os.ui.CreateWindow(Titled(mine),
                     [&](plat::WindowId, const plat::Event& e) -> std::intptr_t {
                       got.Take(e);
                       return 0;
                     });

  QProcess peer;
  peer.setProcessChannelMode(QProcess::ForwardedChannels);
  peer.start(QCoreApplication::applicationFilePath(),
             {"--channel-peer", QString::fromStdString(folder),
              QString::fromStdString(common::Cp1252ToUtf8(theirs)),
              QString::fromStdString(common::Cp1252ToUtf8(mine))});
  ASSERT_TRUE(peer.waitForStarted(60000));
  EXPECT_FALSE(os.channel.SendText("Qt channel nobody", "lost"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return os.channel.WindowExists(theirs); }, 60000));

  std::string text("h\xE9llo \x80 \x01", 10);
  ASSERT_TRUE(os.channel.SendText(theirs, text));
  // The peer answers from its handler while we still wait on this send: the
  // answer is here when the send returns.
  ASSERT_TRUE(os.channel.SendMessages(theirs, kEchoMessage, {{1, 0}}));
  EXPECT_EQ(got.bursts, 1);
  EXPECT_EQ(got.text, text);

  ASSERT_TRUE(os.channel.CloseWindow(theirs));
  ASSERT_TRUE(peer.waitForFinished(60000));
  EXPECT_EQ(peer.exitCode(), 0);
  EXPECT_FALSE(os.channel.WindowExists(theirs));
}

TEST(QtChannelTest, WindowsOfThisProgramAreReachedDirectly) {
  QTemporaryDir dir;
  plat::QtPlatform qt(dir.path().toStdString() + "/channel");
  plat::Platform& os = qt.platform();
  Collector got;
  int closes = 0;
  plat::WindowId w = os.ui.CreateWindow(
      Titled("Qt channel local"),
      [&](plat::WindowId, const plat::Event& e) -> std::intptr_t {
        got.Take(e);
        closes += e.kind == plat::EventKind::Close;
        return 0;
      });
  EXPECT_TRUE(os.channel.WindowExists("Qt channel local"));
  EXPECT_TRUE(os.channel.SendText("Qt channel local", "abc"));
  EXPECT_EQ(got.text, "abc");
  EXPECT_TRUE(os.channel.CloseWindow("Qt channel local"));
  EXPECT_EQ(closes, 1);
  // A renamed window answers to its new caption only.
  os.ui.SetCaption(w, "Qt channel renamed");
  EXPECT_FALSE(os.channel.WindowExists("Qt channel local"));
  EXPECT_TRUE(os.channel.WindowExists("Qt channel renamed"));
  os.ui.DestroyWindow(w);
  EXPECT_FALSE(os.channel.WindowExists("Qt channel renamed"));
}

}  // namespace
