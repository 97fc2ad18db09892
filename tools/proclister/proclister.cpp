/*
 * Collects top-level windows from one of two sources and writes their captions to a list control
 * and a text file. X11TopWindows asks the X server and ChannelWindows looks for live sockets in a
 * folder; both return TopWindow records, which RefreshPrograms filters and writes out. The dialog
 * must have been made by MakeDialog before that, since its id is kept in the shared state. The X
 * helpers each wait for their reply and free it themselves.
 */
#include "tools/proclister/proclister.h"

#include <dirent.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include "common/common.h"

namespace proclister {

namespace {

// The 0 lets the server create an unknown name, so XCB_ATOM_NONE comes back only when the request
// itself fails.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(r);
  return atom;
}

// A property's bytes (at most 255 of them for texts), "" when absent.
std::string Property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name, xcb_atom_t type, uint32_t longs = 64) {
  // longs counts units of four bytes, so the 5 asked for the Motif hints means 20 bytes. If the
  // property has another type than the one asked for, the server sends no bytes and the result is
  // "".
  xcb_get_property_reply_t* r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, type, 0, longs), nullptr);
  std::string value;
  if (r && r->type != XCB_ATOM_NONE)
    value.assign(static_cast<const char*>(xcb_get_property_value(r)),
                 static_cast<size_t>(xcb_get_property_value_length(r)));
  std::free(r);
  return value;
}

// Asks for zero bytes, since the type in the reply is enough: it is XCB_ATOM_NONE when the
// property is absent.
bool HasProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name) {
  xcb_get_property_reply_t* r =
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr);
  const bool has = r && r->type != XCB_ATOM_NONE;
  std::free(r);
  return has;
}

// Looked up once per connection and handed down, which saves a round trip per window.
struct Atoms {
  xcb_atom_t netName, utf8, wmState, motif;
};

// Under a window manager the program's window sits inside a frame: the
// client is the window that carries WM_STATE.
xcb_window_t ClientOf(xcb_connection_t* c, const Atoms& a, xcb_window_t w, int depth = 0) {
  // The depth test ends the descent at the fourth level below the start. The window returned there
  // may lack WM_STATE, which is why the caller checks it again.
  if (HasProperty(c, w, a.wmState) || depth > 3) return w;
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
  xcb_window_t found = XCB_WINDOW_NONE;
  if (tree) {
    const xcb_window_t* kids = xcb_query_tree_children(tree);
    // Runs from the topmost child down and stops at the first client found.
    for (int i = xcb_query_tree_children_length(tree) - 1; i >= 0 && found == XCB_WINDOW_NONE; --i) {
      const xcb_window_t client = ClientOf(c, a, kids[i], depth + 1);
      if (HasProperty(c, client, a.wmState)) found = client;
    }
  }
  std::free(tree);
  // Without any WM_STATE below, as when no window manager runs, the window stands for itself.
  return found == XCB_WINDOW_NONE ? w : found;
}

// _MOTIF_WM_HINTS: flags, functions, decorations, ...; bit 1 of the flags
// says the decorations field counts, and 0 there asks for none.
bool AsksForNoDecorations(const std::string& hints) {
  // Three fields of four bytes are needed. Flags 2 with decorations 0 gives true; flags 0, or
  // decorations 1, gives false.
  if (hints.size() < 12) return false;
  uint32_t field[3];
  std::memcpy(field, hints.data(), sizeof field);
  return (field[0] & 2u) && field[2] == 0;
}

// "4869" gives "Hi". The folder entry "." fails on its odd length and ".." because strtol converts
// nothing, so both give "".
std::string FromHex(const std::string& name) {
  std::string out;
  if (name.size() % 2) return "";
  for (size_t i = 0; i < name.size(); i += 2) {
    const std::string pair = name.substr(i, 2);
    char* end = nullptr;
    const long v = std::strtol(pair.c_str(), &end, 16);
    if (end != pair.c_str() + 2) return "";
    out += static_cast<char>(v);
  }
  return out;
}

// A socket file can outlast its process, so only a successful connect shows that someone is there.
bool Listening(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The path needs room for its closing zero too.
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool alive = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return alive;
}

}  // namespace

