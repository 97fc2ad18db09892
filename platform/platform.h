// The desktop as the programs use it: windows and controls made from
// descriptions, one handler per window, timers, the event loop, message
// boxes, file requesters, the clipboard, the tray, the clock, random numbers,
// program starts and the debug output.
//
// Two implementations stand behind this API: platform/memory (everything in
// memory, driven by tests) and platform/qt (real windows). No toolkit type
// appears here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/local_service.h"

namespace plat {

// ---- Window descriptions ---------------------------------------------------

enum class ControlKind {
  GroupBox,
  CheckBox,
  Edit,           // single line
  EditMasked,     // single line, characters hidden
  EditMulti,      // several lines
  RichEdit,       // several lines with colours
  Label,
  Button,
  PictureButton,  // a button showing a picture file (text = file name)
  ScrollV,
  ScrollH,
  Slider,         // style kStyleVertical for an upright one
  ListBox,
  ComboBox,
  ListView,
  TreeView,
  Progress,
  StatusBar,
  Picture,        // a drawing surface (canvas)
  HtmlView,       // a web page view: Navigate() shows a page, its status text
                  // (StatusText part 0) changes with Notify::StatusText
};

// Style flags of a control or window.
enum : unsigned {
  kStyleNone = 0,
  kStyleVertical = 1u << 0,    // slider or progress bar standing upright
  kStyleReadOnly = 1u << 1,    // edits
  kStyleBorder = 1u << 2,
  kStyleHidden = 1u << 3,      // created hidden
  kStyleDisabled = 1u << 4,
  kStyleInverted = 1u << 5,    // slider with its minimum at the top
  kStyleSorted = 1u << 6,      // list and combo boxes
  kStyleDropList = 1u << 7,    // combo box without an edit part
  kStyleNoWrap = 1u << 8,      // multi-line edits that scroll sideways
  kStyleScrollBars = 1u << 9,  // multi-line edits and list boxes
  kStyleEscape = 1u << 10,     // a button the Esc key presses, in the whole window (a dialog's cancel)
  // window styles
  kStyleBorderless = 1u << 16, // window without a title bar
  kStyleToolWindow = 1u << 17,
  kStyleTopMost = 1u << 18,
  kStyleNoResize = 1u << 19,
  kStyleRightClickEverywhere = 1u << 20,  // a right click on any control of the window is the window's own
};

struct ControlDesc {
  ControlKind kind = ControlKind::Label;
  int id = 0;
  std::string text;
  int x = 0, y = 0, width = 0, height = 0;
  unsigned style = kStyleNone;
};

struct FontDesc {
  std::string name = "DejaVu Sans";
  int size = 9;  // points
  bool bold = false;
  bool italic = false;
  // On the scale of 1 to 1000 (400 normal, 700 bold); 0 leaves it to `bold`.
  int weight = 0;
};

struct WindowDesc {
  std::string caption;
  int x = -1, y = -1;  // -1: the desktop places it
  int width = 400, height = 300;  // client size
  unsigned style = kStyleNone;
  FontDesc font;
  bool visible = true;
  std::vector<ControlDesc> controls;  // in creation order
  // A child window: it stands inside the parent's client area (x and y are
  // client coordinates there) and goes when the parent goes. 0: top level.
  int parent = 0;  // a WindowId
};

// ---- Events --------------------------------------------------------------

using WindowId = int;  // 0 is no window

enum class EventKind {
  Command,     // a control notification: id, code
  Timer,       // id = timer id
  MouseMove,   // x, y in client coordinates
  MouseDown,   // button 1 left, 2 right; x, y
  MouseUp,
  DoubleClick,
  Size,        // x, y = new client width and height
  Move,        // x, y = new place
  Close,       // the user asks to close; the handler decides
  Destroy,     // the window is going away
  Private,     // msg, wParam, lParam (the window-message channel among them)
  Tray,        // the tray icon: code = a Notify value
  Menu,        // a popup-menu item was chosen: id = item id
  KeyDown,     // id = the key code
  KeyUp,
};

// Notification codes of EventKind::Command.
enum class Notify {
  Clicked,      // button, check box, picture button
  Changed,      // the text of an edit changed
  Enter,        // Enter pressed in an edit
  SelChange,    // list, combo, list view or tree view selection
  DoubleClick,  // list item double-clicked
  Scroll,       // scroll bar or slider moved; value holds the position
  FocusLost,
  RightClick,   // tray icon, list view item
  LeftClick,    // tray icon
  FocusGained,
  ColumnClick,  // list view column header; value holds the column
  DropDown,     // a combo box's list is about to drop down
  StatusText,   // an HTML view's status text changed
};

// What the user did to a scroll bar (ScrollV, ScrollH): Notify::Scroll
// carries it in Event::scroll. A scroll bar's thumb does not move by itself:
// the arrows, the trough and the keys only report, and the handler moves the
// thumb (SetValue). Only a drag moves it while it lasts; when the thumb is let
// go it goes back unless the handler sets it. Sliders report None.
enum class ScrollCode {
  None,
  LineUp,        // the upper (or left) arrow
  LineDown,      // the lower (or right) arrow
  PageUp,        // a click in the trough above (left of) the thumb
  PageDown,
  ThumbTrack,    // the thumb is being dragged; value = where it is
  ThumbRelease,  // the thumb was let go; value = where it is
  Top,           // the Home key
  Bottom,        // the End key
};

struct Event {
  EventKind kind = EventKind::Command;
  int id = 0;
  Notify code = Notify::Clicked;
  int x = 0, y = 0;
  int button = 0;
  unsigned msg = 0;
  std::intptr_t wParam = 0, lParam = 0;
  int value = 0;  // Notify::Scroll: the new position (scroll bars: see ScrollCode)
  ScrollCode scroll = ScrollCode::None;
};

// One handler per window gets every event of the window; the result matters
// only for private messages.
using Handler = std::function<std::intptr_t(WindowId, const Event&)>;

// ---- Colours and pictures -----------------------------------------------

using Rgb = std::uint32_t;  // 0x00RRGGBB
inline constexpr Rgb MakeRgb(int r, int g, int b) {
  return (Rgb(r & 255) << 16) | (Rgb(g & 255) << 8) | Rgb(b & 255);
}
inline constexpr Rgb kDefaultColour = 0xFF000000u;  // "leave the toolkit's colour"

// An RGB picture; the drawing surface of a picture control.
struct Image {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;  // row by row, y * width + x
  void Resize(int w, int h, Rgb fill = 0);
  Rgb At(int x, int y) const;
  void Set(int x, int y, Rgb c);
  void FillRect(int x, int y, int w, int h, Rgb c);
  void Line(int x0, int y0, int x1, int y1, Rgb c);
  // A circle of radius r around (cx, cy): filled first (kDefaultColour: not
  // filled), then its one-pixel outline.
  void Circle(int cx, int cy, int r, Rgb outline, Rgb fill = kDefaultColour);
  // The rectangle's one-pixel outline, its inside filled unless kDefaultColour.
  void Rectangle(int x, int y, int w, int h, Rgb outline, Rgb fill = kDefaultColour);
  // Another picture scaled (nearest pixel) into the w x h rectangle at (x, y).
  void DrawScaled(const Image& source, int x, int y, int w, int h);
};

// A part of a window's shape: a rectangle, or the ellipse inside it.
struct ShapePart {
  bool ellipse = false;
  int x = 0, y = 0, width = 0, height = 0;
};

// Loads a picture file (BMP, JPG, GIF, ICO, PNG) through the toolkit.
// Returns false when the file can't be read.
using ImageLoader = std::function<bool(const std::string& path, Image& out)>;

// ---- Message boxes and requesters --------------------------------------

enum class Buttons { Ok, YesNo, OkCancel, YesNoCancel };
enum class Answer { Ok, Yes, No, Cancel };
enum class BoxIcon { None, Warning };

struct MenuItem {
  int id = 0;         // 0: a separator
  std::string text;
  bool checked = false;
  bool enabled = true;
};

// A rectangle in pixels. For a window (Place, Placement) it is the outer
// rectangle, frame and title bar included, on the desktop; for a control it
// lies in its window's client area.
struct WindowPlace {
  int x = 0, y = 0, width = 0, height = 0;
};

enum class ShowMode { Normal, Hide, Minimise, Maximise, Restore };

// ---- The window toolkit ----------------------------------------------------
// Changing a control from the program (text, value, selection, focus) sends
// no notification: only the user's own actions do, so a routine that writes
// into a box does not trigger that box's handler.

class Ui {
 public:
  virtual ~Ui() = default;

