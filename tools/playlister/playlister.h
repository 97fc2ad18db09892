// playlister: edits the playlist that mindcore plays, one media file path a
// line ("data\TempPlayList.txt" in the program folder unless another list is
// chosen). The file equals the text box after every button and at the end.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace playlister {

inline constexpr const char* kDefaultPlaylist = "data\\TempPlayList.txt";
inline constexpr const char* kCaption = "Va Zuzerozu";
inline constexpr const char* kBoxTitle = "error...WriteToFile...";

// Control ids.
enum : int {
  kText = 1,
  kAddTrack = 2,
  kClearAll = 3,
  kSave = 4,
  kPlaylist = 5,
  kSaveAs = 6,
  kStatus = 7,
  kBackground = 8,  // the white client area with the black rectangle
};

// An open-file requester that takes several files at once: their full
// paths, none when cancelled.
using FilesRequester = std::function<std::vector<std::string>(
    const std::string& title, const std::string& folder, const std::string& filter)>;

struct PlaylisterState {
  plat::WindowId Window = 0;
  std::string ProgramFolder;
  std::string CurrentPath;
  FilesRequester AskFiles;
};

// The window with its controls, laid out, the playlist loaded.
void OpenPlaylister(PlaylisterState& p, plat::Ui& ui, const std::string& programFolder,
                    FilesRequester askFiles);

// Places the controls for a client area of w by h and redraws the background.
void LayOut(PlaylisterState& p, plat::Ui& ui, int w, int h);

// The current playlist into the text box; false (and said) when it can't be read.
bool LoadPlaylist(PlaylisterState& p, plat::Ui& ui);
// The text box into the current playlist, replacing it whole; false (the old
// file kept, and said) when it can't be written.
bool SavePlaylist(PlaylisterState& p, plat::Ui& ui);

// The buttons.
void AddTrack(PlaylisterState& p, plat::Ui& ui);
void ClearAll(PlaylisterState& p, plat::Ui& ui);
void ChoosePlaylist(PlaylisterState& p, plat::Ui& ui);
void SaveAs(PlaylisterState& p, plat::Ui& ui);

// The window's handler: buttons, resizing, closing (which ends the loop).
std::intptr_t PlaylisterHandler(PlaylisterState& p, plat::Ui& ui, const plat::Event& e);

// At the end: the list is saved and the window closed.
void ClosePlaylister(PlaylisterState& p, plat::Ui& ui);

}  // namespace playlister
