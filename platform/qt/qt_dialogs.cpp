// Message boxes, file requesters, the popup menu, the clipboard, the tray and
// pictures of windows in the Qt toolkit.
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QFileDialog>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QSystemTrayIcon>

#include "common/common.h"
#include "common/regular_file.h"
#include "platform/hold.h"
#include "platform/posix/image_files.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/qt_widgets.h"

namespace plat::qt {

namespace {

std::string AskFile(QFileDialog::AcceptMode mode, const std::string& title,
                    const std::string& folder, const std::string& filter) {
  QFileDialog dialog(nullptr, ToQ(title), ToQ(folder), ToQ(filter));
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                      : QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return "";
  return FromQ(dialog.selectedFiles().first());
}

// A plain icon for a tray entry whose icon file can't be read.
QIcon FallbackIcon() {
  QPixmap pixmap(16, 16);
  pixmap.fill(QColor(0x30, 0x60, 0xC0));
  return QIcon(pixmap);
}

}  // namespace

Answer QtUi::MessageBox(const std::string& text, const std::string& title, Buttons buttons, BoxIcon icon) {
  // A box with nothing to answer does not keep its caller waiting when the
  // caller may not wait: a worker thread, or a caller holding a plat::Hold
  // (the box's own event loop would run handlers that want the hold another
  // thread waits in). The event loop shows it a moment later.
  if (buttons == Buttons::Ok && (!OnGuiThread() || HoldsHeld() > 0 || boxLoops_ > 0)) {
    PendBox(text, title, icon);
    return Answer::Ok;
  }
  return OnGui([&] {
    // A question asked while a box waits for its answer would open its loop
    // inside that one's: it gets its way out, unasked.
    if (boxLoops_ > 0) return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    Loud loud(silent_);
    ++boxLoops_;
    struct LoopEnd {
      int& loops;
      ~LoopEnd() { --loops; }
    } loopEnd{boxLoops_};
    QMessageBox box(icon == BoxIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon, ToQ(title), ToQ(text));
    // A box of a program with no window on the screen (a second start that
    // ends, a tool without a window) has nothing of its own to stand in
    // front of: a window manager that keeps a new program's windows from
    // taking the front would leave it behind the others, and the program
    // would look hung. It stands above them.
    if (!AnyWindowShown()) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    switch (buttons) {
      case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
      case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
      case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
      case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
      case QMessageBox::Yes: return Answer::Yes;
      case QMessageBox::No: return Answer::No;
      case QMessageBox::Cancel: return Answer::Cancel;
      default:
        if (buttons == Buttons::YesNoCancel) return Answer::Cancel;
        return buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
    }
  });
}

bool QtUi::AnyWindowShown() const {
  for (const auto& [id, win] : windows_)
    if (win->widget && win->widget->isWindow() && win->widget->isVisible()) return true;
  return false;
}

void QtUi::ShowNotice(const std::string& text, const std::string& title, std::function<void()> closed) {
  if (Queued(&QtUi::ShowNotice, text, title, closed)) return;
  OnGui([&] {
    auto* box = new QMessageBox(QMessageBox::NoIcon, ToQ(title), ToQ(text), QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    QObject::connect(box, &QDialog::finished, box, [closed] {
      if (closed) closed();
    });
    std::erase_if(notices_, [](const QPointer<QWidget>& n) { return n.isNull(); });
    notices_.emplace_back(box);
    box->show();
  });
}

void QtUi::PendBox(const std::string& text, const std::string& title, BoxIcon icon) {
  {
    std::lock_guard lock(pendingLock_);
    // The list stays short: a box that is there already, or one past the
    // list's room, is not kept.
    for (const PendingBox& box : pendingBoxes_)
      if (box.text == text && box.title == title) return;
    if (pendingBoxes_.size() >= kPendingBoxesKept) return;
    pendingBoxes_.push_back({text, title, icon});
  }
  // The GUI thread's timer tries it until no hold is held there.
  QueueTo(postBox_.get(), [this] { WatchPendingBoxes(); });
}

void QtUi::ShowPendingBoxes() {
  // Inside a message pump of a caller that holds a lock the boxes stay
  // where they are until a later tick: a box shown there would run handlers
  // that want the lock, and one put back on the event queue would come round
  // again in the same pump.
  if (HoldsHeld() > 0 || boxLoops_ > 0) return;
  boxTimer_->stop();
  std::vector<PendingBox> boxes;
  {
    std::lock_guard lock(pendingLock_);
    boxes.swap(pendingBoxes_);
  }
  for (const PendingBox& box : boxes) MessageBox(box.text, box.title, Buttons::Ok, box.icon);
}

std::string QtUi::OpenFileRequester(const std::string& title, const std::string& folder,
                                    const std::string& filter) {
  return OnGui([&] {
    Loud loud(silent_);
    return AskFile(QFileDialog::AcceptOpen, title, folder, filter);
  });
}

std::string QtUi::SaveFileRequester(const std::string& title, const std::string& folder,
                                    const std::string& filter) {
  return OnGui([&] {
    Loud loud(silent_);
    return AskFile(QFileDialog::AcceptSave, title, folder, filter);
  });
}

int QtUi::PopupMenu(WindowId w, const std::vector<MenuItem>& items) {
  return OnGui([&] {
    Loud loud(silent_);
    QMenu menu(Widget(w));
    for (const MenuItem& item : items) {
      if (item.id == 0) {
        menu.addSeparator();
        continue;
      }
      QAction* action = menu.addAction(ToQ(item.text));
      action->setData(item.id);
      action->setCheckable(item.checked);
      action->setChecked(item.checked);
      action->setEnabled(item.enabled);
    }
    QAction* chosen = menu.exec(QCursor::pos());
    return chosen ? chosen->data().toInt() : 0;
  });
}

void QtUi::SetClipboard(const std::string& text) {
  if (Queued(&QtUi::SetClipboard, text)) return;
  Call([&] { QGuiApplication::clipboard()->setText(ToQ(text)); });
}

void QtUi::SetClipboardImage(const Image& image) {
  if (Queued(&QtUi::SetClipboardImage, image)) return;
  Call([&] { QGuiApplication::clipboard()->setImage(ToQImage(image)); });
}

std::string QtUi::Clipboard() const {
  return Call([&] { return FromQ(QGuiApplication::clipboard()->text()); });
}

// ---- Tray --------------------------------------------------------------------------

bool QtUi::HasTray() const {
  return Call([&] { return QSystemTrayIcon::isSystemTrayAvailable(); });
}

bool QtUi::ShowTrayIcon(WindowId owner, const std::string& iconFile, const std::string& tip) {
  return Call([&] {
    if (!QSystemTrayIcon::isSystemTrayAvailable() || !Win(owner)) return false;
    if (!tray_) {
      tray_ = new QSystemTrayIcon();
      QObject::connect(tray_, &QSystemTrayIcon::activated, tray_,
                       [this](QSystemTrayIcon::ActivationReason why) {
                         Event e;
                         e.kind = EventKind::Tray;
                         switch (why) {
                           case QSystemTrayIcon::Trigger: e.code = plat::Notify::LeftClick; break;
                           case QSystemTrayIcon::Context: e.code = plat::Notify::RightClick; break;
                           case QSystemTrayIcon::DoubleClick: e.code = plat::Notify::DoubleClick; break;
                           default: return;
                         }
                         Dispatch(trayOwner_, e);
                       });
    }
    trayOwner_ = owner;
    QIcon icon(ToQ(iconFile));
    tray_->setIcon(icon.isNull() || icon.availableSizes().isEmpty() ? FallbackIcon() : icon);
    tray_->setToolTip(ToQ(tip));
    tray_->show();
    return true;
  });
}

void QtUi::SetTrayTip(const std::string& tip) {
  if (Queued(&QtUi::SetTrayTip, tip)) return;
  Call([&] {
    if (tray_) tray_->setToolTip(ToQ(tip));
  });
}

QSystemTrayIcon* QtUi::TrayIcon() const { return tray_.data(); }

void QtUi::RemoveTrayIcon() {
  if (Queued(&QtUi::RemoveTrayIcon)) return;
  Call([&] {
    // The icon may be what runs this (its menu's Restore, its double click):
    // it goes, and hides, once its own event has returned (hiding it now
    // would already delete the widget that is handling the click).
    if (tray_) {
      tray_->deleteLater();
      tray_ = nullptr;
    }
    trayOwner_ = 0;
  });
}

// ---- Pictures -------------------------------------------------------------------------

bool QtUi::SaveWindowPng(WindowId w, const std::string& path) {
  return Call([&] {
    QtWindow* win = Win(w);
    if (!win) return false;
    win->widget->ensurePolished();
    // Encoded here and written through the bounded opener: a FIFO or a
    // device of that name is refused at once.
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !win->widget->grab().save(&buffer, "PNG")) return false;
    return common::WriteFileBytes(path, std::string_view(png.constData(), static_cast<size_t>(png.size())));
  });
}

bool QtUi::LoadImageFile(const std::string& path, Image& out) const {
  // Read through the bounded opener: a FIFO or a device named as a picture
  // is refused at once, and a BMP cut short is not filled up.
  std::string bytes;
  if (common::ReadBoundedFile(path, bytes) != common::FileRefusal::kNone || !BmpComplete(bytes)) return false;
  return Call([&] {
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size())) ||
        image.isNull())
      return false;
    out = FromQImage(image);
    return true;
  });
}

}  // namespace plat::qt
