// The Settings window's description: the window and its 119 controls in the
// order they are made. A control that shows a setting carries the number of
// its settings record as its id, so that the open step fills control n from
// record n and a save writes control n back into record n.
#include "mind/mind.h"
#include "platform/window_builder.h"
#include "shell/settings_window_ids.h"
#include "shell/shell.h"

namespace {

// The column names and numbers stand over the 28 sliders, 15 pixels apart.
constexpr const char* kSliderNamesText =
    "st  lm   B  B qnv ei  K  pr  pr   E  ----ras----  sj   sj stm qn sm P  ws se nn 6p eb ec did sc";
constexpr const char* kSliderNumbersText =
    " 1   2   3   4   5   6   7   8   9 10  11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28";

void ShowGroup(plat::ControlBuilder& b) {
  b.Group(78, "Show", 8, 4, 122, 206);
  b.Check(26, "Brain Database", 13, 19, 100, 20);
  b.Check(6, "Small display", 13, 37, 80, 20);
  b.Check(25, "Image window", 13, 55, 100, 20);
  b.Check(95, "Direct X window", 13, 73, 109, 20);
  b.Check(24, "Stats", 13, 91, 100, 20);
  b.Check(99, "Analog inputs", 13, 109, 100, 20);
  b.Check(212, "WSB window", 13, 127, 100, 20);
  b.Check(214, "User window", 13, 145, 100, 20);
  b.Check(90, "Messagebox", 13, 163, 109, 20);
}

void TimerGroup(plat::ControlBuilder& b) {
  b.Group(86, "Timer and timer events", 8, 214, 305, 76);
  b.Edit(34, "timer length", 13, 235, 45, 21);
  b.Label(64, "Timer MilliSec", 63, 235, 100, 21);
  b.Edit(35, "short term memory", 13, 261, 45, 21);
  b.Label(65, "Short term memory", 63, 265, 110, 21);
  b.Edit(31, "timer loop", 162, 235, 43, 21);
  b.Label(61, "Timer loop", 209, 237, 70, 21);
  b.Edit(47, "60", 162, 261, 45, 21);
  b.Label(70, "Max NN Generations", 209, 265, 100, 21);
}

void RQGroup(plat::ControlBuilder& b) {
  b.Group(69, "RQ weights", 8, 291, 465, 164);
  b.Button(setwin::kRQDefaults, "RQ Defaults", 13, 310, 90, 21);
  b.Button(setwin::kSaveToBrain, "Save to Brain", 115, 310, 90, 21);
  b.Button(setwin::kRandomRQ, "Random RQ", 216, 310, 90, 21);
  b.Label(setwin::kRQValues, "", 11, 337, 420, 21);
  b.Label(setwin::kSliderNames, kSliderNamesText, 11, 417, 420, 20);
  b.Label(setwin::kSliderNumbers, kSliderNumbersText, 11, 433, 420, 20);
  for (int id = setwin::kFirstSlider; id <= setwin::kLastSlider; ++id)
    b.ScrollV(id, 11 + 15 * (id - setwin::kFirstSlider), 354, 12, 60);
}

void InformationGroup(plat::ControlBuilder& b) {
  b.Group(87, "Information", 137, 4, 176, 73);
  b.Edit(37, "Name", 142, 21, 90, 21);
  b.Label(67, "Ai name", 242, 25, 50, 21);
  // No pass is built into the program: the box starts empty.
  b.Masked(33, "", 142, 48, 90, 21);
  b.Label(63, "Password", 242, 52, 50, 21);
}

void AudioGroup(plat::ControlBuilder& b) {
  b.Group(77, "Audio player", 137, 80, 176, 73);
  b.Button(setwin::kGoto, "goto", 182, 125, 31, 21);
  b.Button(setwin::kPrevious, "<", 216, 125, 16, 21);
  b.Button(setwin::kStop, "S", 233, 125, 16, 21);
  b.Button(setwin::kPause, "||", 250, 125, 21, 21);
  b.Button(setwin::kPlay, "P", 273, 125, 16, 21);
  b.Button(setwin::kNext, ">", 291, 125, 16, 21);
  b.ScrollH(setwin::kPositionBar, 142, 97, 165, 20);
  b.Edit(setwin::kTrackBox, "PL", 142, 125, 40, 21);
}

void HardwareGroup(plat::ControlBuilder& b) {
  b.Group(88, "Hardware", 137, 156, 176, 54);
  b.Check(28, "USB interface K8055", 142, 169, 130, 20);
  b.Check(29, "USB to DMX K8062", 142, 187, 130, 20);
}

// Its first two check boxes are made before the group box itself.
void GeneralGroup(plat::ControlBuilder& b) {
  b.Check(22, "Log activity", 330, 19, 72, 20);
  b.Check(23, "Log scroll", 330, 37, 72, 20);
  b.Group(202, "General", 320, 4, 152, 130);
  b.Check(92, "Disable Defrag", 330, 55, 90, 20);
  b.Check(15, "Set input focus", 330, 73, 90, 20);
  b.Check(17, "Auto Ai", 330, 91, 90, 20);
  b.Check(8, "Send to tray", 330, 109, 90, 20);
}

void LearningGroup(plat::ControlBuilder& b) {
  b.Group(3, "Learning", 320, 135, 152, 156);
  b.Check(220, "LM learning", 330, 151, 90, 20);
  b.Check(219, "6P learning", 330, 169, 90, 20);
  b.Check(217, "WSB learning", 330, 187, 90, 20);
  b.Check(210, "RAS learning", 330, 205, 90, 20);
  b.Check(21, "SC learning", 330, 223, 130, 20);
  b.Check(218, "NN learning", 330, 241, 90, 20);
  b.Check(225, "ST learning", 330, 259, 90, 20);
}

void UDPGroup(plat::ControlBuilder& b) {
  b.Group(85, "UDP", 479, 4, 305, 130);
  b.Check(18, "Enable UDP (RX is the IP number of the local machine)", 486, 23, 285, 20);
  b.Check(20, "RX", 486, 49, 35, 20);
  b.Check(19, "TX", 486, 75, 35, 20);
  b.Check(96, "Repeat filter", 486, 101, 135, 20);
  b.Edit(43, "ReceiveFromIp", 525, 49, 90, 21);
  b.Edit(41, "SendToIp", 525, 75, 90, 21);
  b.Masked(40, "", 625, 75, 50, 21);
  b.Label(71, "Pass", 680, 78, 35, 21);
  b.Edit(42, "port", 625, 49, 50, 21);
  b.Label(73, "Port", 680, 53, 35, 21);
  b.Check(222, "Auto RX", 715, 49, 60, 20);
  b.Check(223, "Auto TX", 715, 75, 60, 20);
}

void InOutGroup(plat::ControlBuilder& b) {
  b.Group(84, "In / Out", 479, 135, 180, 156);
  b.Check(94, "Activate on input 1602", 486, 150, 130, 20);
  b.Check(91, "Activate on output 1629 1178", 486, 168, 165, 20);
  b.Check(221, "Output to FTP 927", 486, 186, 115, 20);
  b.Check(27, "Output to clipboard", 486, 204, 115, 20);
  b.Check(215, "Send message to window 918", 486, 222, 170, 20);
  b.Check(216, "Receive window message", 486, 240, 160, 20);
  b.Check(16, "Create HTML 831", 486, 258, 130, 20);
}

void FiltersGroup(plat::ControlBuilder& b) {
  b.Group(200, "Filters", 665, 135, 120, 156);
  b.Check(100, "SR filter", 670, 150, 90, 20);
  b.Check(13, "Auto input OFF", 670, 168, 90, 20);
  b.Check(98, "Input filter", 670, 186, 72, 20);
  b.Check(213, "Output filter", 670, 204, 72, 20);
  b.Check(12, "Firewall", 670, 222, 72, 20);
  b.Check(10, "No output", 670, 240, 72, 20);
}

void WindowButtons(plat::ControlBuilder& b, const std::string& version) {
  b.Label(setwin::kVersionLabel, version, 555, 440, 45, 15);
  // Two blanks keep it apart from the version label, which fills its place.
  b.Label(setwin::kNoteLabel, "  for Linux", 600, 440, 90, 15);
  b.Button(setwin::kUpdate, "Update", 707, 399, 78, 25);
  b.Button(setwin::kOK, "OK", 707, 426, 78, 25);
  b.Button(setwin::kHelp, "Help", 707, 371, 78, 25);
}

}  // namespace

void SettingsWindow(Mind& ai) {
  Shell& sh = ai.shell;
  plat::WindowDesc& d = sh.SettingsDialog;
  // The caption keeps the Ai name of the start; a new name shows after a restart.
  // A title bar with a close and a minimise box; no maximise box, no sizing.
  // Made hidden: the open step centres it before it shows.
  d = plat::DialogDesc(sh.AiName + " - " + "Settings", 795, 460);
  d.x = 0;
  d.y = 0;
  plat::ControlBuilder b(d.controls);
  ShowGroup(b);
  TimerGroup(b);
  RQGroup(b);
  InformationGroup(b);
  AudioGroup(b);
  HardwareGroup(b);
  GeneralGroup(b);
  LearningGroup(b);
  UDPGroup(b);
  InOutGroup(b);
  FiltersGroup(b);
  WindowButtons(b, sh.VersionLabel);
}
