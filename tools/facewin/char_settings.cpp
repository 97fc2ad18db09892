// The face's speech script, its settings dialog and its settings file
// "facewin.ini" (line n belongs to control n of the dialog).
#include <string>
#include <utility>
#include <vector>

#include "common/common.h"
#include "platform/speech.h"
#include "platform/whole_file.h"
#include "platform/window_builder.h"
#include "tools/facewin/facewin.h"

namespace facewin {

namespace {

// Speaks texts by way of a script file and keeps the settings as 23 text lines that move between
// memory, dialog and file. SpeakText writes the script, RunScript reads it back and queues the
// text under SpeechLock, and one worker thread says the queue in order. Saving takes the lines
// from the dialog's controls and the face window's position, so it has to come before either is
// gone; the dialog is hidden after use rather than destroyed. OK and the close box also ask for a
// restart, which builds the face window anew.
constexpr const char* kScriptLine1 = "set s = createobject(\"sapi.spvoice\")";
constexpr const char* kSpeakCall = "s.speak \"";

std::string InFolder(const FaceWin& fw, const char* name) { return fw.ProgramFolder + name; }

void Box(FaceWin& fw, const std::string& text) {
  if (fw.ShowBox) {
    fw.ShowBox(text, kBoxTitle);
    return;
  }
  fw.os.ui.MessageBox(text, kBoxTitle, plat::Buttons::Ok);
}

// Says the texts handed to it, one after the other, until the program ends.
void SpeechWorkerLoop(FaceWin& fw, std::stop_token stop) {
  for (;;) {
    std::string text;
    {
      std::unique_lock lock(fw.SpeechLock);
      // At the end texts not yet begun are not said.
      if (!fw.SpeechWake.wait(lock, stop, [&fw] { return !fw.ToSay.empty(); }) || stop.stop_requested()) return;
      text = std::move(fw.ToSay.front());
      fw.ToSay.pop_front();
    }
    // Spoken with the lock released, so RunScript can queue more texts while this one is being
    // said.
    fw.os.speech.Speak(text, 0);
  }
}

constexpr int kCheckBoxes[] = {kSpeakBox, kReceiveBox, kLogBox, kHideBox, kShowBox, kKeepOnTopBox};

plat::WindowId BuildDialog(FaceWin& fw) {
  plat::WindowDesc d = plat::DialogDesc("Caption", 300, 202);
  d.style = plat::kStyleNone;  // a caption bar and a close box
  plat::ControlBuilder b(d.controls);
  b.ScrollV(kScroll1, 6, 126, 20, 70);
  b.ScrollV(kScroll2, 32, 126, 20, 70);
  b.ScrollV(kScroll3, 58, 126, 20, 70);
  b.Label(kBackgroundLabel, "Background colour", 5, 105, 90, 19);
  b.Button(kFontButton, "Font", 100, 78, 70, 20);
  b.Label(kFontLabel, "Font", 6, 7, 70, 20);
  b.Add(plat::ControlKind::Edit, kFontName, "Edit1", 6, 28, 102, 18, plat::kStyleBorder);
  b.Label(kFontSizeLabel, "Font size", 6, 59, 70, 20);
  b.Add(plat::ControlKind::Edit, kFontSize, "Edit2", 6, 78, 70, 20, plat::kStyleBorder);
  b.Button(kOk, "OK", 193, 175, 70, 20);
  b.Button(kCancel, "Cancel", 105, 175, 70, 20);
  b.Label(kTrimLabel, "Trim input by", 89, 125, 70, 20);
  b.Add(plat::ControlKind::Edit, kTrim, "Edit3", 89, 143, 70, 20, plat::kStyleBorder);
  b.Check(kSpeakBox, "Speak", 186, 9, 78, 20);
  b.Check(kReceiveBox, "Receive messages", 186, 35, 108, 22);
  b.Check(kLogBox, "Log", 186, 63, 70, 20);
  b.Check(kHideBox, "Hide", 186, 89, 70, 20);
  b.Check(kShowBox, "Show on message", 186, 115, 110, 19);
  b.Check(kKeepOnTopBox, "Keep on top", 186, 140, 90, 20);
  return fw.os.ui.CreateWindow(d, [&fw](plat::WindowId, const plat::Event& e) { return CharSettingsHandler(fw, e); });
}

bool DialogReady(FaceWin& fw) { return fw.SettingsDialog != 0 && fw.os.ui.WindowExists(fw.SettingsDialog); }

void HideDialog(FaceWin& fw) {
  if (DialogReady(fw)) fw.os.ui.Show(fw.SettingsDialog, plat::ShowMode::Hide);
}

}  // namespace

std::int32_t LineNumber(const std::string& line) {
  return static_cast<std::int32_t>(common::RoundHalfEven(common::TextToNumber(line)));
}

std::string ScriptFor(const std::string& text) {
  // The call with its opening quote takes 9 characters and the closing quote 1, which leaves 245
  // of the 255.
  const size_t room = kScriptLineMax - std::string(kSpeakCall).size() - 1;
  std::string literal;
  for (char c : text) {
    // A quote is doubled to stay inside the literal, and CR LF becomes two blanks to keep the text
    // on one line. With 244 characters placed, a quote would need two more and is left out with
    // all that follows.
    const std::string piece = c == '"' ? "\"\"" : (c == '\r' || c == '\n') ? " " : std::string(1, c);
    // Cut where the next character would not fit whole: the line stays one literal.
    if (literal.size() + piece.size() > room) break;
    literal += piece;
  }
  return std::string(kScriptLine1) + "\r\n" + kSpeakCall + literal + "\"\r\n";
}

std::string ScriptLiteral(const std::string& line2) {
  const std::string head = kSpeakCall;
  // The shortest line accepted has 10 characters: the 9 of the call and a closing quote. The call
  // alone also ends in a quote and is refused by its length.
  if (line2.size() < head.size() + 1 || line2.compare(0, head.size(), head) != 0 || line2.back() != '"') return "";
  std::string text;
  const std::string inner = line2.substr(head.size(), line2.size() - head.size() - 1);
  for (size_t i = 0; i < inner.size(); ++i) {
    text += inner[i];
    // A doubled quote gives one, so a""b becomes a"b; a single quote is copied as it is.
    if (inner[i] == '"' && i + 1 < inner.size() && inner[i + 1] == '"') ++i;
  }
  return text;
}

void RunScript(FaceWin& fw, const std::string& path) {
  std::vector<std::string> lines;
  if (!common::ReadRegularFileLines(path, lines, 4096) || lines.size() < 2) return;
  std::string text = ScriptLiteral(lines[1]);
  if (text.empty()) return;
  {
    std::lock_guard lock(fw.SpeechLock);
    fw.ToSay.push_back(std::move(text));
  }
  fw.SpeechWake.notify_all();
  // The worker starts with the first text and stays for later ones. The text is queued before the
  // start and the wait tests the queue first, so the worker cannot miss it.
  if (fw.SpeechWorker.joinable()) return;
  try {
    fw.SpeechWorker = std::jthread([&fw](std::stop_token stop) { SpeechWorkerLoop(fw, stop); });
  } catch (const std::system_error&) {
    // No worker: nothing is said, as when the script host is missing.
  }
}

void SpeakText(FaceWin& fw, const std::string& text) {
  if (!text.empty()) {
    const std::string path = InFolder(fw, kScriptFile);
    if (!common::WriteFileBytes(path, ScriptFor(text))) {
      Box(fw, "the speech script " + std::string(kScriptFile) + " could not be written");
    } else {
      // Waiting events are handled here, so handlers of the face can run before this call returns.
      fw.os.ui.PumpMessages();
      RunScript(fw, path);
    }
  }
  // Cleared even when nothing was written. StartTalking passes BubbleText itself as text, so text
  // must not be read after this line.
  fw.BubbleText.clear();
}

void SaveCharSettings(FaceWin& fw) {
  plat::Ui& ui = fw.os.ui;
  auto& lines = fw.CharSettingsLines;
  if (DialogReady(fw)) {
    const plat::WindowId d = fw.SettingsDialog;
    fw.Settings.ReceiveMessages = ui.Value(d, kReceiveBox);
    fw.Settings.KeepOnTop = ui.Value(d, kKeepOnTopBox);
    fw.Settings.TrimWords = LineNumber(ui.Text(d, kTrim));
    fw.Settings.Speak = ui.Value(d, kSpeakBox);
    for (int id = kBackgroundLabel; id <= kTrim; ++id) lines[id] = ui.Text(d, id);
    for (int id : kCheckBoxes) lines[id] = common::NumText(ui.Value(d, id));
  }
  if (fw.FaceWindow != 0) {
    const plat::WindowPlace place = ui.Placement(fw.FaceWindow);
    lines[1] = common::NumText(place.x);
    lines[2] = common::NumText(place.y);
  }
  std::string bytes;
  // Empty lines are written as well; leaving one out would shift later lines to the wrong control.
  for (int n = 1; n <= kSettingsLines; ++n) bytes += lines[n] + "\r\n";
  if (!plat::ReplaceFile(InFolder(fw, kSettingsFile), bytes)) Box(fw, "cant create ini file ");
}

void LoadCharSettings(FaceWin& fw) {
  plat::Ui& ui = fw.os.ui;
  auto& lines = fw.CharSettingsLines;
  std::vector<std::string> read;
  if (common::ReadRegularFileLines(InFolder(fw, kSettingsFile), read, 64 * 1024)) {
    // A short file blanks the lines it lacks, while an unreadable one leaves the lines in memory
    // as they were.
    for (int n = 1; n <= kSettingsLines; ++n) lines[n] = n <= static_cast<int>(read.size()) ? read[n - 1] : "";
  } else {
    Box(fw, "no ini file to read");
  }
  if (!DialogReady(fw)) return;
  for (int id = kBackgroundLabel; id <= kTrim; ++id) ui.SetText(fw.SettingsDialog, id, lines[id]);
  for (int id : kCheckBoxes) ui.SetValue(fw.SettingsDialog, id, LineNumber(lines[id]) != 0 ? 1 : 0);
}

void MakeCharSettingsDialog(FaceWin& fw) {
  if (!DialogReady(fw)) fw.SettingsDialog = BuildDialog(fw);
}

void ShowCharSettings(FaceWin& fw) {
  MakeCharSettingsDialog(fw);
  plat::Ui& ui = fw.os.ui;
  const plat::WindowId d = fw.SettingsDialog;
  plat::CentreWindow(ui, d);
  ui.Enable(d, kTrim, true);
  LoadCharSettings(fw);
  ui.SetText(d, kFontButton, "Font");
  ui.SetText(d, kOk, "OK");
  ui.SetText(d, kCancel, "Cancel");
  ui.Show(d, plat::ShowMode::Normal);
  ui.Raise(d);
}

void RunCharSettings(FaceWin& fw) {
  ShowCharSettings(fw);
  // Modal: the face waits (its timers and the channel still run) until the
  // dialog has gone.
  while (DialogReady(fw) && fw.os.ui.IsVisible(fw.SettingsDialog)) fw.os.ui.WaitEvents(100);
  LoadCharSettings(fw);
}

void RestartFaceWindow(FaceWin& fw) {
  SaveCharSettings(fw);
  HideDialog(fw);
  // Set before the loop ends: RunFacewin looks at it as soon as the window is closed, and anything
  // but 1 ends the program.
  fw.RestartFlag = 1;
  EndLoop(fw);
}

std::intptr_t CharSettingsHandler(FaceWin& fw, const plat::Event& e) {
  if (e.kind == plat::EventKind::Close) {
    SaveCharSettings(fw);
    RestartFaceWindow(fw);
    return 0;
  }
  if (e.kind != plat::EventKind::Command || e.code != plat::Notify::Clicked) return 0;
  if (e.id == kOk) {
    SaveCharSettings(fw);
    RestartFaceWindow(fw);
  } else if (e.id == kCancel) {
    SaveCharSettings(fw);
    HideDialog(fw);
  }
  return 0;
}

}  // namespace facewin