  // Windows. A window with a caption can also be reached by other programs
  // through the window-message channel under that caption.
  virtual WindowId CreateWindow(const WindowDesc& desc, Handler handler) = 0;
  virtual void DestroyWindow(WindowId w) = 0;
  virtual bool WindowExists(WindowId w) const = 0;
  virtual void SetCaption(WindowId w, const std::string& caption) = 0;
  virtual std::string Caption(WindowId w) const = 0;
  // The window's outer rectangle: what Placement reads, Place puts back in
  // the same place and size (a width or height of 0 keeps the window's
  // size: a move). A window made from a description stands with its outer
  // top left corner at the description's x and y.
  virtual void Place(WindowId w, const WindowPlace& place) = 0;
  virtual WindowPlace Placement(WindowId w) const = 0;
  // The size of the window's client area, where its controls stand (x and y 0).
  virtual WindowPlace ClientArea(WindowId w) const = 0;
  virtual void Show(WindowId w, ShowMode mode) = 0;
  virtual bool IsVisible(WindowId w) const = 0;
  virtual bool IsMinimised(WindowId w) const = 0;
  // Raises the window and gives it the keyboard focus.
  virtual void Raise(WindowId w) = 0;
  // Lets the user move the window with the mouse button that is down now, as
  // if its caption were held: for windows without a caption bar.
  virtual void DragWindow(WindowId w) = 0;
  // Asks the window to close: its handler gets EventKind::Close.
  virtual void RequestClose(WindowId w) = 0;
  // Sends a private message straight to the window's handler.
  virtual std::intptr_t SendPrivate(WindowId w, unsigned msg, std::intptr_t wParam,
                                    std::intptr_t lParam) = 0;
  // Windows of this program by exact caption (0 when none).
  virtual WindowId FindWindow(const std::string& caption) const = 0;
  // The desktop's work area (the screen less its task bars), in the
  // coordinates of Place().
  virtual WindowPlace WorkArea() const = 0;
  // The icon of every window of the program, in their title bars and the
  // task bar.
  virtual void SetWindowIcon(const Image& icon) = 0;
  // Shapes the window to the union of the parts (client coordinates): only
  // they are seen and take the mouse. No parts: the whole window again.
  virtual void SetWindowShape(WindowId w, const std::vector<ShapePart>& parts) = 0;
  // The width and height of a one-line text drawn in that font.
  virtual WindowPlace TextSize(const FontDesc& font, const std::string& text) const = 0;

