/*
 * Edits a playlist, kept as a text file, in a window whose text box holds the working copy.
 * CurrentPath names the file that loading and saving use, so an action that changes files sets it
 * before it touches the new one. Once OpenPlaylister has built the window, events reach
 * PlaylisterHandler, which passes clicks to the matching action and size changes to LayOut.
 * ClosePlaylister belongs after the event loop and saves a last time.
 */
#include "tools/playlister/playlister.h"

#include <vector>

#include "common/common.h"
#include "platform/whole_file.h"

namespace playlister {

namespace {

constexpr plat::Rgb kWhite = plat::MakeRgb(255, 255, 255);
constexpr plat::Rgb kBlack = plat::MakeRgb(0, 0, 0);
constexpr plat::Rgb kRed = plat::MakeRgb(255, 0, 0);
constexpr plat::Rgb kGreen = plat::MakeRgb(0, 255, 0);

// The requesters' filters.
constexpr const char* kAnyFile = "All Files (*)";
// ";;" separates two filters, the first being the one for text files.
constexpr const char* kTextFile = "Text File (*.txt);;All Files (*)";

// Every line end becomes CR LF.
std::string CrLf(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      out += "\r\n";
      // A CR LF pair is one line end: without this skip "a\r\nb" would become "a\r\n\r\nb". A lone
      // CR or LF also becomes a pair.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      continue;
    }
    out += c;
  }
  return out;
}

// Where the requesters open: the folder of the current list.
std::string CurrentFolder(const PlaylisterState& p) {
  // The slash is kept: "/x/list.txt" gives "/x/". A path without one falls back to the program
  // folder.
  const size_t slash = p.CurrentPath.rfind('/');
  return slash == std::string::npos ? p.ProgramFolder : p.CurrentPath.substr(0, slash + 1);
}

void ShowPath(const PlaylisterState& p, plat::Ui& ui) { ui.SetText(p.Window, kStatus, p.CurrentPath); }

void DrawBackground(const PlaylisterState& p, plat::Ui& ui, int w, int h) {
  plat::Image image;
  image.Resize(w, h, kWhite);
  // The lowest 22 rows stay white. At 784 by 327 the red area is 784 by 305, and the black one
  // inside it, 782 by 303, leaves a red frame one pixel wide.
  const int high = h - 22;
  if (w > 0 && high > 0) {
    image.FillRect(0, 0, w, high, kRed);
    image.FillRect(1, 1, w - 2, high - 2, kBlack);
  }
  ui.SetImage(p.Window, kBackground, image);
}

}  // namespace

void OpenPlaylister(PlaylisterState& p, plat::Ui& ui, const std::string& programFolder,
                    FilesRequester askFiles) {
  // The state is filled before the window exists, because the handler given to CreateWindow works
  // on it.
  p.ProgramFolder = programFolder;
  p.AskFiles = std::move(askFiles);
  p.CurrentPath = common::StartPath(programFolder, kDefaultPlaylist);
  plat::WindowDesc d;
  d.caption = kCaption;
  d.x = 0;
  d.y = 0;
  d.width = 784;  // the client area of an 800 by 365 window
  d.height = 327;
  d.controls = {
      // First, so that it lies under the others.
      {plat::ControlKind::Picture, kBackground, "", 0, 0, 784, 327},
      {plat::ControlKind::RichEdit, kText, "", 20, 20, 750, 250, plat::kStyleBorder | plat::kStyleScrollBars | plat::kStyleNoWrap},
      {plat::ControlKind::Button, kAddTrack, "Add Track", 330, 280, 70, 20},
      {plat::ControlKind::Button, kClearAll, "Clear All", 250, 280, 70, 20},
      {plat::ControlKind::Button, kSave, "Save", 90, 280, 70, 20},
      {plat::ControlKind::Button, kPlaylist, "Playlist", 170, 280, 70, 20},
      {plat::ControlKind::Button, kSaveAs, "Save As", 10, 280, 70, 20},
      {plat::ControlKind::StatusBar, kStatus, "Status...", 0, 0, 0, 0},
  };
  // The handler keeps references to p and ui, so both must outlive the window. p.Window is set
  // only when CreateWindow returns.
  p.Window = ui.CreateWindow(d, [&p, &ui](plat::WindowId, const plat::Event& e) {
    return PlaylisterHandler(p, ui, e);
  });
  ui.SetColours(p.Window, kText, kGreen, kBlack);
  ui.SetColours(p.Window, kStatus, kBlack, kWhite);
  // Size events that came during creation were ignored, so the first layout is done here with the
  // real size.
  const plat::WindowPlace place = ui.Placement(p.Window);
  LayOut(p, ui, place.width, place.height);
  LoadPlaylist(p, ui);
}

