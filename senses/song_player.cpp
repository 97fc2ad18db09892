// The song player: one song at a time, opened under the alias "mymp3" of the
// media player and driven by its command strings; timer 2 of the main window
// ends it.
#include <algorithm>
#include <climits>

#include "common/common.h"
#include "log/log.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "platform/media.h"
#include "senses/senses.h"
#include "shell/settings_window_ids.h"

namespace {

// Timer 2 for the interval, held to what a timer takes.
void ArmSongTimer(Mind& ai, long long milliseconds) {
  ai.os.ui.SetTimer(ai.shell.AiWin, aiwin::kSongTimer, static_cast<int>(std::clamp<long long>(milliseconds, 0, INT_MAX)));
}

}  // namespace

std::string MCISendString(Mind& ai, const std::string& command) {
  ai.senses.MCICommand = command;
  return common::Cut(ai.os.media.Command(command), common::kCellTextMax);
}

// The seconds are rounded to the nearest (halves to even) before they are
// split: 59,500 ms is 1:00.
std::string MsToMinSec(Mind& ai, const std::string& milliseconds) {
  const float seconds = static_cast<float>(common::TextToNumber(milliseconds)) / 1000.0f;
  const long long s = common::RoundHalfEven(seconds);
  const long long whole = s < 0 ? -s : s;
  const long long rest = whole % 60;
  std::string text = s < 0 ? "-" : "";
  text += common::BareNum(whole / 60) + ":" + (rest < 10 ? "0" : "") + common::BareNum(rest);
  return text;
}

std::string MCIFileName(const std::string& file) {
  std::string name = "\"";
  for (char c : file)
    if (c != '"') name += c;
  return name + "\"";
}

void PlayMP3(Mind& ai, const std::string& caller) {
  Shell& sh = ai.shell;
  Senses& se = ai.senses;
  sh.PlaylistKick = 0;
  Trace(ai, "MP3: " + se.SongFile);
  const std::string file = se.SongFile;
  if (se.SongOn == 0) {
    MCISendString(ai, "close mymp3");
    return;
  }
  if (file.empty()) return;
  ++sh.ProcessCounters[152];
  MCISendString(ai, "close mymp3");
  MCISendString(ai, "open " + MCIFileName(file) + " type MpegVideo alias mymp3");
  MCISendString(ai, "set mymp3 time format SMPTE 24");
  se.MCIReturnText = MCISendString(ai, "info mymp3 file wait");
  se.MCIReturnText = MCISendString(ai, "status mymp3 length");
  se.SongLengthMs = common::RoundToInt32(common::TextToNumber(se.MCIReturnText));
  Scrole(ai, "PLY:        track:" + common::NumText(se.PlayListTrack) + " length: " + MsToMinSec(ai, se.MCIReturnText));
  if (sh.SettingsOpen == 1 && ControlReady(ai, sh.SettingsWin, setwin::kPositionBar))
    ai.os.ui.SetRange(sh.SettingsWin, setwin::kPositionBar, 0, se.SongLengthMs);
  MCISendString(ai, "play mymp3");
  if (se.NoSongTimer != 1) ArmSongTimer(ai, static_cast<long long>(se.SongLengthMs) + 2000);
}

void SongFinished(Mind& ai) {
  Shell& sh = ai.shell;
  Senses& se = ai.senses;
  // Ends a running Zudod Ivavu Dizoze loop.
  if (se.WSBState < 2) se.WSBState = 2;
  ai.os.ui.KillTimer(sh.AiWin, aiwin::kSongTimer);
  sh.PlaylistKick = 0;
  Trace(ai, "stop timer 2...");
  if (se.PlayListTrack > 0 && se.StopSongAtNext != 1) {
    ++se.PlayListTrack;
    ReadPlaylist(ai);
    sh.TrackText = common::NumText(se.PlayListTrack);
    if (sh.SettingsOpen == 1 && ControlReady(ai, sh.SettingsWin, setwin::kTrackBox))
      ai.os.ui.SetText(sh.SettingsWin, setwin::kTrackBox, sh.TrackText);
  } else {
    if (!se.StopSongInput.empty() && se.StopSongAtNext == 1) {
      ++se.PlayListTrack;
      QueueInput(ai, se.StopSongInput);
      se.StopSongInput.clear();
    }
    ai.log.LogText[4] = "Song finished Message...Timer 2...";
    Trace(ai, ai.log.LogText[4]);
    se.StopSongAtNext = 0;
    StopSong(ai);
  }
  se.WSBState = 0;
}