  // Controls, reached by (window, id).
  virtual bool ControlExists(WindowId w, int id) const = 0;
  virtual void AddControl(WindowId w, const ControlDesc& desc) = 0;
  virtual void SetText(WindowId w, int id, const std::string& text) = 0;
  virtual std::string Text(WindowId w, int id) const = 0;
  // Appends to an edit or rich edit, in the given colour where it can.
  virtual void AppendText(WindowId w, int id, const std::string& text,
                          Rgb colour = kDefaultColour) = 0;
  // Check state (0/1), slider, scroll bar or progress position.
  virtual void SetValue(WindowId w, int id, int value) = 0;
  virtual int Value(WindowId w, int id) const = 0;
  virtual void SetRange(WindowId w, int id, int min, int max) = 0;
  // Items of list boxes, combo boxes, list views (columns split by '\t') and
  // tree views (depth given by leading '\t's).
  virtual void AddItem(WindowId w, int id, const std::string& item) = 0;
  virtual void InsertItem(WindowId w, int id, int index, const std::string& item) = 0;
  virtual void RemoveItem(WindowId w, int id, int index) = 0;
  virtual void ClearItems(WindowId w, int id) = 0;
  virtual std::vector<std::string> Items(WindowId w, int id) const = 0;
  // A list view gets a column at the front with that title; the first
  // column then has the width given (pixels).
  virtual void InsertColumn(WindowId w, int id, const std::string& title, int width) = 0;
  virtual int Selected(WindowId w, int id) const = 0;  // -1 when none
  virtual void Select(WindowId w, int id, int index) = 0;
  virtual void Enable(WindowId w, int id, bool on) = 0;
  virtual bool IsEnabled(WindowId w, int id) const = 0;
  virtual void ShowControl(WindowId w, int id, bool on) = 0;
  virtual bool IsControlVisible(WindowId w, int id) const = 0;
  virtual void SetColours(WindowId w, int id, Rgb text, Rgb background) = 0;
  virtual void SetFont(WindowId w, int id, const FontDesc& font) = 0;
  // The tip shown while the mouse rests on the control ("" for none).
  virtual void SetToolTip(WindowId w, int id, const std::string& text) = 0;
  // A button's pictures: the normal one and the one shown while the mouse is
  // over it, each filling the button.
  virtual void SetButtonPictures(WindowId w, int id, const Image& normal, const Image& over) = 0;
  // An HTML view goes to the address: an http or https page, a local file
  // (a path or "file://"), or its home page (an empty page) for "". Its
  // status text tells how it goes: a text holding "..." while it loads, then
  // "Done"; an address it can't open gives a text starting "Can't open".
  virtual void Navigate(WindowId w, int id, const std::string& address) = 0;
  virtual void Focus(WindowId w, int id) = 0;
  virtual int FocusedControl(WindowId w) const = 0;  // 0 when none
  virtual void PlaceControl(WindowId w, int id, int x, int y, int width, int height) = 0;
  virtual WindowPlace ControlPlace(WindowId w, int id) const = 0;
  // Status bar parts: right edges of each part, then a text for each.
  virtual void SetStatusParts(WindowId w, int id, const std::vector<int>& rightEdges) = 0;
  virtual void SetStatusText(WindowId w, int id, int part, const std::string& text) = 0;
  virtual std::string StatusText(WindowId w, int id, int part) const = 0;

