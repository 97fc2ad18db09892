// camgrab: shows a camera's live picture and saves the current frame as a
// BMP file in the "image" folder, on "Save" or whenever another program sends
// the start marker of the window-message channel to its title, the program
// id + " - camgrabV002". The id is kept in a one-line setup file.
#pragma once

#include <string>

#include "platform/capture.h"
#include "platform/platform.h"

namespace camgrab {

inline constexpr const char* kTitleEnd = " - camgrabV002";
inline constexpr const char* kSetupFile = "camgrab_setup.txt";
inline constexpr const char* kImageFolder = "image\\";
inline constexpr int kWidth = 370;
inline constexpr int kHeight = 450;
inline constexpr int kMoveTimer = 1000;
inline constexpr int kPreviewTimer = 1001;
inline constexpr int kMoveSettleMs = 500;

// Control ids.
enum : int {
  kGroup = 1,
  kCancel = 2,
  kRateLabel = 7,
  kCopy = 140,
  kView = 141,  // the capture view
  kAdjust = 142,
  kSave = 143,
  kDriver = 144,
  kRate = 200,
  kPreview = 201,
  kNewImage = 202,
  kCompression = 499,
  kSource = 500,
  kFormat = 501,
  kDisplay = 502,
  kProgramId = 505,
  kProgramIdLabel = 506,
  kStatus = 599,
};

struct CamState {
  plat::WindowId Window = 0;
  std::string ProgramFolder;
  plat::Ui* ui = nullptr;
  plat::Capture* capture = nullptr;
  // The preview period in milliseconds; 0 while the preview is stopped.
  int PreviewMs = 0;
};

// Builds and shows the dialog, reads the setup file, lists the drivers and
// connects driver 0.
void OpenCamgrab(CamState& c, plat::Ui& ui, plat::Capture& capture, const std::string& programFolder);

// Combo entry 0 is "None" (disconnect only); entry k connects driver k - 1.
void ConnectCaptureDriver(CamState& c, int entry);
// -1 takes the trackbar's rate; 0 stops the preview.
void SetFrameRate(CamState& c, int rate);
// Saves the current frame as image/NNNNN.bmp and says how it went.
void SaveFrame(CamState& c);
// The name of frame n: "00003.bmp".
std::string FrameName(int n);

std::intptr_t CamgrabHandler(CamState& c, const plat::Event& e);

}  // namespace camgrab
