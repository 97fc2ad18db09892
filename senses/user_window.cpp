// The User Window: a window laid out by the Brain Database. Cell 933
// describes the window; every cell whose tags name an element ("uwbutton",
// "uwtextout", "uwtextin", "uwcheck", "uwlist", "uwimage", "uwface",
// "uwbrowser") becomes one, with the cell's number as the control's id, so
// that an event on the control activates that cell. Keys and clicks on the
// window activate cells 943, 944, 945 and 934.
#include <algorithm>
#include <string>
#include <string_view>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "common/common.h"
#include "log/log.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "senses/senses.h"
#include "toolbelt/toolbelt.h"

namespace {

constexpr std::int32_t kWindowCell = 933;
// The widest and highest the window is made: more than one screen shows, and
// its surface stays within 64 MB.
constexpr std::int32_t kLargestSide = 4096;
// The cell whose first two fields place the image window.
constexpr std::int32_t kImagePlaceCell = 948;
constexpr std::int32_t kKeyDownCell = 943, kKeyUpCell = 944, kRightClickCell = 945, kLeftClickCell = 934;
constexpr int kImageWidth = 310, kImageHeight = 230;
constexpr int kStatusBar = 1;
// The slots count from 1 to 9 and slot 0 stays unused, so UWBrowserCells and UWBrowsers need ten
// entries.
constexpr int kMaxBrowsers = 9;
// The notification codes the control rules read: a list view's own ones, a
// button's or check box's command, and Enter in a control that reports it.
constexpr int kCommand = 0, kListClick = -2, kListDoubleClick = -3, kListRightClick = -5, kListColumn = -108;
constexpr int kEnterCode = 2560;
// Red is the lowest byte of a colour number and green the next: 255 * 256 = 65280.
constexpr std::int32_t kGreen = 255 * 256;

// The word counts wherever it stands in the tags, also inside a longer one.
bool Tagged(const CellRecord& r, std::string_view word) { return common::Contains(r.WeightsMiscVar04.View(), word); }

// Only an empty field takes the fallback; any other text goes to ParseColour.
std::int32_t ColourOr(const CellText& field, std::int32_t fallback) {
  return field.Empty() ? fallback : ParseColour(field.Str());
}

// The control a cell's tags make: the first control word of the table.
enum class Element { None, Button, TextOut, TextIn, Check, List };

// The order must stay that of Builder::Build, where the first matching tag makes the control: a
// cell tagged as button and list has a button on the window, and its notifications have to be read
// as a button's.
Element ControlOf(const CellRecord& r) {
  if (Tagged(r, "uwbutton")) return Element::Button;
  if (Tagged(r, "uwtextout")) return Element::TextOut;
  if (Tagged(r, "uwtextin")) return Element::TextIn;
  if (Tagged(r, "uwcheck")) return Element::Check;
  if (Tagged(r, "uwlist")) return Element::List;
  return Element::None;
}

// A picture file of the start folder ("image\" pictures, field 9 files).
plat::Image LoadPicture(Mind& ai, const std::string& name) {
  plat::Image picture;
  // A file that can't be loaded gives an empty picture, so callers need no error path.
  if (!ai.os.ui.LoadImageFile(common::StartPath(ai.StartFolder, name), picture)) picture = {};
  return picture;
}

// The surface fills the client area in the window's background colour; what
// was drawn on it stays where it was.
void FitSurface(Mind& ai) {
  Senses& se = ai.senses;
  plat::Ui& ui = ai.os.ui;
  // Nothing is done until the window and its surface are there, as a size event may come earlier.
  if (!ControlReady(ai, se.UserWin, kUserWinSurface)) return;
  const plat::WindowPlace client = ui.ClientArea(se.UserWin);
  const plat::Image old = ui.GetImage(se.UserWin, kUserWinSurface);
  // An unchanged size ends here, so the surface isn't copied for nothing.
  if (old.width == client.width && old.height == client.height) return;
  plat::Image canvas;
  canvas.Resize(client.width, client.height, ColourRgb(se.UWBackColour));
  // Only the part both sizes share is copied. From 800 x 600 to 1000 x 500, the left 800 columns
  // of the upper 500 rows stay, the 200 new columns show the background, and the lowest 100 rows
  // are lost.
  for (int y = 0; y < std::min(old.height, client.height); ++y)
    for (int x = 0; x < std::min(old.width, client.width); ++x) canvas.Set(x, y, old.At(x, y));
  ui.PlaceControl(se.UserWin, kUserWinSurface, 0, 0, client.width, client.height);
  ui.SetImage(se.UserWin, kUserWinSurface, canvas);
}

// One element of cell n (in the record buffer) for the tag word at hand.
struct Builder {
  // One Builder serves all cells of a window: n, the place and the size are set anew for each
  // cell, while the browser count runs on.
  Mind& ai;
  plat::WindowId w;
  std::int32_t n;
  int x, y, width, height;
  int browsers = 0;

