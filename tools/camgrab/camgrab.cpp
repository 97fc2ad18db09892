/*
 * Runs a dialog that grabs camera frames through plat::Capture and shows, copies or saves them.
 * OpenCamgrab first stores the Ui and Capture pointers in CamState, because the helpers work
 * through them, then builds and fills the window and connects a driver. After that CamgrabHandler
 * receives the window's events and hands commands to OnCommand. A timer drives the preview: each
 * tick grabs and draws one frame, and ApplyPreview starts or stops that timer.
 */
#include "tools/camgrab/camgrab.h"

#include <cstdio>
#include <vector>

#include "common/common.h"
#include "platform/posix/image_files.h"
#include "platform/whole_file.h"

namespace camgrab {

namespace {

constexpr plat::Rgb kBlack = plat::MakeRgb(0, 0, 0);
constexpr int kViewWidth = 340;
constexpr int kViewHeight = 260;
constexpr int kFirstRate = 15;

void Status(CamState& c, const std::string& text) { c.ui->SetStatusText(c.Window, kStatus, 0, text); }

// The view black, as it is without a picture.
void ClearView(CamState& c) {
  plat::Image black;
  black.Resize(kViewWidth, kViewHeight, kBlack);
  c.ui->SetImage(c.Window, kView, black);
}

// The frame scaled into the view.
void ShowFrame(CamState& c, const plat::Image& frame) {
  plat::Image view;
  view.Resize(kViewWidth, kViewHeight, kBlack);
  // Each view pixel copies one frame pixel: with a frame 640 wide, x 339 reads column 339 * 640 /
  // 340 = 638. Multiplying first keeps the precision, and the result stays below the frame's
  // width. The picture fills the view whatever its proportions.
  for (int y = 0; y < kViewHeight; ++y)
    for (int x = 0; x < kViewWidth; ++x) view.pixels[y * kViewWidth + x] = frame.At(x * frame.width / kViewWidth, y * frame.height / kViewHeight);
  c.ui->SetImage(c.Window, kView, view);
}

// The preview runs at the period while "Preview" is ticked and a driver is on.
void ApplyPreview(CamState& c) {
  // The tick box, a new rate and a change of driver can each alter this answer, so all three end
  // up here. A PreviewMs of 0 must not reach SetTimer as a period.
  const bool on = c.PreviewMs > 0 && c.ui->Value(c.Window, kPreview) == 1 && c.capture->Connected();
  if (on) {
    c.ui->SetTimer(c.Window, kPreviewTimer, c.PreviewMs);
    return;
  }
  c.ui->KillTimer(c.Window, kPreviewTimer);
}

// A failed grab leaves the previous picture in the view.
void PreviewStep(CamState& c) {
  plat::Image frame;
  if (c.capture->Grab(frame)) ShowFrame(c, frame);
}

void SaveSetup(CamState& c) {
  if (!plat::ReplaceFile(common::StartPath(c.ProgramFolder, kSetupFile), c.ui->Text(c.Window, kProgramId) + "\r\n"))
    Status(c, "cant save setup data...!");
}

void CloseDialog(CamState& c) {
  c.capture->Disconnect();
  c.ui->DestroyWindow(c.Window);
  c.ui->Quit();
}

void CopyFrame(CamState& c) {
  plat::Image frame;
  if (c.capture->Grab(frame)) c.ui->SetClipboardImage(frame);
}

void OnCommand(CamState& c, const plat::Event& e) {
  const bool clicked = e.code == plat::Notify::Clicked;
  switch (e.id) {
    case kDriver:
      if (e.code == plat::Notify::SelChange) ConnectCaptureDriver(c, c.ui->Selected(c.Window, kDriver));
      break;
    case kPreview:
      if (clicked) ApplyPreview(c);
      break;
    case kCopy:
      if (clicked) CopyFrame(c);
      break;
    case kSave:
      if (clicked) SaveFrame(c);
      break;
    case kCompression:
      if (clicked) Status(c, "no compression: frames are saved as plain bitmaps");
      break;
    case kRate:
      // SetFrameRate would take 0 as the order to stop the preview, so a scroll event with that
      // value is ignored.
      if (e.code == plat::Notify::Scroll && e.value != 0) SetFrameRate(c, e.value);
      break;
    case kCancel:
      if (clicked) CloseDialog(c);
      break;
    default: break;
  }
}

}  // namespace

// Five digits are the minimum: from 100000 on the name grows longer and still fits the buffer.
std::string FrameName(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "%05d.bmp", n);
  return name;
}

