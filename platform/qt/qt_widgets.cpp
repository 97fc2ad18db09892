#include "platform/qt/qt_widgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFont>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QRegion>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyleFactory>
#include <QWindow>

#include <algorithm>

#include "common/code_page.h"
#include "common/common.h"
#include "platform/hold.h"
#include "platform/qt/qt_x11_keys.h"

namespace plat::qt {

QString ToQ(const std::string& text) {
  QString q(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
  char16_t* out = reinterpret_cast<char16_t*>(q.data());
  for (char c : text) *out++ = common::Cp1252CodePoint(static_cast<unsigned char>(c));
  return q;
}

std::string FromQ(const QString& text) {
  QByteArray utf8 = text.toUtf8();
  return common::Utf8ToCp1252(std::string_view(utf8.constData(), size_t(utf8.size())));
}

QString LinesToQ(const std::string& text) {
  // Each line ends in "\n", whether it ended in "\r\n" or "\r".
  QString q(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
  char16_t* out = reinterpret_cast<char16_t*>(q.data());
  qsizetype n = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b == '\r') {
      out[n++] = u'\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out[n++] = common::Cp1252CodePoint(b);
    }
  }
  q.truncate(n);
  return q;
}

std::string LinesFromQ(const QString& text) {
  QString q = text;
  q.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  q.replace(QLatin1String("\n"), QLatin1String("\r\n"));
  return FromQ(q);
}

QColor ToColour(Rgb rgb) { return QColor((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255); }

QImage ToQImage(const Image& image) {
  QImage q(image.width, image.height, QImage::Format_RGB32);
  for (int y = 0; y < image.height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(q.scanLine(y));
    for (int x = 0; x < image.width; ++x) line[x] = 0xFF000000u | image.At(x, y);
  }
  return q;
}

Image FromQImage(const QImage& source) {
  QImage q = source.convertToFormat(QImage::Format_RGB32);
  Image image;
  image.Resize(q.width(), q.height());
  for (int y = 0; y < q.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(q.constScanLine(y));
    for (int x = 0; x < q.width(); ++x) image.Set(x, y, line[x] & 0xFFFFFFu);
  }
  return image;
}

namespace {

// A Windows face, its twin here and the twin's size in sixteenths of the
// face's: the dialog face is narrower than Arial, whose metrics Liberation
// Sans keeps, so it is drawn a little smaller.
struct FaceTwin {
  const char* face;
  const char* twin;
  int sixteenths;
};
constexpr FaceTwin kFaceTwins[] = {
    {"MS Sans Serif", "Liberation Sans", 15}, {"Microsoft Sans Serif", "Liberation Sans", 15},
    {"MS Shell Dlg", "Liberation Sans", 15},  {"Arial", "Liberation Sans", 16},
    {"Tahoma", "Liberation Sans", 15},        {"system", "Liberation Sans", 16},
    {"Times New Roman", "Liberation Serif", 16}, {"Courier New", "Liberation Mono", 16},
    {"Courier", "Liberation Mono", 16},
};

class DesktopStyle : public QProxyStyle {
 public:
  DesktopStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}

  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    const int base = QProxyStyle::pixelMetric(metric, option, widget);
    // Only the scroll bar controls of a window; the bars of the boxes keep theirs.
    const auto* bar = qobject_cast<const QScrollBar*>(widget);
    if (!bar || !qobject_cast<const HostWindow*>(bar->parentWidget())) return base;
    const bool vertical = bar->orientation() == Qt::Vertical;
    const int thickness = vertical ? bar->width() : bar->height();
    const int length = vertical ? bar->height() : bar->width();
    // Arrows as long as the bar is thick; a short bar's thumb a small block.
    if (metric == PM_ScrollBarExtent) return std::min(base, std::max(1, thickness));
    if (metric == PM_ScrollBarSliderMin && length < 8 * base) return std::max(4, length / 12);
    return base;
  }
};

}  // namespace

QStyle* NewDesktopStyle() { return new DesktopStyle(); }

QFont ToFont(const FontDesc& font) {
  const double points = font.size > 0 ? font.size : 9;
  QFont f(ToQ(font.name));
  f.setPointSizeF(points);
  for (const FaceTwin& t : kFaceTwins) {
    if (QString::compare(ToQ(font.name), QLatin1String(t.face), Qt::CaseInsensitive) != 0) continue;
    f.setFamily(QLatin1String(t.twin));
    f.setPointSizeF(points * t.sixteenths / 16);
    break;
  }
  f.setBold(font.bold);
  if (font.weight > 0) f.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight, 1, 1000)));
  f.setItalic(font.italic);
  return f;
}

