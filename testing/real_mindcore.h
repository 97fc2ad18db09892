// The real mindcore program in a temporary start folder of its own, started
// offscreen, for the end-to-end tests of messaging:
//
//   RealMindcore ai("A");
//   ai.Prepare([](Mind& m) { ... settings records and cells ... });
//   ASSERT_TRUE(ai.Start());
//   ... talk to ai.Title() over the channel, or over UDP ...
//
// The folder holds the first settings as shipped and a new brain; Prepare
// changes them through the Ai's own routines before the program starts. The
// program's window-message channel is a folder of its own (ChannelFolder),
// shared only with the programs a test starts with Runtime(): a window of the
// same title in another test's programs is never reached.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "mind/mind.h"
#include "testing/temp_folder.h"

class RealMindcore {
 public:
  // `name` becomes part of the Ai's name, so that programs of parallel tests
  // have titles of their own.
  explicit RealMindcore(const std::string& name);
  ~RealMindcore();
  RealMindcore(const RealMindcore&) = delete;
  RealMindcore& operator=(const RealMindcore&) = delete;

  // Runs `change` on a Mind over the start folder with its settings file and
  // brain open; both are closed again afterwards.
  void Prepare(const std::function<void(Mind&)>& change);
  // Starts the program with these command-line words and waits until its
  // main window is on the channel; with `display` (":N") it is shown on
  // that X server, else it runs offscreen.
  bool Start(const std::vector<std::string>& args = {}, const std::string& display = "");
  // Waits for the program to end by itself; its exit code, -1 when it did
  // not end in time (it is killed then).
  int WaitForExit();
  // The process, to stop and continue it.
  pid_t Pid() const { return pid_; }
  // The title of its main window.
  std::string Title() const { return aiName_ + " - ReV021or"; }
  // The XDG_RUNTIME_DIR of the program, for the programs it talks to.
  std::string Runtime() const { return runtime_.Dir(); }
  // The folder of its channel's sockets, for a plat::SocketChannel of the test.
  std::string ChannelFolder() const { return runtime_.path + "mindcore-channel"; }
  // Every line of its daily logs so far.
  std::vector<std::string> LogLines() const;
  // Waits (up to 90 s) until a daily-log line holds `part`.
  bool WaitForLogLine(const std::string& part) const;

  TempFolder folder;

 private:
  std::string aiName_;
  // Apart from the start folder, whose path holds the test's long name: a
  // socket's path has room for about a hundred characters.
  TempFolder runtime_{"mcrun"};
  pid_t pid_ = -1;
};

// Sets settings record n (value and text) of a Mind's open settings file.
void PutSetting(Mind& ai, int record, std::int32_t value, const std::string& text = "");

// The UDP settings a user sets for a peer: UDP on, sending and receiving,
// this program on `own`, the peer on `other`, one port, both passes; and the
// scroll lines in the day's log.
void PutUdpPeerSettings(Mind& ai, const std::string& own, const std::string& other, int port,
                        const std::string& ownPass, const std::string& peerPass);
// The window-message settings a user sets for a peer window: sending to the
// window of cell 918 (`peerTitle`, output verb "o-o") and receiving window
// messages; and the scroll lines in the day's log. False when cell 918 could
// not be written.
bool PutWindowPeerSettings(Mind& ai, const std::string& peerTitle);
