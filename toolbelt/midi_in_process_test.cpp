// MIDI input reaching a window of another program over the desktop's
// window-message channel.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "platform/posix/channel_socket.h"
#include "platform/memory/recording_midi.h"
#include "toolbelt/library.h"
#include "toolbelt/window_sender.h"
#include "testing/temp_folder.h"
#include "testing/wait_for.h"

namespace toolbelt {
namespace {

struct Pipe {
  Pipe() { (void)!pipe(fds); }
  ~Pipe() {
    close(fds[0]);
    close(fds[1]);
  }
  int fds[2];
};

// The other program: one window with that caption. It waits for one burst
// of the expected length, hands its text to the parent through `out` (or
// says what was wrong) and ends.
int ReceivingProgram(const std::string& folder, const std::string& caption, int ready, int out) {
  const size_t expected = 1 + std::string("in:001100100 ac:1690pw:").size();
  plat::SocketChannel channel(folder);
  std::vector<std::intptr_t> got;
  channel.SetDelivery([&](const std::string& to, unsigned msg, std::intptr_t, std::intptr_t lParam) {
    if (to != caption || msg != plat::kCharMessage) return false;
    got.push_back(lParam);
    return true;
  });
  if (!channel.Listen(caption)) return 1;
  (void)!write(ready, "r", 1);
  testkit::WaitForPumping([&] { channel.Poll(10); }, [&] { return got.size() >= expected; });
  std::string text;
  for (size_t k = 1; k < got.size(); ++k) text += static_cast<char>(got[k]);
  if (got.empty() || got[0] != plat::kBurstStart) text = "no start marker";
  (void)!write(out, text.data(), text.size());
  return 0;
}

TEST(MidiInProcess, NoteReachesAWindowOfAnotherProgram) {
  TempFolder made{"toolbelt_channel"};  // mode 0700: the channel's own rule
  ASSERT_FALSE(made.path.empty());
  const std::string folder = made.Dir();
  const std::string caption = "Ai window " + std::to_string(getpid());
  Pipe ready, out;

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(ReceivingProgram(folder, caption, ready.fds[1], out.fds[1]));

  auto* midiIn = new plat::RecordingMidiIn;
  WindowSender sender(folder);
  Library lib(std::make_unique<plat::RecordingMidiOut>(), std::unique_ptr<plat::MidiIn>(midiIn), sender, nullptr,
              folder + "/");
  char signal = 0;
  ASSERT_EQ(read(ready.fds[0], &signal, 1), 1);
  MiDiInVars(lib, caption, 1630);
  ASSERT_EQ(MidiInStartUp(lib), " 0 1 0 0 0 0");

  // The device calls back on a thread of its own.
  std::thread device([&] { midiIn->Play(plat::PackMidi(0x90, 60, 100)); });
  device.join();

  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  char text[64] = {};
  ssize_t n = read(out.fds[0], text, sizeof text - 1);
  EXPECT_EQ(std::string(text, n > 0 ? n : 0), "in:001100100 ac:1690pw:");
  EXPECT_EQ(MiDiInStopInput(lib), " 0 0 0 0");
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace toolbelt