  // This is the shared record buffer and not a copy: reading another cell before Build is done
  // would swap the fields under the remaining steps.
  CellRecord& r() { return ai.bd.NNExpandedFields; }

  // The control of the cell, made when it has none yet; the settings that
  // follow go to the one there is.
  void Control(plat::ControlKind kind, const std::string& text, unsigned style = plat::kStyleNone) {
    plat::Ui& ui = ai.os.ui;
    // A cell has one control id, so a second control tag on it adds no second control, nor does it
    // change the kind, text or place of the first.
    if (!ui.ControlExists(w, n)) ui.AddControl(w, {kind, n, text, x, y, width, height, style});
    ui.SetToolTip(w, n, r().Translation12.Str());
  }

  void Button() {
    Control(plat::ControlKind::Button, r().Translation7.Str());
    // Pictures are set only when both names are there; a single one is ignored. The two colours
    // below follow the same rule.
    if (!r().Translation9.Empty() && !r().Translation11.Empty()) {
      ai.os.ui.SetButtonPictures(w, n, LoadPicture(ai, "image\\" + r().Translation9.Str()),
                                 LoadPicture(ai, "image\\" + r().Translation11.Str()));
    }
    if (!r().Translation8.Empty() && !r().Translation10.Empty()) {
      ai.os.ui.SetColours(w, n, ColourRgb(ParseColour(r().Translation8.Str())),
                          ColourRgb(ParseColour(r().Translation10.Str())));
    }
  }

  void TextBox() {
    const Senses& se = ai.senses;
    Control(plat::ControlKind::EditMulti, r().Translation8.Str(), plat::kStyleScrollBars | plat::kStyleBorder);
    ai.os.ui.SetColours(w, n, ColourRgb(se.UWTextColour), ColourRgb(se.UWBoxColour));
    // The font is changed only with a name and a size above 0. Half sizes round to the even
    // number: 10.5 becomes 10 and 11.5 becomes 12.
    const double points = common::TextToNumber(r().Translation7.View());
    if (!r().Translation10.Empty() && points > 0) {
      plat::FontDesc font;
      font.name = r().Translation10.Str();
      font.size = static_cast<int>(common::RoundHalfEven(points));
      font.bold = true;  // weight 600
      ai.os.ui.SetFont(w, n, font);
    }
  }

  void Check() {
    // Asked before Control, because afterwards the control is there in either case. Only a box
    // made just now takes its tick from the cell's input code, the same code that ControlRules
    // hands on for a ticked box.
    const bool made = ai.os.ui.ControlExists(w, n);
    Control(plat::ControlKind::CheckBox, r().Translation7.Str());
    if (!made) ai.os.ui.SetValue(w, n, r().InputCode == "110000000" ? 1 : 0);
  }

  void List() {
    if (!ai.os.ui.ControlExists(w, n)) UWListCreate(ai, n);
    ai.os.ui.SetToolTip(w, n, r().Translation12.Str());
  }

  // The picture is painted on the surface and is no control, so it has no id and sends no
  // notifications.
  void Picture() {
    plat::Image picture;
    if (!ai.os.ui.LoadImageFile(UWImagePath(ai, r().Translation9.Str()), picture)) picture = {};
    DrawPictureStretched(ai, w, kUserWinSurface, picture, x, y, width, height);
  }

  void Face() {
    // There is one face: with several tagged cells, the last one read keeps FaceCell.
    ai.senses.FaceCell = n;
    DrawAiFace(ai, "", r().Translation1, r().Translation2);
  }