void LayOut(PlaylisterState& p, plat::Ui& ui, int w, int h) {
  ui.PlaceControl(p.Window, kBackground, 0, 0, w, h);
  DrawBackground(p, ui, w, h);
  // At 784 by 327 the text box is 747 by 242 and ends at row 262, ten rows above the buttons at
  // 272.
  ui.PlaceControl(p.Window, kText, 20, 20, w - 37, h - 85);
  const int y = h - 55;
  ui.PlaceControl(p.Window, kSaveAs, 20, y, 70, 20);
  ui.PlaceControl(p.Window, kSave, 100, y, 70, 20);
  ui.PlaceControl(p.Window, kPlaylist, 180, y, 70, 20);
  ui.PlaceControl(p.Window, kClearAll, 260, y, 70, 20);
  ui.PlaceControl(p.Window, kAddTrack, 340, y, 70, 20);
}

// When the file cannot be read, the text box and the status bar keep what they show.
bool LoadPlaylist(PlaylisterState& p, plat::Ui& ui) {
  std::string text;
  if (!common::ReadFileBytes(p.CurrentPath, text)) {
    ui.MessageBox("Unable to read the playlist file " + p.CurrentPath, kBoxTitle, plat::Buttons::Ok);
    return false;
  }
  ui.SetText(p.Window, kText, text);
  ShowPath(p, ui);
  return true;
}

bool SavePlaylist(PlaylisterState& p, plat::Ui& ui) {
  if (plat::ReplaceFile(p.CurrentPath, CrLf(ui.Text(p.Window, kText)))) return true;
  ui.MessageBox("Unable to create file", kBoxTitle, plat::Buttons::Ok);
  return false;
}

void AddTrack(PlaylisterState& p, plat::Ui& ui) {
  // Edits are saved before the requester opens, so they are in the file even if it is cancelled.
  SavePlaylist(p, ui);
  const std::vector<std::string> chosen = p.AskFiles("Add File", CurrentFolder(p), kAnyFile);
  if (chosen.empty()) return;
  // The old list and the new paths reach the file in one save.
  std::string text = CrLf(ui.Text(p.Window, kText));
  // A last line without an end gets one, or the first new path would be joined to it: "a" and
  // "/m/b" become "a\r\n/m/b\r\n".
  if (!text.empty() && text.back() != '\n') text += "\r\n";
  for (const std::string& path : chosen) text += path + "\r\n";
  ui.SetText(p.Window, kText, text);
  // The box is read back only after a good save; after a failed one the old file would replace the
  // new text.
  if (SavePlaylist(p, ui)) LoadPlaylist(p, ui);
}

void ClearAll(PlaylisterState& p, plat::Ui& ui) {
  ui.SetText(p.Window, kText, "");
  // The file is emptied at once, without waiting for Save.
  SavePlaylist(p, ui);
}

void ChoosePlaylist(PlaylisterState& p, plat::Ui& ui) {
  const std::string chosen = ui.OpenFileRequester("Add File", CurrentFolder(p), kAnyFile);
  if (chosen.empty()) return;
  // The list shown stays in its own file.
  SavePlaylist(p, ui);
  p.CurrentPath = chosen;
  LoadPlaylist(p, ui);
  ShowPath(p, ui);
}

void SaveAs(PlaylisterState& p, plat::Ui& ui) {
  std::string chosen = ui.SaveFileRequester("Save File", CurrentFolder(p), kTextFile);
  if (chosen.empty()) return;
  // A name without an extension gets ".txt".
  const size_t slash = chosen.rfind('/');
  // The search starts at the last slash, so a dot in a folder name does not count:
  // "/my.lists/rock" becomes "/my.lists/rock.txt", while "/x/rock.m3u" stays.
  if (chosen.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos) chosen += ".txt";
  // SavePlaylist writes to CurrentPath, so the new name must be set first.
  p.CurrentPath = chosen;
  SavePlaylist(p, ui);
  ShowPath(p, ui);
}

std::intptr_t PlaylisterHandler(PlaylisterState& p, plat::Ui& ui, const plat::Event& e) {
  switch (e.kind) {
    case plat::EventKind::Command:
      if (e.code != plat::Notify::Clicked) return 0;
      switch (e.id) {
        case kAddTrack: AddTrack(p, ui); break;
        case kClearAll: ClearAll(p, ui); break;
        case kSave: SavePlaylist(p, ui); break;
        case kPlaylist: ChoosePlaylist(p, ui); break;
        case kSaveAs: SaveAs(p, ui); break;
        default: break;
      }
      return 0;
    case plat::EventKind::Size:
      if (p.Window == 0) return 0;  // while the window is being made
      LayOut(p, ui, e.x, e.y);
      ShowPath(p, ui);
      return 0;
    case plat::EventKind::Close:
      // This only ends the event loop. The window has to stay, since ClosePlaylister still reads
      // the text from it.
      ui.Quit();
      return 0;
    default:
      return 0;
  }
}

void ClosePlaylister(PlaylisterState& p, plat::Ui& ui) {
  // The text lives in the window's control, so it must be saved before the window is destroyed.
  SavePlaylist(p, ui);
  ui.DestroyWindow(p.Window);
  p.Window = 0;
}

}  // namespace playlister
