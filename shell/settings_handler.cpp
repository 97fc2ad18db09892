// The Settings window's handler: it fills the controls from the settings file
// when the window opens, saves through ApplySettings on Update, OK and the
// close box, runs the RQ buttons and the small audio player, and keeps the RQ
// sliders and their values line in step. It writes no settings record itself.
#include <algorithm>
#include <climits>

#include "braindb/settings_file.h"
#include "common/common.h"
#include "log/log.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "platform/window_builder.h"
#include "senses/senses.h"
#include "shell/settings_window_ids.h"
#include "shell/shell.h"

namespace {

constexpr int kSongTimer = 2;
constexpr long long kPositionStepMs = 10000;
// The song-end timer fires this long after the song's length.
constexpr long long kSongEndSlackMs = 2000;

// A check box shows a record's value ticked when it is 1, as the program reads it.
void CheckFromRecord(Mind& ai, plat::WindowId w, int n) {
  SettingsGet(ai, n);
  if (ControlReady(ai, w, n)) ai.os.ui.SetValue(w, n, ai.bd.DaRevidazoRecord.value == 1 ? 1 : 0);
}

void ShowTrack(Mind& ai, plat::WindowId w) {
  Shell& sh = ai.shell;
  sh.TrackText = common::NumText(static_cast<long long>(ai.senses.PlayListTrack));
  if (ControlReady(ai, w, setwin::kTrackBox)) ai.os.ui.SetText(w, setwin::kTrackBox, sh.TrackText);
}

void ShowValuesLine(Mind& ai, plat::WindowId w) {
  if (ControlReady(ai, w, setwin::kRQValues)) ai.os.ui.SetText(w, setwin::kRQValues, RQValuesLine(ai));
}

// Fills every control that shows a record; the settings file is open.
void FillControls(Mind& ai, plat::WindowId w) {
  Shell& sh = ai.shell;
  plat::Ui& ui = ai.os.ui;
  const DaRevidazoRecord& r = ai.bd.DaRevidazoRecord;
  for (int n = 1; n <= 29; ++n) CheckFromRecord(ai, w, n);
  for (int n = rec::kMessageBoxOn; n <= rec::kRQSliderBase + 10; ++n) CheckFromRecord(ai, w, n);
  for (int n = setwin::kFirstSlider; n <= setwin::kLastSlider; ++n) {
    SettingsGet(ai, n);
    // Anything above 9 (-1 among them) stands at 9.
    const uint8_t v = std::min<uint8_t>(static_cast<uint8_t>(r.value & 255), 9);
    sh.RQSlider[n - rec::kRQSliderBase] = v;
    ui.SetRange(w, n, 0, 9);
    ui.SetValue(w, n, 9 - v);
  }
  for (int n = 30; n <= 47; ++n) {
    SettingsGet(ai, n);
    if (ControlReady(ai, w, n)) ui.SetText(w, n, r.text);
  }
  for (int n = rec::kLearnSwitchBase + 1; n <= rec::kLearnSwitchBase + rec::kLearnSwitchCount; ++n)
    CheckFromRecord(ai, w, n);
  ReadAiWinRect(ai);
  // The track box shows the track in use rather than the record's text.
  ShowTrack(ai, w);
  ShowValuesLine(ai, w);
  // Messaging may have changed the peer since the last save.
  SettingsGet(ai, rec::kSendToIp);
  if (r.text != sh.SendToIp) ui.SetText(w, rec::kSendToIp, sh.SendToIp);
}

void OpenStep(Mind& ai, plat::WindowId w) {
  Shell& sh = ai.shell;
  ++sh.ProcessCounters[3];
  sh.SettingsOpen = 1;
  plat::CentreWindowOver(ai.os.ui, w, sh.AiWin);  // on the main window's screen
  if (SettingsFileOpen(ai, true)) {
    FillControls(ai, w);
    SettingsFileClose(ai);
  }
  ai.os.ui.SetRange(w, setwin::kPositionBar, 0, ai.senses.SongLengthMs);
}

// A new name gives the main window a new title from its next start, and
// webgate and midibridge find the Ai by its title: the user is told what to
// change there before the name is saved. "No" keeps the name as it was.
void AskBeforeRename(Mind& ai, plat::WindowId w) {
  const Shell& sh = ai.shell;
  const std::string name = ai.os.ui.Text(w, rec::kAiName);
  if (name == sh.AiName) return;
  const std::string now = sh.AiName + " - " + sh.VersionLabel;
  const std::string next = name + " - " + sh.VersionLabel;
  const std::string text =
      "From its next start the Ai's window is titled \"" + next + "\", not \"" + now +
      "\". webgate and midibridge reach the Ai by that title: they reach it no more until their window name "
      "is changed too (webgate: the line \"window: " + next + "\" in webgateINI.ini; midibridge: its title box). "
      "Rename the Ai?";
  if (ai.os.ui.MessageBox(text, "Renaming the Ai", plat::Buttons::YesNo) != plat::Answer::Yes)
    ai.os.ui.SetText(w, rec::kAiName, sh.AiName);
}

// The Zudod Ivavu Dizoze window after a save, with the settings just applied.
void WSBStart(Mind& ai) {
  const Shell& sh = ai.shell;
  if (sh.LearnSwitch[3] == 1 && sh.RQSlider[30] != 0 && sh.RQSlider[5] == 1) OpenWSB(ai);
}

// OK and the close box: there is no way out of the window without a save.
void SaveAndClose(Mind& ai, plat::WindowId w) {
  Shell& sh = ai.shell;
  AskBeforeRename(ai, w);
  ApplySettings(ai);
  sh.SettingsOpen = 0;
  ai.os.ui.DestroyWindow(w);
  if (sh.AiWinHidden != 1 && ControlReady(ai, sh.AiWin, aiwin::kInputBox)) ai.os.ui.Focus(sh.AiWin, aiwin::kInputBox);
}

void PlayerButton(Mind& ai, plat::WindowId w, int id) {
  int32_t& track = ai.senses.PlayListTrack;
  switch (id) {
    case setwin::kPrevious:
      --track;
      playplaylist_2(ai);
      ShowTrack(ai, w);
      playplaylist_2(ai);
      break;
    case setwin::kStop:
      StopSong(ai);
      ShowTrack(ai, w);
      break;
    case setwin::kPause: Mp3PauseResume(ai); break;
    case setwin::kPlay:
      playplaylist_2(ai);
      ShowTrack(ai, w);
      break;
    case setwin::kNext:
      ++track;
      nextsong(ai);
      ShowTrack(ai, w);
      break;
    case setwin::kGoto:
      track = TextToInt32(ai.os.ui.Text(w, setwin::kTrackBox));
      nextsong(ai);
      break;
    default: break;
  }
}

long long SongPosition(Mind& ai) { return common::TextToInt(MCISendString(ai, "status mymp3 position")); }

// The position bar: the arrows move the song ten seconds on or back, letting
// the thumb go plays from where it was let go.
void PositionBar(Mind& ai, plat::WindowId w, const plat::Event& e) {
  Shell& sh = ai.shell;
  Senses& se = ai.senses;
  long long p = 0;
  switch (e.scroll) {
    case plat::ScrollCode::LineDown: p = SongPosition(ai) + kPositionStepMs; break;
    case plat::ScrollCode::LineUp: {
      const long long at = SongPosition(ai);
      p = at > kPositionStepMs ? at - kPositionStepMs : 0;
      break;
    }
    case plat::ScrollCode::ThumbRelease:
      se.SongOn = 0;
      p = e.value;
      ai.os.ui.SetValue(w, setwin::kPositionBar, e.value);
      break;
    default: return;
  }
  MCISendString(ai, "play mymp3 from " + common::NumText(p));
  sh.SongPaused = 0;
  se.SongLengthMs = TextToInt32(MCISendString(ai, "status mymp3 length"));
  if (e.scroll == plat::ScrollCode::ThumbRelease) se.SongOn = 1;
  const long long interval = static_cast<long long>(se.SongLengthMs) + kSongEndSlackMs;
  if (sh.AiWin != 0) ai.os.ui.SetTimer(sh.AiWin, kSongTimer, static_cast<int>(std::clamp<long long>(interval, 0, INT_MAX)));
}

// An RQ slider shows its value upside down: the thumb stands at 9 - value.
void RQSliderEvent(Mind& ai, plat::WindowId w, const plat::Event& e) {
  uint8_t& v = ai.shell.RQSlider[e.id - rec::kRQSliderBase];
  switch (e.scroll) {
    case plat::ScrollCode::LineUp:
      if (v < 9) ++v;
      ai.os.ui.SetValue(w, e.id, 9 - v);
      break;
    case plat::ScrollCode::LineDown:
      if (v > 0) --v;
      ai.os.ui.SetValue(w, e.id, 9 - v);
      break;
    case plat::ScrollCode::ThumbTrack: {
      const int t = std::clamp(e.value, 0, 9);
      ai.os.ui.SetValue(w, e.id, t);
      v = static_cast<uint8_t>(9 - t);
      break;
    }
    default: break;
  }
  ShowValuesLine(ai, w);
}

void OnCommand(Mind& ai, plat::WindowId w, const plat::Event& e) {
  Shell& sh = ai.shell;
  if (e.code == plat::Notify::Scroll) {
    if (e.id == setwin::kPositionBar) PositionBar(ai, w, e);
    if (e.id >= setwin::kFirstSlider && e.id <= setwin::kLastSlider) RQSliderEvent(ai, w, e);
    return;
  }
  if (e.code != plat::Notify::Clicked) return;
  switch (e.id) {
    case setwin::kUpdate:
      AskBeforeRename(ai, w);
      ApplySettings(ai);
      sh.SettingsOpen = 1;
      sh.AiWinHidden = 1;
      WSBStart(ai);
      break;
    case setwin::kOK:
      SaveAndClose(ai, w);
      WSBStart(ai);
      break;
    case setwin::kHelp: QueueInput(ai, "open help"); break;
    case setwin::kRQDefaults: RQDefaults(ai); break;
    case setwin::kSaveToBrain: SaveRQToTF(ai, "settings"); break;
    case setwin::kRandomRQ: RandomRQ(ai); break;
    default: PlayerButton(ai, w, e.id); break;
  }
}

}  // namespace

std::intptr_t SettingsHandler(Mind& ai, plat::WindowId w, const plat::Event& e) {
  Shell& sh = ai.shell;
  switch (e.kind) {
    case plat::EventKind::Private:
      if (e.msg == setwin::kOpenMessage) OpenStep(ai, w);
      break;
    case plat::EventKind::Close: SaveAndClose(ai, w); break;
    case plat::EventKind::Command: OnCommand(ai, w, e); break;
    case plat::EventKind::Destroy:
      // However the window goes, it no longer counts as open.
      if (w == sh.SettingsWin) {
        sh.SettingsWin = 0;
        sh.SettingsOpen = 0;
      }
      break;
    default: break;
  }
  return 0;
}