  void Browser() {
    Senses& se = ai.senses;
    if (browsers >= kMaxBrowsers) return;
    // Copied out of the shared record buffer at once, so the navigation at the end doesn't depend
    // on what the buffer holds by then.
    const std::string home = r().Translation8.Str();
    plat::WindowDesc d;
    d.parent = w;
    d.x = x;
    d.y = y;
    d.width = width;
    d.height = height;
    d.style = plat::kStyleBorderless;
    d.controls.push_back({plat::ControlKind::HtmlView, kBrowserView, "", 0, 0, width, height, plat::kStyleBorder});
    // The browser's handler lives longer than this Builder, so it must hold the Mind itself and
    // not `this`.
    Mind& mind = ai;
    const plat::WindowId b =
        ai.os.ui.CreateWindow(d, [&mind](plat::WindowId win, const plat::Event& e) { return UWBrowserHandler(mind, win, e); });
    // Counted before storing, so the first browser gets slot 1. One that fails keeps its slot and
    // cell number but has window 0.
    ++browsers;
    se.UWBrowserCells[static_cast<size_t>(browsers)] = n;
    se.UWBrowsers[static_cast<size_t>(browsers)] = b;
    if (b == 0 || !ai.os.ui.ControlExists(b, kBrowserView)) {
      ShowMessage(ai, "Unable to create embedded browser", "error");
      if (b != 0) ai.os.ui.DestroyWindow(b);
      se.UWBrowsers[static_cast<size_t>(browsers)] = 0;
      return;
    }
    UWBrowserNavigate(ai, browsers, home);
  }