int KeyCode(const QKeyEvent& e) {
  int k = e.key();
  if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)) return k;
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 112 + (k - Qt::Key_F1);
  switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return k < 128 ? k : 0;
  }
}

// ---- HostWindow -------------------------------------------------------------

HostWindow::HostWindow() {
  paintTimer_.setSingleShot(true);
  connect(&paintTimer_, &QTimer::timeout, this, [this] {
    QEvent update(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(this, &update);
  });
  setMouseTracking(true);
  setAttribute(Qt::WA_QuitOnClose, false);
  setFocusPolicy(Qt::StrongFocus);
  // Once for the program's connection to the X server.
  static const bool detectableRepeat = AskDetectableAutoRepeat();
  (void)detectableRepeat;
}

QSize HostWindow::FrameExtra() const { return frameGeometry().size() - size(); }

void HostWindow::ResizeOuter(const QSize& outer) {
  const QSize extra = FrameExtra();
  const QSize client(std::max(1, outer.width() - extra.width()), std::max(1, outer.height() - extra.height()));
  if (minimumSize() == maximumSize()) {
    setFixedSize(client);
  } else {
    resize(client);
  }
}

void HostWindow::PlaceOuter(const QRect& outer) {
  const bool moveOnly = outer.width() == 0 || outer.height() == 0;
  const QSize size = !moveOnly ? outer.size() : wantedOuter_ ? wantedOuter_->size() : QSize();
  GoTo(QRect(outer.topLeft(), size.isEmpty() ? frameGeometry().size() : size));
  // No frame yet: the window manager may add one when it takes the window,
  // and the place and size are then made good.
  if (FrameExtra().isNull()) {
    wantedOuter_ = QRect(outer.topLeft(), size);
  } else {
    wantedOuter_.reset();
  }
}

QRect HostWindow::OnScreen(const QRect& outer) const {
  if (!isWindow()) return outer;
  QRegion desk;
  const QList<QScreen*> screens = QGuiApplication::screens();
  for (QScreen* screen : screens) desk += screen->availableGeometry();
  if (desk.isEmpty() || QRegion(outer).subtracted(desk).isEmpty()) return outer;
  // The screen it overlaps most, else the one nearest to its top left corner.
  QRect area;
  qint64 bestOverlap = -1, bestDistance = 0;
  for (QScreen* screen : screens) {
    const QRect a = screen->availableGeometry();
    const QRect common = a.intersected(outer);
    const qint64 overlap = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
    const qint64 dx = std::max({0, a.left() - outer.left(), outer.left() - a.right()});
    const qint64 dy = std::max({0, a.top() - outer.top(), outer.top() - a.bottom()});
    const qint64 distance = dx * dx + dy * dy;
    if (overlap > bestOverlap || (overlap == bestOverlap && distance < bestDistance)) {
      area = a;
      bestOverlap = overlap;
      bestDistance = distance;
    }
  }
  QSize size = outer.size();
  if (minimumSize() != maximumSize())
    size = size.boundedTo(area.size()).expandedTo(minimumSize() + FrameExtra());
  // Larger than the screen still: its top left corner, with the title bar,
  // on the screen.
  auto along = [](int at, int length, int low, int room) {
    return length >= room ? low : std::clamp(at, low, low + room - length);
  };
  return QRect(along(outer.x(), size.width(), area.x(), area.width()),
               along(outer.y(), size.height(), area.y(), area.height()), size.width(), size.height());
}

void HostWindow::GoTo(const QRect& outer) {
  const QRect target = OnScreen(outer);
  if (target != outer) {
    asked_ = outer;
    given_ = target;
  } else {
    asked_.reset();
  }
  if (target.size() != frameGeometry().size()) ResizeOuter(target.size());
  move(target.topLeft());  // a top-level widget's place is its frame's
}

QRect HostWindow::KeptPlace() const {
  const QRect now = frameGeometry();
  return asked_ && now == given_ ? *asked_ : now;
}

void HostWindow::FitOuterSize() {
  if (!wantedOuter_ || FrameExtra().isNull()) return;
  const QRect wanted = *wantedOuter_;
  wantedOuter_.reset();
  GoTo(QRect(wanted.topLeft(), wanted.size().isEmpty() ? frameGeometry().size() : wanted.size()));
}

bool HostWindow::PaintLater() {
  constexpr qint64 kFrameMs = 20;
  // The time since the last paint is read once: read again for the timer, it
  // may have passed the frame meanwhile on a busy machine, and a timer of a
  // negative time never starts, so the change would never be painted.
  const qint64 since = painted_.isValid() ? painted_.elapsed() : kFrameMs;
  if (since >= kFrameMs) {
    painted_.start();
    return false;
  }
  if (!paintTimer_.isActive()) paintTimer_.start(static_cast<int>(kFrameMs - since));
  return true;
}

bool HostWindow::event(QEvent* e) {
  if (e->type() == QEvent::UpdateRequest && PaintLater()) return true;
  const bool done = QWidget::event(e);
  switch (e->type()) {
    // The frame is known by the first paint at the latest: a window the
    // window manager framed where it stood, with no move of its own, and
    // not yet activated, is placed by it then, once the paint has ended (a
    // move or resize inside a paint paints again within it, which the
    // toolkit does not survive).
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::WindowActivate: FitOuterSize(); break;
    case QEvent::Paint:
      if (wantedOuter_) QTimer::singleShot(0, this, [this] { FitOuterSize(); });
      break;
    // A key let go elsewhere is not heard here: held keys are forgotten.
    case QEvent::WindowDeactivate:
    case QEvent::FocusOut: keysDown_.clear(); break;
    default: break;
  }
  return done;
}

void HostWindow::StartDrag() {
  if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) return;
  if (QWindow* handle = windowHandle(); handle && handle->startSystemMove()) return;
  dragging_ = true;
  dragOffset_ = QCursor::pos() - frameGeometry().topLeft();
  grabMouse();
}

