// The playlist: a text file of media paths, line N is track N. An ".m3u"
// list is first copied without its comment lines.
#include "braindb/braindb.h"
#include "cells/cells.h"
#include "common/common.h"
#include "log/log.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "platform/whole_file.h"
#include "senses/senses.h"
#include "shell/settings_window_ids.h"

namespace {

constexpr const char* kTempPlayList = "data\\TempPlayList.txt";
// A playlist longer than this is read only this far.
constexpr size_t kPlaylistCap = 16u << 20;

// The end of the list: no track, cell 907's field 8 as the next input.
void EndOfPlaylist(Mind& ai) {
  ai.senses.PlayListTrack = 0;
  std::string next;
  {
    plat::Hold hold(ai.BDHold);
    ReadCellOrEmpty(ai, 907);
    next = ai.bd.NNExpandedFields.Translation8.Str();
  }
  if (!next.empty()) QueueInput(ai, next);
  Scrole(ai, "PLY:        End of playlist ");
}

void PlayListMessage(Mind& ai, const std::string& line) {
  ShowMessage(ai, line, "ProcessPlayList...message");
  Scrole(ai, line);
  Trace(ai, line);
}

}  // namespace

void ReadPlaylist(Mind& ai) {
  Senses& se = ai.senses;
  se.TrackFound = 0;
  std::vector<std::string> lines;
  if (common::ReadRegularFileLines(common::StartPath(ai.StartFolder, se.PlayListFile), lines, kPlaylistCap)) {
    // Line PlayListTrack is taken; the count then jumps so that no later line matches.
    long long c = 0;
    for (const std::string& line : lines) {
      if (c + 1 == se.PlayListTrack) {
        se.SongFile = common::Cut(line, common::kTextMax);
        se.TrackFound = 1;
        c += 10;
        continue;
      }
      ++c;
    }
    ai.os.ui.PumpMessages();
  } else {
    const std::string line = "PLY:        problem reading playlist file: " + se.PlayListFile;
    Scrole(ai, line);
    ai.log.LogText[3] = line;
  }
  if (se.SongFile.empty() || se.TrackFound == 0) {
    EndOfPlaylist(ai);
  } else {
    se.SongOn = 1;
    PlayMP3(ai, "ReadPlaylist");
    if (se.SongFile.size() + 35 < 200) {
      const std::string line = "PLY:        track number:" + common::NumText(se.PlayListTrack) + " name: " + se.SongFile;
      Scrole(ai, line);
      ai.log.LogText[4] = line;
    }
  }
  NNActivateCell(ai, 1742, "ReadPlaylist");
}

void StopSong(Mind& ai) {
  Senses& se = ai.senses;
  se.PlayListOn = 1;
  se.SongOn = 0;
  PlayMP3(ai, "StopSong");
  // A song started from typed input (no track found) still ends through timer 2.
  if (se.TrackFound == 1) ai.os.ui.KillTimer(ai.shell.AiWin, aiwin::kSongTimer);
}

void nextsong(Mind& ai) {
  Senses& se = ai.senses;
  se.PlayListOn = 1;
  se.SongOn = 0;
  PlayMP3(ai, "nextsong");
  se.SongOn = 1;
  if (se.PlayListTrack == 0) se.PlayListTrack = 1;
  ReadPlaylist(ai);
}

void playplaylist_2(Mind& ai) {
  Shell& sh = ai.shell;
  Senses& se = ai.senses;
  ++sh.ProcessCounters[151];
  Trace(ai, "playplaylist...AlreadyPlaying:" + common::NumText(0));
  se.PlayListOn = 1;
  if (common::Contains(se.PlayListFile, ".m3u")) {
    ai.kw.SendToCreateAReply02.clear();
    ProcessPlayList(ai);
  }
  se.SongOn = 1;
  if (se.PlayListTrack == 0) se.PlayListTrack = 1;
  if (sh.SettingsOpen == 1 && ControlReady(ai, sh.SettingsWin, setwin::kTrackBox))
    ai.os.ui.SetText(sh.SettingsWin, setwin::kTrackBox, sh.TrackText);
  const std::string line =
      "PS:        " + common::NumText(se.SongOn) + " AP:" + common::NumText(0) + " TK:" + common::NumText(se.PlayListTrack);
  Scrole(ai, line);
  Trace(ai, line);
  ReadPlaylist(ai);
}

// The list is read before the temporary playlist is touched, and the
// temporary playlist is replaced whole: a list that can't be read, or a
// write that fails, leaves the one before as it was.
void ProcessPlayList(Mind& ai) {
  Senses& se = ai.senses;
  const std::string target = common::StartPath(ai.StartFolder, kTempPlayList);
  std::vector<std::string> lines;
  if (!common::ReadRegularFileLines(common::StartPath(ai.StartFolder, se.PlayListFile), lines, kPlaylistCap)) {
    PlayListMessage(ai, "PS:         unable to read file: " + se.PlayListFile);
    return;
  }
  std::string kept;
  for (const std::string& line : lines)
    if (line.find('#') == std::string::npos) kept += line + "\r\n";
  if (!plat::ReplaceFile(target, kept)) {
    PlayListMessage(ai, "PS:         unable to write file: TempPlayList.txt");
    return;
  }
  se.PlayListFile = target;
}