  void Build() {
    // Separate tests and no else: a cell may be a button, a picture and a browser at once, all at
    // the same place and size.
    if (Tagged(r(), "uwbutton")) Button();
    if (Tagged(r(), "uwtextout")) TextBox();
    if (Tagged(r(), "uwtextin")) TextBox();
    if (Tagged(r(), "uwcheck")) Check();
    if (Tagged(r(), "uwlist")) List();
    if (Tagged(r(), "uwimage")) Picture();
    if (Tagged(r(), "uwface")) Face();
    if (Tagged(r(), "uwbrowser")) Browser();
  }
};

void OpenImageWindow(Mind& ai) {
  Senses& se = ai.senses;
  // Taken as a copy, as the record buffer is shared with every other cell read.
  const CellRecord place = [&ai] {
    ReadCellOrEmpty(ai, kImagePlaceCell);
    return ai.bd.NNExpandedFields;
  }();
  plat::WindowDesc d;
  d.caption = ai.shell.AiName + " - Image";
  d.parent = se.UserWin;
  d.x = place.Translation1;
  d.y = place.Translation2;
  d.width = kImageWidth;
  d.height = kImageHeight;
  d.style = plat::kStyleBorderless;
  d.visible = ai.shell.SmallDisplay == 0 && ai.shell.ImageWindowOn == 1;
  d.controls.push_back({plat::ControlKind::Picture, kImageWinCanvas, "", 0, 0, kImageWidth, kImageHeight});
  se.ImageWin = ai.os.ui.CreateWindow(d, [&ai](plat::WindowId w, const plat::Event& e) { return ImageWinHandler(ai, w, e); });
}

// Timer 1 (the main cycle) stands still while the window's event runs.
struct MainCycleHeld {
  // The destructor starts the timer again on every way out of the handler, with a full interval.
  // If HoldMainTimer is 1 by then, for instance set by an activated cell, the timer stays off.
  explicit MainCycleHeld(Mind& ai) : ai(ai) { ai.os.ui.KillTimer(ai.shell.AiWin, aiwin::kMainTimer); }
  ~MainCycleHeld() {
    if (ai.shell.HoldMainTimer != 1) ai.os.ui.SetTimer(ai.shell.AiWin, aiwin::kMainTimer, ai.shell.MainTimerMs);
  }
  Mind& ai;
};

// A key into cell 943 or 944: its input code is the key's code.
void KeyCell(Mind& ai, std::int32_t cell, int key) {
  {
    // The hold covers reading, changing and writing as one step and ends before the activation. A
    // cell that can't be read is not written but is still activated.
    plat::Hold hold(ai.BDHold);
    if (ReadCell(ai, cell)) {
      ai.bd.NNExpandedFields.InputCode = ConvertToBinary09(key);
      WriteCell(ai, cell);
    }
  }
  NNActivateCell(ai, cell, "UWH_KeyDown");
}

void LeftClick(Mind& ai, int x, int y) {
  {
    plat::Hold hold(ai.BDHold);
    if (ReadCell(ai, kLeftClickCell)) {
      // The cell gets the place less a fixed offset: a click at 100, 50 is stored as 93, 46.
      ai.bd.NNExpandedFields.Translation1 = x - 7;
      ai.bd.NNExpandedFields.Translation2 = y - 4;
      WriteCell(ai, kLeftClickCell);
    }
  }
  NNActivateCell(ai, kLeftClickCell, "UWH_LeftClick");
}

// The rules of cell n's control for one notification.
void ControlRules(Mind& ai, std::int32_t n, int code) {
  // The rules work on a copy, because the activations below can read other cells into the record
  // buffer.
  const CellRecord cell = [&ai, n] {
    plat::Hold hold(ai.BDHold);
    ReadCellOrEmpty(ai, n);
    return ai.bd.NNExpandedFields;
  }();
  const plat::WindowId w = ai.senses.UserWin;
  Cells& c = ai.cells;
  if (Tagged(cell, "uwlist")) {
    // A single click only fills SwopVar; it takes a double click or a right click to activate the
    // cell, and the code tells the two apart.
    if (code == kListClick) c.SwopVar = UWListCommand(ai, n, 0);
    if (code == kListDoubleClick || code == kListRightClick) {
      c.NNUseThisCode = code == kListDoubleClick ? "110000000" : "000000001";
      ai.engine.ToPrint = UWListCommand(ai, n, 0);
      NNActivateCell(ai, n, "UWH_ListViewCLICK");
    }
    if (code == kListColumn) {
      c.NNUseThisCode = "111000000";
      NNActivateCell(ai, n, "UWH_ListViewCOL");
    }
  }
  if (Tagged(cell, "uwcheck")) {
    // The box has already changed when its click arrives, so this is the new state.
    c.NNUseThisCode = ai.os.ui.Value(w, n) != 0 ? "110000000" : "001100000";
    NNActivateCell(ai, n, "UWH_ListViewCheck");
  }
  if (Tagged(cell, "uwbutton")) {
    // The caption from before the activation is put back afterwards, so text the cell's program
    // wrote on the button doesn't stay. The control is looked up again first, since the activation
    // may have removed it.
    const std::string caption = cell.Translation7.Str();
    NNActivateCell(ai, n, "UWH_Button");
    if (ai.os.ui.ControlExists(w, n)) ai.os.ui.SetText(w, n, caption);
    ai.os.ui.Focus(w, 0);
  } else if (code == kEnterCode) {
    // Reached only for cells without a button tag. Enter in a list also comes here and merely
    // shows the status text.
    if (Tagged(cell, "uwtextin")) {
      NNActivateCell(ai, n, "UWH_TextIn");
    } else {
      StatusText(ai, "Control id:" + common::NumText(n) + ", notify code:" + common::NumText(kEnterCode));
    }
  }
}

// The code of a control's notification as the rules read it; false for the
// notifications the window does not take (typing, focus, scrolling).
bool RuleCode(Mind& ai, std::int32_t n, plat::Notify notify, int& code) {
  // The cell is read at each notification, so tags changed since the window was built count at
  // once. `code` means something only when the result is true.
  const CellRecord cell = [&ai, n] {
    plat::Hold hold(ai.BDHold);
    ReadCellOrEmpty(ai, n);
    return ai.bd.NNExpandedFields;
  }();
  switch (ControlOf(cell)) {
    case Element::List:
      switch (notify) {
        case plat::Notify::Clicked: code = kListClick; return true;
        case plat::Notify::DoubleClick: code = kListDoubleClick; return true;
        case plat::Notify::RightClick: code = kListRightClick; return true;
        case plat::Notify::ColumnClick: code = kListColumn; return true;
        case plat::Notify::Enter: code = kEnterCode; return true;
        default: return false;
      }
    case Element::Button:
    case Element::Check: code = kCommand; return notify == plat::Notify::Clicked;
    case Element::TextIn: code = kEnterCode; return notify == plat::Notify::Enter;
    default: return false;  // a text-out box reports no Enter
  }
}

std::intptr_t HandleEvent(Mind& ai, plat::WindowId w, const plat::Event& e) {
  Senses& se = ai.senses;
  plat::Ui& ui = ai.os.ui;
  switch (e.kind) {
    case plat::EventKind::KeyDown: {
      // A key held down repeats its event; only the first one activates cell 943, until a key-up
      // clears the flag. It is set before KeyCell, so repeats that come in during the activation
      // are dropped too.
      if (se.UWKeyHeld == 1) return 0;
      MainCycleHeld held(ai);
      se.UWKeyHeld = 1;
      KeyCell(ai, kKeyDownCell, e.id);
      ui.Focus(w, 0);
      return 0;
    }
    case plat::EventKind::KeyUp: {
      MainCycleHeld held(ai);
      se.UWKeyHeld = 0;
      KeyCell(ai, kKeyUpCell, e.id);
      // A follow-on cell that the key-up activation asked for is dropped here; the key-down case
      // leaves it standing.
      ai.cells.NextCellToActivate = 0;
      ui.Focus(w, 0);
      return 0;
    }
    case plat::EventKind::MouseUp: {
      MainCycleHeld held(ai);
      if (e.button == 2) {
        NNActivateCell(ai, kRightClickCell, "UWH_RightClick");
      } else if (e.button == 1) {
        LeftClick(ai, e.x, e.y);
      }
      ui.Focus(w, 0);
      return 0;
    }
    case plat::EventKind::Command: {
      if (e.id <= 0) return 0;
      // An id above the last cell belongs to no cell. Nothing is activated, but the main timer is
      // stopped and started anew.
      if (e.id > ai.bd.BDLastEntry) {
        MainCycleHeld held(ai);
        return 0;
      }
      int code = 0;
      // Asked before the timer is held: otherwise each typed character or change of focus would
      // restart the main cycle's interval and could keep it from running.
      if (!RuleCode(ai, e.id, e.code, code)) return 0;
      MainCycleHeld held(ai);
      ControlRules(ai, e.id, code);
      return 0;
    }
    case plat::EventKind::Size: FitSurface(ai); return 0;
    case plat::EventKind::Close:
      // Closing only hides the window; it keeps its id and its controls.
      ui.Show(w, plat::ShowMode::Hide);
      se.UserWinShown = 0;
      return 0;
    default: return 0;
  }
}

// Takes the id by reference and clears it, so closing the same window twice does no harm.
void CloseWindow(Mind& ai, plat::WindowId& w) {
  if (w != 0 && ai.os.ui.WindowExists(w)) ai.os.ui.DestroyWindow(w);
  w = 0;
}

}  // namespace

