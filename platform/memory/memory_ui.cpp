// Windows and controls of the in-memory toolkit.
#include <algorithm>

#include "common/common.h"
#include "platform/posix/image_files.h"
#include "platform/memory/memory.h"

namespace plat {

namespace {

// SetValue() clamps only these kinds; a control of another kind stores min and max but takes
// whatever value it is given.
bool HasRange(ControlKind k) {
  return k == ControlKind::ScrollV || k == ControlKind::ScrollH || k == ControlKind::Slider ||
         k == ControlKind::Progress;
}

// A combo box is left out because Select() copies its chosen item into text, so Text() can read it
// there.
bool IsList(ControlKind k) {
  return k == ControlKind::ListBox || k == ControlKind::ListView || k == ControlKind::TreeView;
}

MemoryControl MakeControl(const ControlDesc& desc) {
  MemoryControl c;
  c.desc = desc;
  c.text = desc.text;
  c.enabled = !(desc.style & kStyleDisabled);
  c.visible = !(desc.style & kStyleHidden);
  // Part 0 of a status bar mirrors the control's text, so both start from the same string;
  // SetText() and SetStatusText() then keep them in step.
  if (desc.kind == ControlKind::StatusBar) c.statusTexts = {desc.text};
  return c;
}

}  // namespace

// The clock is held by reference, so it must outlive this object.
MemoryUi::MemoryUi(ManualClock& clock) : imageLoader(LoadBmpFile), clock_(clock) {}

MemoryWindow* MemoryUi::Win(WindowId w) {
  auto it = windows_.find(w);
  return it == windows_.end() ? nullptr : it->second.get();
}

const MemoryWindow* MemoryUi::Window(WindowId w) const {
  auto it = windows_.find(w);
  return it == windows_.end() ? nullptr : it->second.get();
}

// The pointer goes into the window's controls vector. AddControl() may move that vector's storage,
// so look the control up again after adding one. If two controls share an id, the one created
// first is found.
MemoryControl* MemoryUi::Ctl(WindowId w, int id) {
  MemoryWindow* win = Win(w);
  if (!win) return nullptr;
  for (auto& c : win->controls)
    if (c.desc.id == id) return &c;
  return nullptr;
}

const MemoryControl* MemoryUi::Ctl(WindowId w, int id) const {
  // The lookup itself changes nothing, and the result becomes const again on return, so sharing
  // the non-const version is sound.
  return const_cast<MemoryUi*>(this)->Ctl(w, id);
}

const MemoryControl* MemoryUi::Control(WindowId w, int id) const { return Ctl(w, id); }

// The ids are a copy in ascending order, so a caller may destroy windows while going through them.
std::vector<WindowId> MemoryUi::Windows() const {
  std::vector<WindowId> ids;
  for (const auto& [id, win] : windows_) ids.push_back(id);
  return ids;
}

// ---- Windows ---------------------------------------------------------------

WindowId MemoryUi::CreateWindow(const WindowDesc& desc, Handler handler) {
  // Ids start at 1, which leaves 0 free for FindWindow() to mean no match.
  WindowId id = nextWindow_++;
  auto win = std::make_unique<MemoryWindow>();
  win->desc = desc;
  win->caption = desc.caption;
  // A negative starting position is pulled to the edge: x = -5, y = 20 becomes 0, 20. Only
  // creation does this; Place() stores negative positions as given, and desc keeps the original
  // numbers.
  win->place = {std::max(0, desc.x), std::max(0, desc.y), desc.width, desc.height};
  win->visible = desc.visible;
  win->handler = std::make_shared<Handler>(std::move(handler));
  for (const auto& c : desc.controls) win->controls.push_back(MakeControl(c));
  windows_[id] = std::move(win);
  return id;
}

// The handler hears of the destruction while the window and its controls can still be looked up;
// only then are the timers, queued events, tray icon and window removed. Children follow last, so
// a child's handler no longer finds its parent.
void MemoryUi::DestroyWindow(WindowId w) {
  MemoryWindow* win = Win(w);
  if (!win || win->destroying) return;
  // Set before the event goes out, so a handler that calls DestroyWindow() on its own window
  // returns at once instead of recursing. FindWindow() also skips the window from here on.
  win->destroying = true;
  Event e;
  e.kind = EventKind::Destroy;
  Deliver(w, e);
  // Cleaning up after the Destroy event also catches timers and queued events that the handler
  // added while it ran.
  for (auto it = timers_.begin(); it != timers_.end();)
    it = it->first.first == w ? timers_.erase(it) : std::next(it);
  std::erase_if(queue_, [w](const auto& q) { return q.first == w; });
  if (tray.owner == w) RemoveTrayIcon();
  // This frees the window, so win must not be used below.
  windows_.erase(w);
  // Child windows go with their parent.
  std::vector<WindowId> children;
  // The ids are gathered first because each DestroyWindow() call erases from windows_, which would
  // upset a loop over it. If one child's handler has already destroyed another, the later call
  // finds nothing and returns.
  for (const auto& [id, child] : windows_)
    if (child->desc.parent == w) children.push_back(id);
  for (WindowId child : children) DestroyWindow(child);
}

bool MemoryUi::WindowExists(WindowId w) const { return Window(w) != nullptr; }

void MemoryUi::SetCaption(WindowId w, const std::string& caption) {
  if (MemoryWindow* win = Win(w)) win->caption = caption;
}

std::string MemoryUi::Caption(WindowId w) const {
  const MemoryWindow* win = Window(w);
  return win ? win->caption : "";
}

void MemoryUi::Place(WindowId w, const WindowPlace& place) {
  MemoryWindow* win = Win(w);
  if (!win) return;
  // One zero dimension is enough to keep both old ones: a 300 by 200 window placed at 10, 20 with
  // size 0 by 50 moves there and stays 300 by 200.
  const bool moveOnly = place.width == 0 || place.height == 0;
  win->place = {place.x, place.y, moveOnly ? win->place.width : place.width,
                moveOnly ? win->place.height : place.height};
}

WindowPlace MemoryUi::Placement(WindowId w) const {
  const MemoryWindow* win = Window(w);
  return win ? win->place : WindowPlace{};
}

// Windows in memory have no frame: the client area is the whole window.
WindowPlace MemoryUi::ClientArea(WindowId w) const {
  const MemoryWindow* win = Window(w);
  return win ? WindowPlace{0, 0, win->place.width, win->place.height} : WindowPlace{};
}

// Only the flags change, not the stored place. Hide leaves minimised and maximised alone, and
// Minimise leaves maximised alone, so a window can be both until Normal or Restore clears the two.
void MemoryUi::Show(WindowId w, ShowMode mode) {
  MemoryWindow* win = Win(w);
  if (!win) return;
  switch (mode) {
    case ShowMode::Hide:
      win->visible = false;
      break;
    case ShowMode::Minimise:
      win->visible = true;
      win->minimised = true;
      break;
    case ShowMode::Maximise:
      win->visible = true;
      win->minimised = false;
      win->maximised = true;
      break;
    case ShowMode::Normal:
    case ShowMode::Restore:
      win->visible = true;
      win->minimised = false;
      win->maximised = false;
      break;
  }
}

// A minimised window still counts as visible.
bool MemoryUi::IsVisible(WindowId w) const {
  const MemoryWindow* win = Window(w);
  return win && win->visible;
}

bool MemoryUi::IsMinimised(WindowId w) const {
  const MemoryWindow* win = Window(w);
  return win && win->minimised;
}

// Windows here have no stacking order, so raising one only makes it visible; a minimised window
// stays minimised.
void MemoryUi::Raise(WindowId w) {
  if (MemoryWindow* win = Win(w)) win->visible = true;
}

void MemoryUi::SetWindowShape(WindowId w, const std::vector<ShapePart>& parts) {
  if (MemoryWindow* win = Win(w)) win->shape = parts;
}

WindowPlace MemoryUi::TextSize(const FontDesc& font, const std::string& text) const {
  // The division is on whole numbers: size 10 gives 7 pixels, so "abc" measures 21 by 20. Size 1
  // would give 0, which the lower bound lifts to 1.
  const int perCharacter = std::max(1, font.size * 3 / 4);
  return {0, 0, perCharacter * static_cast<int>(text.size()), 2 * font.size};
}

// Only the event is sent; this method itself leaves the window in place.
void MemoryUi::RequestClose(WindowId w) {
  Event e;
  e.kind = EventKind::Close;
  Deliver(w, e);
}

std::intptr_t MemoryUi::SendPrivate(WindowId w, unsigned msg, std::intptr_t wParam,
                                    std::intptr_t lParam) {
  return Deliver(w, PrivateEvent(msg, wParam, lParam));
}

// The caption must match exactly. Among equal captions the lowest id wins, as the map is ordered
// by id. An empty caption matches nothing, so untitled windows are not found by accident.
WindowId MemoryUi::FindWindow(const std::string& caption) const {
  if (caption.empty()) return 0;
  for (const auto& [id, win] : windows_)
    if (win->caption == caption && !win->destroying) return id;
  return 0;
}

// ---- Controls --------------------------------------------------------------

bool MemoryUi::ControlExists(WindowId w, int id) const { return Ctl(w, id) != nullptr; }

void MemoryUi::AddControl(WindowId w, const ControlDesc& desc) {
  MemoryWindow* win = Win(w);
  // An id already in use leaves the existing control untouched.
  if (!win || Ctl(w, desc.id)) return;
  win->controls.push_back(MakeControl(desc));
}

void MemoryUi::SetText(WindowId w, int id, const std::string& text) {
  MemoryControl* c = Ctl(w, id);
  if (!c) return;
  c->text = text;
  // SetStatusText() writes the text back for part 0 but does not call SetText(), so the two cannot
  // loop.
  if (c->desc.kind == ControlKind::StatusBar) SetStatusText(w, id, 0, text);
}

std::string MemoryUi::Text(WindowId w, int id) const {
  const MemoryControl* c = Ctl(w, id);
  if (!c) return "";
  // The index is used unchecked. It relies on selected being -1 or a valid position, which
  // Select(), InsertItem(), RemoveItem() and ClearItems() maintain.
  if (IsList(c->desc.kind))
    return c->selected >= 0 ? c->items[static_cast<size_t>(c->selected)] : "";
  return c->text;
}

void MemoryUi::AppendText(WindowId w, int id, const std::string& text, Rgb colour) {
  MemoryControl* c = Ctl(w, id);
  if (!c) return;
  c->text += text;
  // Only the colour of the latest append is kept, not one for each piece of text.
  c->lastAppendColour = colour;
}

void MemoryUi::SetValue(WindowId w, int id, int value) {
  MemoryControl* c = Ctl(w, id);
  if (!c) return;
  // std::clamp needs its upper bound to be no lower than its lower one. With min 10 and max 5 the
  // inner max makes both bounds 10, so the value becomes 10.
  c->value = HasRange(c->desc.kind) ? std::clamp(value, c->min, std::max(c->min, c->max)) : value;
}

int MemoryUi::Value(WindowId w, int id) const {
  const MemoryControl* c = Ctl(w, id);
  return c ? c->value : 0;
}

void MemoryUi::SetRange(WindowId w, int id, int min, int max) {
  MemoryControl* c = Ctl(w, id);
  if (!c) return;
  c->min = min;
  c->max = max;
  // Setting the value again fits it to the new range: 80 becomes 50 when the range shrinks to 0 to
  // 50.
  SetValue(w, id, c->value);
}

void MemoryUi::AddItem(WindowId w, int id, const std::string& item) {
  MemoryControl* c = Ctl(w, id);
  if (!c) return;
  int at = static_cast<int>(c->items.size());
  if (c->desc.style & kStyleSorted) {
    std::string key = common::Lower(item);
    // The item goes before the first one that sorts after it, ignoring case: "Banana" added to
    // "apple", "Cherry" lands at 1. Equal items keep the order they were added in, and with no
    // greater item the position is the end. This relies on the items already being in order.
    auto pos = std::find_if(c->items.begin(), c->items.end(),
                            [&](const std::string& s) { return common::Lower(s) > key; });
    at = static_cast<int>(pos - c->items.begin());
  }
  InsertItem(w, id, at, item);
}

void MemoryUi::InsertItem(WindowId w, int id, int index, const std::string& item) {
  MemoryControl* c = Ctl(w, id);
  if (!c) return;
  int size = static_cast<int>(c->items.size());
  // An index out of range, such as -1, means append.
  if (index < 0 || index > size) index = size;
  c->items.insert(c->items.begin() + index, item);
  // Keeps the same item selected: with 2 selected, inserting at 2 makes it 3. No selection (-1) is
  // below any index and stays.
  if (c->selected >= index) ++c->selected;
}

void MemoryUi::RemoveItem(WindowId w, int id, int index) {
  MemoryControl* c = Ctl(w, id);
  if (!c || index < 0 || index >= static_cast<int>(c->items.size())) return;
  c->items.erase(c->items.begin() + index);
  // Removing the selected item clears the selection; removing an earlier one shifts it, so 3
  // becomes 2 when item 1 goes.
  if (c->selected == index) c->selected = -1;
  else if (c->selected > index) --c->selected;
}

// The control's text is not touched, so a combo box still shows its last choice.
void MemoryUi::ClearItems(WindowId w, int id) {
  MemoryControl* c = Ctl(w, id);
  if (!c) return;
  c->items.clear();
  c->selected = -1;
}

std::vector<std::string> MemoryUi::Items(WindowId w, int id) const {
  const MemoryControl* c = Ctl(w, id);
  return c ? c->items : std::vector<std::string>{};
}

int MemoryUi::Selected(WindowId w, int id) const {
  const MemoryControl* c = Ctl(w, id);
  return c ? c->selected : -1;
}

void MemoryUi::Select(WindowId w, int id, int index) {
  MemoryControl* c = Ctl(w, id);
  if (!c) return;
  // Any index out of range clears the selection, and for a combo box the text too. No event is
  // sent from here.
  if (index < 0 || index >= static_cast<int>(c->items.size())) index = -1;
  c->selected = index;
  if (c->desc.kind == ControlKind::ComboBox)
    c->text = index >= 0 ? c->items[static_cast<size_t>(index)] : "";
}

void MemoryUi::Enable(WindowId w, int id, bool on) {
  if (MemoryControl* c = Ctl(w, id)) c->enabled = on;
}

bool MemoryUi::IsEnabled(WindowId w, int id) const {
  const MemoryControl* c = Ctl(w, id);
  return c && c->enabled;
}

void MemoryUi::ShowControl(WindowId w, int id, bool on) {
  if (MemoryControl* c = Ctl(w, id)) c->visible = on;
}

bool MemoryUi::IsControlVisible(WindowId w, int id) const {
  const MemoryControl* c = Ctl(w, id);
  return c && c->visible;
}

void MemoryUi::SetColours(WindowId w, int id, Rgb text, Rgb background) {
  MemoryControl* c = Ctl(w, id);
  if (!c) return;
  c->textColour = text;
  c->background = background;
}

void MemoryUi::SetFont(WindowId w, int id, const FontDesc& font) {
  if (MemoryControl* c = Ctl(w, id)) c->font = font;
}

void MemoryUi::InsertColumn(WindowId w, int id, const std::string& title, int width) {
  MemoryControl* c = Ctl(w, id);
  if (!c || c->desc.kind != ControlKind::ListView) return;
  // Each new column goes to the front, so the last one inserted is the first column, and its width
  // replaces the one stored before.
  c->columns.insert(c->columns.begin(), title);
  c->firstColumnWidth = width;
}

void MemoryUi::SetToolTip(WindowId w, int id, const std::string& text) {
  if (MemoryControl* c = Ctl(w, id)) c->toolTip = text;
}

void MemoryUi::SetButtonPictures(WindowId w, int id, const Image& normal, const Image& over) {
  MemoryControl* c = Ctl(w, id);
  if (!c) return;
  // The normal picture shares its field with SetImage(), so whichever is called last decides it.
  c->image = normal;
  c->overImage = over;
}

void MemoryUi::Navigate(WindowId w, int id, const std::string& address) {
  MemoryControl* c = Ctl(w, id);
  if (c && c->desc.kind == ControlKind::HtmlView) c->navigations.push_back(address);
}

void MemoryUi::Focus(WindowId w, int id) {
  MemoryWindow* win = Win(w);
  // Id 0 means no control has the focus and needs no lookup; an unknown id leaves the focus where
  // it was.
  if (!win || (id != 0 && !Ctl(w, id))) return;
  win->focused = id;
}

int MemoryUi::FocusedControl(WindowId w) const {
  const MemoryWindow* win = Window(w);
  return win ? win->focused : 0;
}

void MemoryUi::PlaceControl(WindowId w, int id, int x, int y, int width, int height) {
  MemoryControl* c = Ctl(w, id);
  if (!c) return;
  c->desc.x = x;
  c->desc.y = y;
  c->desc.width = width;
  c->desc.height = height;
}

WindowPlace MemoryUi::ControlPlace(WindowId w, int id) const {
  const MemoryControl* c = Ctl(w, id);
  return c ? WindowPlace{c->desc.x, c->desc.y, c->desc.width, c->desc.height} : WindowPlace{};
}

void MemoryUi::SetStatusParts(WindowId w, int id, const std::vector<int>& rightEdges) {
  MemoryControl* c = Ctl(w, id);
  if (!c) return;
  c->statusEdges = rightEdges;
  // At least one part remains even with no edges, so part 0 exists. Texts of parts that remain are
  // kept; going from three parts to one drops the last two.
  c->statusTexts.resize(std::max<size_t>(1, rightEdges.size()));
}

void MemoryUi::SetStatusText(WindowId w, int id, int part, const std::string& text) {
  MemoryControl* c = Ctl(w, id);
  if (!c || part < 0) return;
  // The texts grow on demand: setting part 3 of a one-part bar makes four texts, with 1 and 2
  // empty. The edges stay as SetStatusParts() left them.
  if (static_cast<size_t>(part) >= c->statusTexts.size()) c->statusTexts.resize(part + 1);
  c->statusTexts[static_cast<size_t>(part)] = text;
  if (part == 0) c->text = text;
}

std::string MemoryUi::StatusText(WindowId w, int id, int part) const {
  const MemoryControl* c = Ctl(w, id);
  if (!c || part < 0 || static_cast<size_t>(part) >= c->statusTexts.size()) return "";
  return c->statusTexts[static_cast<size_t>(part)];
}

// ---- Pictures -------------------------------------------------------------

void MemoryUi::SetImage(WindowId w, int id, const Image& image) {
  if (MemoryControl* c = Ctl(w, id)) c->image = image;
}

Image MemoryUi::GetImage(WindowId w, int id) const {
  const MemoryControl* c = Ctl(w, id);
  return c ? c->image : Image{};
}

void MemoryUi::DrawText(WindowId w, int id, int x, int y, const std::string& text, Rgb colour,
                        const FontDesc& font, Rgb background) {
  // Each call adds a record, even at the same spot, and SetImage() does not clear the earlier
  // ones.
  if (MemoryControl* c = Ctl(w, id)) c->drawnTexts.push_back({x, y, text, colour, background, font});
}

bool MemoryUi::LoadImageFile(const std::string& path, Image& out) const {
  // With no loader set the load simply fails and out is left as it was.
  return imageLoader && imageLoader(path, out);
}

}  // namespace plat
