// Building a window's description: a dialog's frame, and its controls one
// call a control in the order they are made:
//
//   plat::WindowDesc desc = plat::DialogDesc("Ai - Settings", 795, 460);
//   plat::ControlBuilder b(desc.controls);
//   b.Group(78, "Show", 8, 4, 122, 206);
//   b.Check(26, "Brain Database", 13, 19, 100, 20);
//   b.Edit(246, "", 260, 425, 120);  // one row high
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace plat {

// A dialog: a fixed-size window of the given client size in the dialogs'
// font (MS Sans Serif, 8 points), made hidden so that its opener places it
// before it shows.
inline WindowDesc DialogDesc(const std::string& caption, int width, int height) {
  WindowDesc d;
  d.caption = caption;
  d.width = width;
  d.height = height;
  d.style = kStyleNoResize;
  d.font.name = "MS Sans Serif";
  d.font.size = 8;
  d.visible = false;
  return d;
}

// Puts the window's middle on the middle of window `over` (a dialog over the
// main window), so that it opens on the screen that holds `over`: the
// toolkit brings a window that would stand partly off the screens wholly
// onto the nearest one. Without `over`, in the middle of the work area.
inline void CentreWindowOver(Ui& ui, WindowId w, WindowId over) {
  if (over == 0 || !ui.WindowExists(over)) return CentreWindow(ui, w);
  const WindowPlace there = ui.Placement(over), place = ui.Placement(w);
  ui.Place(w, {there.x + (there.width - place.width) / 2, there.y + (there.height - place.height) / 2, 0, 0});
}

class ControlBuilder {
 public:
  // The height of a control whose call gives none: one row of a form.
  static constexpr int kRowHeight = 20;

  explicit ControlBuilder(std::vector<ControlDesc>& out) : out_(out) {}

  void Add(ControlKind kind, int id, const std::string& text, int x, int y, int w, int h = kRowHeight,
           unsigned style = kStyleNone) {
    out_.push_back(ControlDesc{kind, id, text, x, y, w, h, style});
  }

  void Group(int id, const std::string& text, int x, int y, int w, int h) {
    Add(ControlKind::GroupBox, id, text, x, y, w, h);
  }
  void Check(int id, const std::string& text, int x, int y, int w, int h = kRowHeight) {
    Add(ControlKind::CheckBox, id, text, x, y, w, h);
  }
  void Edit(int id, const std::string& text, int x, int y, int w, int h = kRowHeight) {
    Add(ControlKind::Edit, id, text, x, y, w, h);
  }
  // An edit box that hides what is typed.
  void Masked(int id, const std::string& text, int x, int y, int w, int h = kRowHeight) {
    Add(ControlKind::EditMasked, id, text, x, y, w, h);
  }
  void Combo(int id, const std::string& text, int x, int y, int w, int h = kRowHeight) {
    Add(ControlKind::ComboBox, id, text, x, y, w, h);
  }
  void Label(int id, const std::string& text, int x, int y, int w, int h = kRowHeight,
             unsigned style = kStyleNone) {
    Add(ControlKind::Label, id, text, x, y, w, h, style);
  }
  void Button(int id, const std::string& text, int x, int y, int w, int h = kRowHeight) {
    Add(ControlKind::Button, id, text, x, y, w, h);
  }
  void ScrollV(int id, int x, int y, int w, int h) { Add(ControlKind::ScrollV, id, "", x, y, w, h); }
  void ScrollH(int id, int x, int y, int w, int h) { Add(ControlKind::ScrollH, id, "", x, y, w, h); }

 private:
  std::vector<ControlDesc>& out_;
};

}  // namespace plat