  // Picture controls: the image shown; draw into a copy, then set it.
  virtual void SetImage(WindowId w, int id, const Image& image) = 0;
  virtual Image GetImage(WindowId w, int id) const = 0;
  // Text with its top left corner at (x, y). With a background colour the
  // text's cell (its width by the font's height) is filled first, so a new
  // text covers what an earlier one left there; kDefaultColour draws the
  // text alone over the picture.
  virtual void DrawText(WindowId w, int id, int x, int y, const std::string& text, Rgb colour,
                        const FontDesc& font, Rgb background = kDefaultColour) = 0;
  virtual bool LoadImageFile(const std::string& path, Image& out) const = 0;

  // Timers by id per window; arming an armed timer replaces its interval.
  virtual void SetTimer(WindowId w, int id, int milliseconds) = 0;
  virtual void KillTimer(WindowId w, int id) = 0;
  virtual bool TimerArmed(WindowId w, int id) const = 0;

  // The event loop. Run() returns after Quit(). PumpMessages() runs the
  // events already waiting and returns without waiting.
  virtual void Run() = 0;
  virtual void Quit() = 0;
  virtual void PumpMessages() = 0;
  // Waits up to maxMs for the next event (a post, a timer, the user) and
  // runs what has arrived; true when something came before the time was up.
  // For a routine that waits for an answer: loop until it is there.
  virtual bool WaitEvents(int maxMs) = 0;
  // Hands an event to the window's handler on the GUI thread, later. It
  // never waits (a worker may post while it holds a lock); an event for a
  // window that is gone by then is dropped. The in-memory toolkit takes only
  // this call and OnGuiThread from other threads.
  virtual void Post(WindowId w, const Event& e) = 0;
  // True on the thread that runs the windows (the GUI thread). Any thread may
  // ask. On the real toolkit the other threads' calls that return nothing
  // (and WindowExists, ControlExists) are queued without waiting; a call that
  // returns something else (a text, a box's answer) waits for the GUI thread
  // and is made holding no plat::Hold.
  virtual bool OnGuiThread() const = 0;

