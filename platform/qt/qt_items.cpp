// Items of list boxes, combo boxes, list views and tree views.
//
// A list view row is one text with its columns split by tabs; a tree view
// item is one text whose leading tabs give its depth. Both keep the text as
// given so that Items() returns exactly what was added.
#include <QComboBox>
#include <QListWidget>
#include <QTreeWidget>

#include <algorithm>

#include "common/common.h"
#include "platform/qt/qt_ui.h"

namespace plat::qt {

namespace {

// Role on column 0 that holds a row's original bytes. It lies above Qt::UserRole, apart from the
// display text, so changing what a cell shows leaves the stored row alone.
constexpr int kRowText = Qt::UserRole + 1;

// Counts the leading tabs only: "\t\tx" gives 2, a text without tabs or an empty one gives 0, and
// a text of nothing but tabs gives its whole length.
int Depth(const std::string& item) {
  return int(std::find_if(item.begin(), item.end(), [](char c) { return c != '\t'; }) -
             item.begin());
}

// The returned item is in no tree yet, so the caller has to insert it. A row with more cells than
// the view has columns widens the view: "a\tb\tc" in a two-column view makes it three. Shorter
// rows never narrow it.
QTreeWidgetItem* RowItem(QTreeWidget* t, const std::string& row) {
  QStringList columns;
  for (const std::string& part : common::Split(row, '\t')) columns << ToQ(part);
  if (columns.size() > t->columnCount()) t->setColumnCount(int(columns.size()));
  auto* item = new QTreeWidgetItem(columns);
  // Stored as bytes with an explicit length, not as a QString, so that text which would not
  // survive a conversion to QString and back still comes out of RowText unchanged.
  item->setData(0, kRowText, QByteArray(row.data(), qsizetype(row.size())));
  return item;
}

std::string RowText(const QTreeWidgetItem* item) {
  QByteArray row = item->data(0, kRowText).toByteArray();
  return std::string(row.constData(), size_t(row.size()));
}

// The items of a tree in the order they are shown, parents first.
void Walk(QTreeWidgetItem* item, std::vector<QTreeWidgetItem*>& out) {
  // Parent before children gives the same order as the flat list RebuildTree reads, which is what
  // lets a position in this walk serve as an index into the control's tree texts.
  out.push_back(item);
  for (int i = 0; i < item->childCount(); ++i) Walk(item->child(i), out);
}

std::vector<QTreeWidgetItem*> TreeItems(QTreeWidget* t) {
  std::vector<QTreeWidgetItem*> out;
  for (int i = 0; i < t->topLevelItemCount(); ++i) Walk(t->topLevelItem(i), out);
  return out;
}

// Moves a selection index along with an insertion or removal at `at`.
int ShiftOnInsert(int selected, int at) { return selected >= at ? selected + 1 : selected; }
// Removing the selected row leaves nothing selected (-1). Otherwise rows behind the gap move up:
// with 4 selected, removing 2 gives 3, while removing 6 leaves 4. A selection of -1 stays -1.
int ShiftOnRemove(int selected, int at) {
  if (selected == at) return -1;
  return selected > at ? selected - 1 : selected;
}

}  // namespace

// Builds the widget's items anew from c.tree, the list that decides what the tree holds. Item
// pointers taken earlier dangle afterwards and the selection is gone, so a caller that wants to
// keep it must read it first and select again.
void QtUi::RebuildTree(QtControl& c) {
  auto* t = static_cast<QTreeWidget*>(c.widget.data());
  t->clear();
  std::vector<QTreeWidgetItem*> last;  // the latest item at each depth
  for (const std::string& text : c.tree) {
    // An item can sit at most one level below the item before it. After "a", the text "\t\t\tb"
    // has depth 3 but last holds one entry, so it becomes a child of "a"; a first item with tabs
    // lands at the top level.
    int depth = std::min<int>(Depth(text), int(last.size()));
    // All leading tabs are cut from the shown text, even when the depth above was lowered.
    auto* item = new QTreeWidgetItem(QStringList{ToQ(text.substr(size_t(Depth(text))))});
    item->setData(0, kRowText, QByteArray(text.data(), qsizetype(text.size())));
    if (depth == 0) t->addTopLevelItem(item);
    else last[size_t(depth - 1)]->addChild(item);
    // Forgets the branches this item closes. After "a" and "\tb", last is {a, b}; "c" cuts it to
    // {c}, so a following "\td" goes under "c" and not under "a".
    last.resize(size_t(depth));
    last.push_back(item);
  }
  t->expandAll();
}

// Gives the current item's place among all items, nested ones included, or -1 without a current
// item. It doesn't ask whether that item is highlighted; Selected checks that itself.
int QtUi::TreeIndex(const QtControl& c) const {
  auto* t = static_cast<QTreeWidget*>(c.widget.data());
  std::vector<QTreeWidgetItem*> items = TreeItems(t);
  auto it = std::find(items.begin(), items.end(), t->currentItem());
  return it == items.end() ? -1 : int(it - items.begin());
}

void QtUi::AddItem(WindowId w, int id, const std::string& item) {
  if (Queued(&QtUi::AddItem, w, id, item)) return;
  Call([&] {
    QtControl* c = Ctl(w, id);
    if (!c) return;
    std::vector<std::string> items = Items(w, id);
    int at = int(items.size());
    if (c->desc.style & kStyleSorted) {
      // Compares without regard to case and stops at the first greater item, so equal texts keep
      // their order of arrival: "BOB" added to {"Apple", "bob"} goes to index 2. This relies on
      // the items being in order already, which InsertItem with a chosen index doesn't enforce.
      std::string key = common::Lower(item);
      at = int(std::find_if(items.begin(), items.end(),
                            [&](const std::string& s) { return common::Lower(s) > key; }) -
               items.begin());
    }
    InsertItem(w, id, at, item);
  });
}

void QtUi::InsertItem(WindowId w, int id, int index, const std::string& item) {
  if (Queued(&QtUi::InsertItem, w, id, index, item)) return;
  Call([&] {
    QtControl* c = Ctl(w, id);
    if (!c) return;
    int size = int(Items(w, id).size());
    // Any index outside the list, such as -1, means the end.
    if (index < 0 || index > size) index = size;
    switch (c->desc.kind) {
      case ControlKind::ListBox:
        static_cast<QListWidget*>(c->widget.data())->insertItem(index, ToQ(item));
        break;
      case ControlKind::ComboBox: {
        auto* box = static_cast<QComboBox*>(c->widget.data());
        int selected = box->currentIndex();
        // Saved before the insertion, because choosing the first item and then undoing that choice
        // would wipe what the user typed into an editable box.
        QString text = box->currentText();
        box->insertItem(index, ToQ(item));
        // A first item does not choose itself.
        if (selected < 0 && box->currentIndex() >= 0) {
          box->setCurrentIndex(-1);
          if (box->isEditable()) box->setEditText(text);
        }
        break;
      }
      case ControlKind::ListView: {
        auto* t = static_cast<QTreeWidget*>(c->widget.data());
        t->insertTopLevelItem(index, RowItem(t, item));
        break;
      }
      case ControlKind::TreeView: {
        // Worked out before the rebuild discards the current item. With item 3 current, an
        // insertion at 2 makes it 4.
        int selected = ShiftOnInsert(TreeIndex(*c), index);
        c->tree.insert(c->tree.begin() + index, item);
        RebuildTree(*c);
        Select(w, id, selected);
        break;
      }
      default:
        break;
    }
  });
}

void QtUi::RemoveItem(WindowId w, int id, int index) {
  if (Queued(&QtUi::RemoveItem, w, id, index)) return;
  Call([&] {
    QtControl* c = Ctl(w, id);
    // Unlike InsertItem, a bad index is ignored here rather than moved to the end.
    if (!c || index < 0 || index >= int(Items(w, id).size())) return;
    int selected = ShiftOnRemove(Selected(w, id), index);
    switch (c->desc.kind) {
      case ControlKind::ListBox:
        // takeItem passes ownership to the caller, so the item must be deleted here;
        // takeTopLevelItem below works the same way.
        delete static_cast<QListWidget*>(c->widget.data())->takeItem(index);
        break;
      case ControlKind::ComboBox: static_cast<QComboBox*>(c->widget.data())->removeItem(index); break;
      case ControlKind::ListView:
        delete static_cast<QTreeWidget*>(c->widget.data())->takeTopLevelItem(index);
        break;
      case ControlKind::TreeView:
        // Only this one text goes; its children stay and find a new parent in the rebuild.
        // Removing index 1 from {"a", "\tb", "\t\tc"} puts "c" directly under "a".
        c->tree.erase(c->tree.begin() + index);
        RebuildTree(*c);
        break;
      default:
        return;
    }
    // The toolkit would move the selection on to a neighbour; keep it where
    // the program expects it.
    if (c->desc.kind == ControlKind::ComboBox) {
      auto* box = static_cast<QComboBox*>(c->widget.data());
      QString text = box->currentText();
      box->setCurrentIndex(selected);
      // Setting the index to -1 empties the edit field, so its text is written back.
      if (selected < 0 && box->isEditable()) box->setEditText(text);
      return;
    }
    Select(w, id, selected);
  });
}

void QtUi::ClearItems(WindowId w, int id) {
  if (Queued(&QtUi::ClearItems, w, id)) return;
  Call([&] {
    QtControl* c = Ctl(w, id);
    if (!c) return;
    switch (c->desc.kind) {
      case ControlKind::ListBox: static_cast<QListWidget*>(c->widget.data())->clear(); break;
      case ControlKind::ComboBox: {
        auto* box = static_cast<QComboBox*>(c->widget.data());
        QString text = box->currentText();
        box->clear();
        if (box->isEditable()) box->setEditText(text);
        break;
      }
      case ControlKind::ListView: static_cast<QTreeWidget*>(c->widget.data())->clear(); break;
      case ControlKind::TreeView:
        // The texts must go along with the widget's items, or the next rebuild would bring them
        // back.
        c->tree.clear();
        RebuildTree(*c);
        break;
      default:
        break;
    }
  });
}

// Returns a copy, empty for an unknown control or a kind without items. Its size is the bound that
// the inserting, removing and selecting methods check an index against.
std::vector<std::string> QtUi::Items(WindowId w, int id) const {
  return Call([&] {
    std::vector<std::string> items;
    QtControl* c = Ctl(w, id);
    if (!c) return items;
    switch (c->desc.kind) {
      case ControlKind::ListBox: {
        auto* l = static_cast<QListWidget*>(c->widget.data());
        for (int i = 0; i < l->count(); ++i) items.push_back(FromQ(l->item(i)->text()));
        break;
      }
      case ControlKind::ComboBox: {
        auto* box = static_cast<QComboBox*>(c->widget.data());
        for (int i = 0; i < box->count(); ++i) items.push_back(FromQ(box->itemText(i)));
        break;
      }
      case ControlKind::ListView: {
        auto* t = static_cast<QTreeWidget*>(c->widget.data());
        // Takes the stored row, tabs included, instead of joining the visible cells.
        for (int i = 0; i < t->topLevelItemCount(); ++i) items.push_back(RowText(t->topLevelItem(i)));
        break;
      }
      case ControlKind::TreeView: items = c->tree; break;
      default: break;
    }
    return items;
  });
}

int QtUi::Selected(WindowId w, int id) const {
  return Call([&] {
    QtControl* c = Ctl(w, id);
    if (!c) return -1;
    switch (c->desc.kind) {
      case ControlKind::ListBox: {
        auto* l = static_cast<QListWidget*>(c->widget.data());
        // Qt keeps a current item apart from the selected ones, and a current item may be
        // unselected, so both are checked before a row is reported.
        return l->currentItem() && l->currentItem()->isSelected() ? l->currentRow() : -1;
      }
      case ControlKind::ComboBox: return static_cast<QComboBox*>(c->widget.data())->currentIndex();
      case ControlKind::ListView: {
        auto* t = static_cast<QTreeWidget*>(c->widget.data());
        QTreeWidgetItem* item = t->currentItem();
        return item && item->isSelected() ? t->indexOfTopLevelItem(item) : -1;
      }
      case ControlKind::TreeView: {
        auto* t = static_cast<QTreeWidget*>(c->widget.data());
        return t->currentItem() && t->currentItem()->isSelected() ? TreeIndex(*c) : -1;
      }
      default: return -1;
    }
  });
}

void QtUi::Select(WindowId w, int id, int index) {
  if (Queued(&QtUi::Select, w, id, index)) return;
  Call([&] {
    QtControl* c = Ctl(w, id);
    if (!c) return;
    // Every index out of range becomes -1, which clears the selection in the branches below.
    if (index < 0 || index >= int(Items(w, id).size())) index = -1;
    switch (c->desc.kind) {
      case ControlKind::ListBox: {
        auto* l = static_cast<QListWidget*>(c->widget.data());
        if (index < 0) {
          l->clearSelection();
          l->setCurrentRow(-1);
        } else {
          l->setCurrentRow(index);
        }
        break;
      }
      case ControlKind::ComboBox: static_cast<QComboBox*>(c->widget.data())->setCurrentIndex(index); break;
      case ControlKind::ListView:
      case ControlKind::TreeView: {
        auto* t = static_cast<QTreeWidget*>(c->widget.data());
        QTreeWidgetItem* item = nullptr;
        // A tree index counts nested items too, so it is looked up in the walked list. In {"a",
        // "\tb", "c"}, index 2 is "c", although the tree has only two top-level items.
        if (index >= 0)
          item = c->desc.kind == ControlKind::ListView ? t->topLevelItem(index)
                                                       : TreeItems(t)[size_t(index)];
        if (!item) {
          // Both steps are needed: one removes the highlight, the other the current item that
          // TreeIndex would still find.
          t->clearSelection();
          t->setCurrentItem(nullptr);
        } else {
          t->setCurrentItem(item);
        }
        break;
      }
      default:
        break;
    }
  });
}

}  // namespace plat::qt
