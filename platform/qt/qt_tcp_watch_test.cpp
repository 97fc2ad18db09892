// The Qt event loop watches the kit's sockets: a connection and its data
// reach a window's handler as private messages on the GUI thread.
#include "platform/qt/qt_tcp_watch.h"

#include <QTest>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "platform/qt/qt_platform.h"

namespace {

TEST(QtTcpWatch, AcceptAndReadNoticesReachTheHandlerOnTheGuiThread) {
  plat::QtPlatform qt;
  plat::Ui& ui = qt.platform().ui;
  plat::TcpKit kit;
  plat::qt::QtTcpWatch watch(kit, ui);
  ASSERT_EQ(kit.Start(2, 1), 0);
  // Port 0 lets the system choose a free port; the browser thread asks for it with LocalPort
  // below.
  int server = kit.Server("127.0.0.1", 0, 4);
  ASSERT_GE(server, 0);

  std::vector<unsigned> seen;
  std::string text;
  bool onGui = true;
  plat::WindowDesc desc;
  desc.caption = "tcp watch test " + std::to_string(::getpid());
  desc.visible = false;
  int data = -1;
  plat::WindowId w = ui.CreateWindow(desc, [&](plat::WindowId, const plat::Event& e) -> std::intptr_t {
    if (e.kind != plat::EventKind::Private) return 0;
    // Once false it stays false, so a single call on another thread fails the test at the end.
    onGui = onGui && QThread::currentThread() == qApp->thread();
    seen.push_back(e.msg);
    // 500 is the notice asked for on the listening socket. Accepting there and asking for 501 on
    // the new connection chains the two, which is why the order of seen can be checked.
    if (e.msg == 500) {
      data = kit.Accept(server);
      kit.AskNotice(w, data, 501);
    }
    if (e.msg == 501) {
      std::string got;
      kit.Read(data, got, 4080, 10);
      // Added up rather than assigned, as a stream may hand over "hello" in pieces.
      text += got;
    }
    return 0;
  });
  kit.AskNotice(w, server, 500);

  // The browser runs on a thread of its own while the loop serves.
  std::atomic<bool> sent{false};
  std::thread browser([&] {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(kit.LocalPort(server)));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::usleep(200000);
    ::send(fd, "hello", 5, 0);
    sent = true;
    ::usleep(200000);
    ::close(fd);
  });
  // The wait runs the event loop, without which no notifier would fire.
  EXPECT_TRUE(QTest::qWaitFor([&] { return text == "hello"; }, 10000));
  browser.join();
  // At least two, not exactly: the browser's close makes the socket readable as well and may bring
  // a further notice.
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[0], 500u);
  EXPECT_EQ(seen[1], 501u);
  EXPECT_TRUE(onGui);
  ui.DestroyWindow(w);
}

}  // namespace