  // Message boxes and requesters. A box waits for its answer in an event
  // loop of its own; a box asked for while such a loop runs (from a timer or
  // a message it serves) is not opened inside it: one with only an OK is
  // shown once the loop is over, a question is answered at once with its
  // way out (No, or Cancel where there is one) and not shown.
  virtual Answer MessageBox(const std::string& text, const std::string& title, Buttons buttons,
                            BoxIcon icon = BoxIcon::None) = 0;
  // A box with only an OK that keeps no one waiting: the call returns at
  // once and the box is modal to nothing, the windows and timers go on.
  // `closed` runs on the GUI thread when the user has closed it. From another
  // thread the GUI thread shows the box a moment later.
  virtual void ShowNotice(const std::string& text, const std::string& title, std::function<void()> closed) = 0;
  // Returns the chosen file, or "" when cancelled. filter: "Text (*.txt)".
  virtual std::string OpenFileRequester(const std::string& title, const std::string& folder,
                                        const std::string& filter) = 0;
  virtual std::string SaveFileRequester(const std::string& title, const std::string& folder,
                                        const std::string& filter) = 0;
  virtual int PopupMenu(WindowId w, const std::vector<MenuItem>& items) = 0;  // 0: none

  // The clipboard.
  virtual void SetClipboard(const std::string& text) = 0;
  virtual std::string Clipboard() const = 0;
  // Puts a picture on the clipboard.
  virtual void SetClipboardImage(const Image& image) = 0;

  // The tray. HasTray() is false on a desktop without one; the calls then do
  // nothing and return false.
  virtual bool HasTray() const = 0;
  virtual bool ShowTrayIcon(WindowId owner, const std::string& iconFile, const std::string& tip) = 0;
  virtual void SetTrayTip(const std::string& tip) = 0;
  virtual void RemoveTrayIcon() = 0;

  // The internet connection state: true while the machine has a network link
  // beyond its own loopback.
  virtual bool InternetConnected() const = 0;