void HostWindow::closeEvent(QCloseEvent* e) {
  // The handler decides: it destroys the window, hides it or ignores the
  // request.
  e->ignore();
  if (send) send(Event{.kind = EventKind::Close});
}

void HostWindow::resizeEvent(QResizeEvent* e) {
  for (auto* strip : findChildren<StatusStrip*>(Qt::FindDirectChildrenOnly)) strip->Dock();
  if (send) send(Event{.kind = EventKind::Size, .x = e->size().width(), .y = e->size().height()});
}

void HostWindow::moveEvent(QMoveEvent*) {
  if (send) send(Event{.kind = EventKind::Move, .x = geometry().x(), .y = geometry().y()});
}

void HostWindow::Mouse(EventKind kind, QMouseEvent* e) {
  int button = e->button() == Qt::RightButton ? 2 : e->button() == Qt::MiddleButton ? 3 : 1;
  if (kind == EventKind::MouseMove)
    button = e->buttons() & Qt::LeftButton ? 1 : e->buttons() & Qt::RightButton ? 2 : 0;
  QPoint p = e->position().toPoint();
  if (send) send(Event{.kind = kind, .x = p.x(), .y = p.y(), .button = button});
}

void HostWindow::mouseMoveEvent(QMouseEvent* e) {
  if (dragging_ && (e->buttons() & Qt::LeftButton)) {
    move(e->globalPosition().toPoint() - dragOffset_);
    return;
  }
  Mouse(EventKind::MouseMove, e);
}

void HostWindow::mousePressEvent(QMouseEvent* e) {
  // Taken as a context menu request below, once for wherever it was.
  if (everyRightClick_ && e->button() == Qt::RightButton) return;
  Mouse(EventKind::MouseDown, e);
}

void HostWindow::TakeEveryRightClick() {
  if (everyRightClick_) return;
  everyRightClick_ = true;
  // A right click on a control asks that control for its menu (a text box's
  // viewport, a list's rows): watched for the whole program.
  qApp->installEventFilter(this);
}

void HostWindow::RightClickAt(const QPoint& global) {
  const QPoint p = mapFromGlobal(global);
  if (send) send(Event{.kind = EventKind::MouseDown, .x = p.x(), .y = p.y(), .button = 2});
}

void HostWindow::contextMenuEvent(QContextMenuEvent* e) {
  if (!everyRightClick_ || e->reason() != QContextMenuEvent::Mouse) return QWidget::contextMenuEvent(e);
  RightClickAt(e->globalPos());
}

bool HostWindow::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() != QEvent::ContextMenu || watched == this) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  auto* menu = static_cast<QContextMenuEvent*>(e);
  if (!widget || !isAncestorOf(widget) || menu->reason() != QContextMenuEvent::Mouse) return false;
  RightClickAt(menu->globalPos());
  return true;
}