void OpenCamgrab(CamState& c, plat::Ui& ui, plat::Capture& capture, const std::string& programFolder) {
  c.ui = &ui;
  c.capture = &capture;
  c.ProgramFolder = programFolder;
  plat::WindowDesc d;
  d.caption = "Caption";
  d.width = kWidth;
  d.height = kHeight;
  // The window stays hidden until it is centred and its controls are filled; Show comes near the
  // end.
  d.visible = false;
  using K = plat::ControlKind;
  // The labels and buttons leave room for their texts in this desktop's font.
  d.controls = {
      {K::GroupBox, kGroup, "Group", 7, 9, 355, 309},
      {K::ComboBox, kDriver, "", 14, 25, 256, 22, plat::kStyleDropList},
      {K::Picture, kView, "", 14, 50, kViewWidth, kViewHeight, plat::kStyleBorder},
      {K::Button, kCancel, "cancel", 27, 313, 60, 16, plat::kStyleHidden | plat::kStyleEscape},
      {K::Label, kProgramIdLabel, "Program id", 7, 328, 68, 20},
      {K::Edit, kProgramId, "", 75, 325, 40, 24, plat::kStyleBorder},
      {K::Label, kRateLabel, "Framerate", 120, 328, 100, 20},
      {K::Slider, kRate, "", 220, 325, 80, 20},
      {K::CheckBox, kPreview, "Preview", 200, 353, 70, 15},
      {K::CheckBox, kNewImage, "New image", 200, 373, 90, 15},
      {K::Button, kCompression, "Compression", 7, 350, 88, 22},
      {K::Button, kDisplay, "Display", 100, 350, 80, 22, plat::kStyleDisabled},
      {K::Button, kSource, "Source", 7, 376, 80, 22, plat::kStyleDisabled},
      {K::Button, kFormat, "Format", 100, 376, 80, 22, plat::kStyleDisabled},
      {K::Button, kAdjust, "Adjust", 7, 400, 80, 22},
      {K::Button, kCopy, "Copy", 100, 400, 80, 22},
      {K::Button, kSave, "Save", 200, 400, 75, 24},
      {K::StatusBar, kStatus, "Status...", 0, 0, 0, 0},
  };
  // The handler holds c by reference, and c holds pointers to ui and capture, so all three must
  // outlive the window.
  c.Window = ui.CreateWindow(d, [&c](plat::WindowId, const plat::Event& e) { return CamgrabHandler(c, e); });
  plat::CentreWindow(ui, c.Window);
  ui.SetColours(c.Window, kView, kBlack, kBlack);
  ClearView(c);
  ui.SetValue(c.Window, kPreview, 1);
  // "None" has to be the first item, because the combo's index goes straight to
  // ConnectCaptureDriver as its entry.
  ui.AddItem(c.Window, kDriver, "None");
  ui.SetRange(c.Window, kRate, 1, 50);
  // The rate and the Preview tick must be set before ConnectCaptureDriver below, which reads both
  // back to start the preview.
  ui.SetValue(c.Window, kRate, kFirstRate);
  std::vector<std::string> lines;
  if (common::ReadLines(common::StartPath(programFolder, kSetupFile), lines)) {
    ui.SetText(c.Window, kProgramId, lines.empty() ? "" : lines[0]);
  } else {
    Status(c, "cant load setup data...!");
  }
  // Other programs find the window by this title. It is composed only here, so an id typed later
  // takes effect after it is saved and the program starts again.
  ui.SetCaption(c.Window, ui.Text(c.Window, kProgramId) + kTitleEnd);
  int drivers = 0;
  // Stopping at the first empty description leaves no gaps, so combo entry k stays driver k - 1.
  for (; drivers < plat::kCaptureDrivers; ++drivers) {
    const std::string description = capture.DriverDescription(drivers);
    if (description.empty()) break;
    ui.AddItem(c.Window, kDriver, description);
  }
  // The combo shows the driver that is connected: driver 0, when there is one.
  ui.Select(c.Window, kDriver, drivers > 0 ? 1 : 0);
  ui.Show(c.Window, plat::ShowMode::Normal);
  ConnectCaptureDriver(c, 1);
}