bool X11TopWindows(std::vector<TopWindow>& out) {
  // Emptied first, so a false return leaves no old entries.
  out.clear();
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return false;
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    // xcb_connect returns an object even on failure, and that must be released as well.
    xcb_disconnect(c);
    return false;
  }
  const Atoms a{Atom(c, "_NET_WM_NAME"), Atom(c, "UTF8_STRING"), Atom(c, "WM_STATE"), Atom(c, "_MOTIF_WM_HINTS")};
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
  if (tree) {
    const xcb_window_t* kids = xcb_query_tree_children(tree);
    // The tree lists the bottom first.
    for (int i = xcb_query_tree_children_length(tree) - 1; i >= 0; --i) {
      xcb_get_window_attributes_reply_t* attr =
          xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, kids[i]), nullptr);
      if (!attr) continue;
      TopWindow top;
      // Visibility and override-redirect come from the outer window, which may be a frame; class,
      // caption and hints come from the client inside it.
      top.visible = attr->map_state != XCB_MAP_STATE_UNMAPPED;
      top.titleBar = !attr->override_redirect;
      std::free(attr);
      const xcb_window_t client = ClientOf(c, a, kids[i]);
      // A window without a class is a toolkit's hidden helper (its client
      // leader, its selection owner), named after the program or not at all:
      // no window of a program.
      if (!HasProperty(c, client, XCB_ATOM_WM_CLASS)) continue;
      top.caption = common::Utf8ToCp1252(Property(c, client, a.netName, a.utf8));
      // The fallback is type STRING, not UTF-8, so it skips the conversion.
      if (top.caption.empty()) top.caption = Property(c, client, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
      top.caption = common::Cut(top.caption, common::kTextMax);
      // The hints can only take the title bar away; an override-redirect window never regains it.
      if (AsksForNoDecorations(Property(c, client, a.motif, a.motif, 5))) top.titleBar = false;
      out.push_back(top);
    }
  }
  std::free(tree);
  xcb_disconnect(c);
  return true;
}

std::vector<TopWindow> ChannelWindows(const std::string& channelFolder) {
  std::vector<TopWindow> found;
  DIR* dir = ::opendir(channelFolder.c_str());
  if (!dir) return found;
  while (const dirent* entry = ::readdir(dir)) {
    // A socket file is named by its caption's bytes in hex.
    const std::string caption = FromHex(entry->d_name);
    if (caption.empty() || !Listening(channelFolder + "/" + entry->d_name)) continue;
    // The channel tells neither title bar nor visibility. Both are set to true so that
    // RefreshPrograms keeps the entry.
    found.push_back({caption, true, true});
  }
  ::closedir(dir);
  return found;
}

void MakeDialog(ProclisterState& p, plat::Ui& ui) {
  plat::WindowDesc d;
  d.caption = kCaption;
  d.x = 100;
  d.y = 100;
  d.width = 540;
  d.height = 540;
  d.visible = false;
  // The tab separates the two column headings, as it separates caption and 1 or 0 in each row.
  d.controls = {{plat::ControlKind::ListView, kList, "Window Caption\tVisible", 10, 40, 500, 450}};
  p.Dialog = ui.CreateWindow(d, [](plat::WindowId, const plat::Event&) { return std::intptr_t{0}; });
}

void RefreshPrograms(ProclisterState& p, plat::Ui& ui, const std::vector<TopWindow>& windows,
                     const std::string& programFolder) {
  // List and Listed are both emptied, so a second call replaces the entries and does not double
  // them.
  ui.ClearItems(p.Dialog, kList);
  p.Listed.clear();
  for (const TopWindow& w : windows) {
    if (w.caption.empty() || !w.titleBar || (p.VisibleOnly && !w.visible)) continue;
    // Inserting at row 0 pushes earlier rows down: windows A, B, C show as C, B, A, while Listed
    // keeps A, B, C for the file.
    ui.InsertItem(p.Dialog, kList, 0, w.caption + "\t" + common::NumText(w.visible ? 1 : 0));
    p.Listed.push_back(w.caption);
  }
  // Nobody is told when the list file can't be written.
  common::WriteLines(common::StartPath(programFolder, kListFile), p.Listed);
}

}  // namespace proclister