void HostWindow::mouseReleaseEvent(QMouseEvent* e) {
  if (dragging_) {
    dragging_ = false;
    releaseMouse();
  }
  Mouse(EventKind::MouseUp, e);
}
void HostWindow::mouseDoubleClickEvent(QMouseEvent* e) { Mouse(EventKind::DoubleClick, e); }

// A key the window hears of itself: not one typed into a child control that
// the control let go up to its window (a text box takes no key releases).
bool HostWindow::OwnKey(QKeyEvent* e) const {
  QWidget* focus = focusWidget();
  return !focus || focus == this;
}

// The physical key (events made by a program carry no scan code: their key).
static quint32 HeldKey(const QKeyEvent& e) {
  return e.nativeScanCode() ? e.nativeScanCode() : static_cast<quint32>(e.key());
}

// A held key gives one key down and one key up. X repeats a held key as
// presses alone once detectable auto-repeat is granted (the window's first
// act); the toolkit marks only some repeats. A press of a key already down
// is a repeat either way, so the mark is not relied on.
bool HostWindow::FirstPress(QKeyEvent* e) {
  return !e->isAutoRepeat() && keysDown_.insert(HeldKey(*e)).second;
}

bool HostWindow::Release(QKeyEvent* e) {
  if (e->isAutoRepeat()) return false;
  keysDown_.erase(HeldKey(*e));
  return true;
}

void HostWindow::keyPressEvent(QKeyEvent* e) {
  if (send && OwnKey(e) && FirstPress(e)) send(Event{.kind = EventKind::KeyDown, .id = KeyCode(*e)});
}

void HostWindow::keyReleaseEvent(QKeyEvent* e) {
  if (send && OwnKey(e) && Release(e)) send(Event{.kind = EventKind::KeyUp, .id = KeyCode(*e)});
}

// ---- Canvas -------------------------------------------------------------------