std::intptr_t UserWindowHandler(Mind& ai, plat::WindowId w, const plat::Event& e) {
  // While CreateWindow is still running, UserWin is 0, so events sent during creation are dropped
  // here as well.
  Senses& se = ai.senses;
  // The start window shares this handler: only the built User Window acts.
  if (w != se.UserWin || !ai.os.ui.ControlExists(w, kUserWinSurface)) return 0;
  // An activated cell may let further window events in, so handlers can nest. A rebuild asked for
  // meanwhile would destroy the window whose event is still being handled; it waits until the
  // outermost handler is done, as the depth goes 1, 2, 1, 0.
  ++se.UWHandlerDepth;
  const std::intptr_t result = HandleEvent(ai, w, e);
  --se.UWHandlerDepth;
  if (se.UWHandlerDepth == 0 && se.UWRebuildPending == 1) RebuildUserWindow(ai);
  return result;
}

void RebuildUserWindow(Mind& ai) {
  Senses& s = ai.senses;
  if (s.UWHandlerDepth > 0) {
    s.UWRebuildPending = 1;
    return;
  }
  // Cleared before the new window is opened, so one request leads to one rebuild.
  s.UWRebuildPending = 0;
  CloseWindow(ai, s.UserWin);
  CloseWindow(ai, s.ImageWin);
  for (int k = 1; k <= kMaxBrowsers; ++k) CloseWindow(ai, s.UWBrowsers[static_cast<size_t>(k)]);
  s.UserWinShown = 0;
  OpenUserWindow(ai);
  // The DX window is made anew only while its switch is on; otherwise it is left as it is.
  if (ai.shell.RQSlider[5] != 1) return;
  CloseWindow(ai, s.DXWin);
  OpenDXWindow(ai);
}