void ConnectCaptureDriver(CamState& c, int entry) {
  c.capture->Disconnect();
  if (entry <= 0) {
    // With the old driver disconnected this stops the timer; the last frame is then painted over.
    ApplyPreview(c);
    ClearView(c);
    return;
  }
  std::string status;
  c.capture->Connect(entry - 1, status);
  if (!status.empty()) Status(c, status);
  // Must follow Connect, since it ends in ApplyPreview, which asks whether a driver is connected.
  SetFrameRate(c, -1);
  // Disabled first, so that the previous driver's buttons don't stay enabled when Caps fails.
  for (int button : {kSource, kFormat, kDisplay}) c.ui->Enable(c.Window, button, false);
  plat::CaptureCaps caps;
  if (!c.capture->Caps(caps)) return;
  c.ui->Enable(c.Window, kSource, caps.sourceDialog);
  c.ui->Enable(c.Window, kFormat, caps.formatDialog);
  c.ui->Enable(c.Window, kDisplay, caps.displayDialog);
}

void SetFrameRate(CamState& c, int rate) {
  // A pause with rate 0 leaves the slider alone, so -1 can bring the chosen rate back.
  if (rate == -1) rate = c.ui->Value(c.Window, kRate);
  char label[32];
  std::snprintf(label, sizeof label, "Framerate %2dHz  ", rate);
  c.ui->SetText(c.Window, kRateLabel, label);
  // Whole milliseconds, rounded down: 15 gives 66 and 50 gives 20. The test also avoids a division
  // by zero.
  c.PreviewMs = rate > 0 ? 1000 / rate : 0;
  ApplyPreview(c);
}

// The status tells what is on disk: "saved as" only when the file was
// written, "save failed" when there was no frame or no place for it.
void SaveFrame(CamState& c) {
  const std::string folder = common::StartPath(c.ProgramFolder, kImageFolder);
  // Without the "New image" tick every save goes to 00001.bmp. With it the first free number is
  // taken, gaps included: if 1 and 3 exist, 2 is next.
  int n = 1;
  if (c.ui->Value(c.Window, kNewImage) == 1)
    while (common::FileExists(folder + FrameName(n))) ++n;
  const std::string name = FrameName(n);
  plat::Image frame;
  // The chain stops at the first failure, so nothing is written without a frame.
  const bool saved = c.capture->Grab(frame) && plat::SaveBmp(folder + name, frame) && common::FileExists(folder + name);
  Status(c, (saved ? "saved as " : "save failed: ") + name);
}

std::intptr_t CamgrabHandler(CamState& c, const plat::Event& e) {
  switch (e.kind) {
    case plat::EventKind::Command: OnCommand(c, e); break;
    case plat::EventKind::Move:
      // The preview pauses while the window moves; kMoveTimer resumes it after the settling time.
      SetFrameRate(c, 0);
      c.ui->SetTimer(c.Window, kMoveTimer, kMoveSettleMs);
      break;
    case plat::EventKind::Timer:
      if (e.id == kMoveTimer) {
        // One tick is enough here, so the timer is stopped before the slider's rate is restored.
        c.ui->KillTimer(c.Window, kMoveTimer);
        SetFrameRate(c, -1);
      }
      if (e.id == kPreviewTimer) PreviewStep(c);
      break;
    case plat::EventKind::Private:
      // Only the start marker triggers a save; the characters of the message itself are ignored.
      if (e.msg == plat::kCharMessage && e.lParam == plat::kBurstStart) {
        Status(c, "incoming message...");
        SaveFrame(c);
      }
      break;
    case plat::EventKind::Close:
      // The id is read from the edit control, so it must be saved before CloseDialog destroys the
      // window.
      SaveSetup(c);
      CloseDialog(c);
      break;
    default: break;
  }
  return 0;
}

}  // namespace camgrab