Canvas::Canvas(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

void Canvas::SetImage(const Image& image) {
  // The new picture covers whatever the waiting texts would have painted.
  waiting_.clear();
  shown_ = image.width > 0 && image.height > 0 ? ToQImage(image) : QImage();
  update();
}

Image Canvas::image() {
  PaintWaiting();
  return shown_.isNull() ? Image{} : FromQImage(shown_);
}

void Canvas::DrawText(int x, int y, const QString& text, const QFont& font, Rgb colour, Rgb background) {
  if (shown_.isNull()) {
    if (width() <= 0 || height() <= 0) return;
    shown_ = QImage(width(), height(), QImage::Format_RGB32);
    shown_.fill(QColor(255, 255, 255));
  }
  const Measure& m = Measured(text, font);
  WaitingText next{QPoint(x, y + m.ascent), text, font, colour, background, QRect(), QRect()};
  if (background != kDefaultColour) next.cell = m.cell.translated(x, y);
  next.footprint = next.cell | m.glyphs.translated(x, y);
  // Texts wholly under the new one's background would be painted over.
  if (!next.cell.isEmpty()) {
    std::erase_if(waiting_, [&](const WaitingText& w) { return next.cell.contains(w.footprint); });
  }
  if (waiting_.empty()) QMetaObject::invokeMethod(this, &Canvas::PaintWaiting, Qt::QueuedConnection);
  // Glyphs may reach a little further when shown: a margin.
  update(next.footprint.adjusted(-2, -2, 2, 2));
  waiting_.push_back(std::move(next));
}

const Canvas::Measure& Canvas::Measured(const QString& text, const QFont& font) {
  // Enough for the texts a window redraws over and over; a counter's
  // numbers come back at every exchange.
  constexpr qsizetype kMostKept = 512;
  if (!metrics_ || font != metricsFont_) {
    metricsFont_ = font;
    metrics_.emplace(font);
    measured_.clear();
  }
  if (auto found = measured_.constFind(text); found != measured_.constEnd()) return *found;
  if (measured_.size() >= kMostKept) measured_.clear();
  const QFontMetrics& metrics = *metrics_;
  Measure m;
  m.ascent = metrics.ascent();
  m.cell = QRect(0, 0, metrics.horizontalAdvance(text), metrics.height());
  // The glyphs' box, the blanks at either end left out (they paint nothing),
  // and a pixel each side for the smoothing of the edges.
  qsizetype lead = 0, end = text.size();
  while (lead < end && text[lead] == u' ') ++lead;
  while (end > lead && text[end - 1] == u' ') --end;
  if (end > lead) {
    const QPoint origin(metrics.horizontalAdvance(text.left(lead)), m.ascent);
    m.glyphs = metrics.boundingRect(text.mid(lead, end - lead)).translated(origin).adjusted(-1, 0, 1, 0);
  }
  return *measured_.insert(text, m);
}

void Canvas::PaintWaiting() {
  if (waiting_.empty() || shown_.isNull()) {
    waiting_.clear();
    return;
  }
  QPainter painter(&shown_);
  for (const WaitingText& w : waiting_) {
    if (!w.cell.isEmpty()) painter.fillRect(w.cell, ToColour(w.background));
    painter.setFont(w.font);
    painter.setPen(ToColour(w.colour));
    painter.drawText(w.baseline, w.text);
  }
  painter.end();
  // Their rectangles were marked for showing as they were drawn.
  waiting_.clear();
}

void Canvas::paintEvent(QPaintEvent* e) {
  PaintWaiting();
  QPainter painter(this);
  painter.fillRect(e->rect(), palette().color(backgroundRole()));
  if (!shown_.isNull()) painter.drawImage(e->rect(), shown_, e->rect());
}

// ---- StatusStrip ----------------------------------------------------------------

StatusStrip::StatusStrip(QWidget* parent, int height) : QWidget(parent), height_(height) {
  // A status bar paints the desktop's own background, whatever lies below it.
  setAutoFillBackground(true);
  SetParts({-1});
  Dock();
}

void StatusStrip::SetParts(const std::vector<int>& rightEdges) {
  edges_ = rightEdges.empty() ? std::vector<int>{-1} : rightEdges;
  while (parts_.size() < edges_.size()) {
    auto* label = new QLabel(this);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setTextFormat(Qt::PlainText);
    label->show();
    parts_.push_back(label);
  }
  while (parts_.size() > edges_.size()) {
    waiting_.erase(int(parts_.size()) - 1);
    delete parts_.back();
    parts_.pop_back();
  }
  Arrange();
}

void StatusStrip::SetPartText(int part, const QString& text) {
  if (part < 0) return;
  if (size_t(part) >= parts_.size()) {
    std::vector<int> edges = edges_;
    edges.resize(size_t(part) + 1, -1);
    SetParts(edges);
  }
  // Shown at the next turn of the loop: a status changed many times in one
  // turn is laid out once, with its last text.
  if (waiting_.empty()) QMetaObject::invokeMethod(this, &StatusStrip::ShowWaiting, Qt::QueuedConnection);
  waiting_[part] = text;
}

QString StatusStrip::PartText(int part) const {
  if (part < 0 || size_t(part) >= parts_.size()) return {};
  if (auto w = waiting_.find(part); w != waiting_.end()) return w->second;
  return parts_[size_t(part)]->text();
}

void StatusStrip::ShowWaiting() {
  for (const auto& [part, text] : waiting_)
    if (size_t(part) < parts_.size()) parts_[size_t(part)]->setText(text);
  waiting_.clear();
}

void StatusStrip::Dock() {
  if (QWidget* p = parentWidget()) setGeometry(0, p->height() - height_, p->width(), height_);
}

void StatusStrip::resizeEvent(QResizeEvent*) { Arrange(); }

void StatusStrip::Arrange() {
  int left = 0;
  for (size_t i = 0; i < parts_.size(); ++i) {
    int right = edges_[i] < 0 ? width() : std::min(edges_[i], width());
    parts_[i]->setGeometry(left, 0, std::max(0, right - left), height());
    left = right;
  }
}

// ---- The thread rule --------------------------------------------------------

namespace {
// Kept on the application object: one setting per program.
constexpr const char* kHoldCheckProperty = "mindcoreHoldCheck";
}  // namespace

void SetHoldCheck(bool on) {
  if (QCoreApplication* app = QCoreApplication::instance()) app->setProperty(kHoldCheckProperty, on);
}

bool HoldCheckOn() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  QVariant v = app->property(kHoldCheckProperty);
#ifdef NDEBUG
  return v.isValid() && v.toBool();
#else
  return !v.isValid() || v.toBool();
#endif
}

void CheckWorkerHoldsNothing() {
  int holds = HoldsHeld();
  if (holds > 0 && HoldCheckOn())
    qFatal("thread rule broken: a worker thread waits for the GUI thread holding %d hold(s)", holds);
}

}  // namespace plat::qt