  // Saves the window's client area as a PNG file.
  virtual bool SaveWindowPng(WindowId w, const std::string& path) = 0;
};

// Places the window in the middle of the desktop's work area, inside it; a
// window larger than the work area is made as large as it.
void CentreWindow(Ui& ui, WindowId w);

// ---- Clock and random numbers ---------------------------------------------

struct DateTime {
  int year = 2000, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
  int weekday = 0;  // 0 Sunday .. 6 Saturday
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime Now() const = 0;
  // Milliseconds since some fixed start; never goes back.
  virtual std::int64_t Ticks() const = 0;
  virtual void Sleep(int milliseconds) = 0;
};

class Random {
 public:
  virtual ~Random() = default;
  virtual void Seed(std::uint32_t seed) = 0;
  // A number in [0, 1).
  virtual double Next() = 0;
  // A whole number in [low, high].
  int Between(int low, int high);
};

// ---- Programs and documents ------------------------------------------------

// Programs start without a shell: the file and each argument reach the
// program as they stand, so no text in them can become a command.
class Launcher {
 public:
  virtual ~Launcher() = default;
  // Starts a program or opens a document (an address, a file that is no
  // program) with its arguments, in the working folder `folder`; a program
  // named without a folder is looked for in `folder`, then on the PATH. The
  // program is not waited for. False when nothing could be started.
  virtual bool Start(const std::string& file, const std::vector<std::string>& arguments,
                     const std::string& folder) = 0;
  // The same with the arguments as one parameter text, split by
  // SplitParameters.
  bool StartWithParameters(const std::string& file, const std::string& parameters,
                           const std::string& folder) {
    return Start(file, SplitParameters(parameters), folder);
  }
  // Splits a parameter text into arguments: blanks and tabs separate them, a
  // double-quoted stretch keeps its blanks (the quotes go), and two double
  // quotes inside one stand for a double quote.
  static std::vector<std::string> SplitParameters(const std::string& parameters);
};

// ---- Debug output --------------------------------------------------------

class DebugOut {
 public:
  virtual ~DebugOut() = default;
  virtual void Write(const std::string& line) = 0;
};

// ---- The window-message channel -------------------------------------------
// Message CharMessage carries texts between programs: a start marker
// (wParam 1, lParam 256), then one message per character (lParam the code).

inline constexpr unsigned kCharMessage = 39321;
inline constexpr std::intptr_t kBurstStart = 256;
// The system's close request: sent through the channel it does not reach the
// handler as a private message; the handler gets EventKind::Close instead.
inline constexpr unsigned kCloseMessage = 16;

class Channel {
 public:
  virtual ~Channel() = default;
  // True when some window of some program of this user has that caption.
  virtual bool WindowExists(const std::string& caption) = 0;
  // Sends a burst of private messages to the window with that caption and
  // returns when its handler has taken them; false when no window has it.
  virtual bool SendMessages(const std::string& caption, unsigned msg,
                            const std::vector<std::pair<std::intptr_t, std::intptr_t>>& wl) = 0;
  // The burst of a text: start marker, then one message per byte.
  bool SendText(const std::string& caption, const std::string& text);
  // Why other programs can't reach this program's window with that caption
  // (the channel could not open for it); "" when they can.
  virtual std::string ListenProblem(const std::string& caption) {
    (void)caption;
    return "";
  }
  // Asks the window with that caption to close (its handler decides).
  bool CloseWindow(const std::string& caption) {
    return SendMessages(caption, kCloseMessage, {{0, 0}});
  }
};

// ---- All services of one program ------------------------------------------

class Board;         // platform/board.h
class DmxInterface;  // platform/dmx.h
class Media;         // platform/media.h
class Sound;         // platform/sound.h
class Sockets;       // platform/sockets.h
class Downloads;     // platform/downloads.h
class Speech;        // platform/speech.h
class MidiIn;        // platform/midi.h
class MidiOut;       // platform/midi.h

struct Platform {
  Ui& ui;
  Clock& clock;
  Random& random;
  Launcher& launcher;
  DebugOut& debug;
  Channel& channel;
  // The devices: always there, simulated where no hardware is.
  Board& board;
  DmxInterface& dmx;
  // The media player's command strings ("status mymp3 position").
  Media& media;
  // Beeps, wave files and PCM samples out.
  Sound& sound;
  // UDP, TCP and host look-up.
  Sockets& sockets;
  // URL downloads and FTP uploads.
  Downloads& downloads;
  // Texts spoken aloud.
  Speech& speech;
  // MIDI input device 0 (the ALSA sequencer; none on a machine without one).
  MidiIn& midiIn;
  // MIDI out for the program's own tunes ("no device" where none is).
  MidiOut& midiOut;
  // The calls that make the brain's files durable.
  FileSystem& files;
  // The dictionary service the learning reads its pages from.
  LocalService& dictionary;
};

}  // namespace plat