void OpenUserWindow(Mind& ai) {
  plat::Ui& ui = ai.os.ui;
  Senses& se = ai.senses;
  if (se.UserWin != 0 && ui.WindowExists(se.UserWin)) {
    if (ui.ControlExists(se.UserWin, kStatusBar)) ui.SetValue(se.UserWin, kStatusBar, 300);
    ui.DestroyWindow(se.UserWin);
  }
  // The old ids and cell numbers go before any cell is built, since the browser slots fill from 1
  // again.
  se.UserWin = 0;
  se.FaceCell = 0;
  se.UWBrowserCells = {};
  se.UWBrowsers = {};
  // A reference to the shared buffer: after each ReadCell below, r shows the cell read last.
  CellRecord& r = ai.bd.NNExpandedFields;

  ReadCellOrEmpty(ai, kWindowCell);
  plat::WindowDesc d;
  d.caption = r.Translation11.Str();
  // A negative place becomes 0. For the sides, 900 stays 900, 0 or less becomes 50, and 10000
  // becomes 4096.
  d.x = std::max(0, r.Translation1);
  d.y = std::max(0, r.Translation2);
  d.width = r.Translation3 > 0 ? std::min(r.Translation3, kLargestSide) : 50;
  d.height = r.Translation4 > 0 ? std::min(r.Translation4, kLargestSide) : 50;
  // A window cell without a caption asks for a borderless window that fills the screen once it is
  // shown.
  const bool maximised = d.caption.empty();
  if (maximised) d.style = plat::kStyleBorderless;
  // Made hidden, so the elements are all in place before LearnSwitch[5] decides below whether it
  // appears.
  d.visible = false;
  se.UWBackColour = ColourOr(r.Translation10, 0);
  se.UWTextColour = ColourOr(r.Translation8, 0);
  se.UWBoxColour = ColourOr(r.Translation7, kGreen);
  d.controls.push_back({plat::ControlKind::Picture, kUserWinSurface, "", 0, 0, d.width, d.height});
  d.controls.push_back({plat::ControlKind::StatusBar, kStatusBar, "Status...", 0, d.height - 20, d.width, 20});
  se.UserWin = ui.CreateWindow(d, [&ai](plat::WindowId w, const plat::Event& e) { return UserWindowHandler(ai, w, e); });
  se.UserWinShown = 1;
  const plat::WindowId w = se.UserWin;
  {
    plat::Image surface;
    surface.Resize(d.width, d.height, ColourRgb(se.UWBackColour));
    ui.SetImage(w, kUserWinSurface, surface);
  }
  // The client area can differ from the size asked for, so the surface is fitted to it before
  // pictures and the face are drawn.
  FitSurface(ai);
  ui.SetToolTip(w, 2, "Button number one");

  ReadCellOrEmpty(ai, 1);
  // Copied now, because the loop reads other cells into r.
  const std::int32_t last = r.Node01ToCell;
  Builder b{ai, w, 0, 0, 0, 0, 0};
  // Only the cells whose tags name a control are read whole: the store
  // knows them without reading every cell.
  const CellStore& file = ai.bd.BrainDatabaseFile;
  const CellPass pass(ai);
  const auto mayNameAControl = [&](std::int32_t n) {
    plat::Hold hold(ai.BDHold);
    // The stored facts count only when the size holds and the number lies within the records; in
    // any other case the answer is yes and the cell is read, so no element is missed.
    return !file.SizeHolds() || n > file.RecordCount() || file.Facts(n).userWindowTags;
  };
  // Starts at 2: cell 1 holds the number of the last cell, and control id 1 is the status bar.
  for (std::int32_t n = 2; n <= last; ++n) {
    if (!mayNameAControl(n) || !ReadCell(ai, n)) continue;
    if (!common::Contains(r.WeightsMiscVar04.View(), "uw")) continue;
    b.n = n;
    b.x = r.Translation1;
    b.y = r.Translation2;
    b.width = r.Translation3;
    // A height under 5 counts as not given and becomes 21; the width is taken as it stands.
    b.height = r.Translation4 < 5 ? 21 : r.Translation4;
    b.Build();
  }

  if (ai.shell.LearnSwitch[5] == 1) {
    ui.Show(w, maximised ? plat::ShowMode::Maximise : plat::ShowMode::Restore);
    se.UserWinShown = 1;
  } else {
    ui.Show(w, plat::ShowMode::Hide);
    se.UserWinShown = 0;
  }
  // Comes after the loop, as it reads cell 948 into the record buffer, and needs UserWin as its
  // parent.
  OpenImageWindow(ai);
}

std::string UWImagePath(Mind& ai, const std::string& name) {
  // Complete means a leading "/" or both a colon and a backslash: "C:\pics\a.bmp" is, while
  // "image\a.bmp" is not and becomes the start folder followed by "image/a.bmp". No separator is
  // put between the two.
  const bool complete = (!name.empty() && name.front() == '/') ||
                        (name.find(':') != std::string::npos && name.find('\\') != std::string::npos);
  if (complete) return common::StartPath("", name);
  return ai.StartFolder + common::ReplaceAll(name, "\\", "/");
}
