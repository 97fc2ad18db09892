// The HTML view, tool tips and button pictures on Qt.
#include "platform/qt/qt_page.h"

#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>

#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QPixmap>
#include <QTreeWidget>

#include "common/regular_file.h"
#include "platform/qt/page_markup.h"
#include "platform/qt/qt_ui.h"

namespace plat::qt {

namespace {

// The most of a page that is shown: the rest of a larger page is cut off, and
// the status line says so. Text with no place to break a line lays out in a
// time that grows with the square of its length: every run longer than
// kLongestRun gets a line break, and a page of this size then lays out in
// well under a second whatever it holds.
constexpr qsizetype kShownPage = 256 * 1024;
constexpr int kLongestRun = 1000;
constexpr long kFetchSeconds = 30;

struct Fetch {
  std::shared_ptr<std::atomic<bool>> cancel;
  QByteArray body;
  bool cut = false;
};

size_t TakeBytes(char* data, size_t size, size_t count, void* user) {
  auto* f = static_cast<Fetch*>(user);
  const size_t n = size * count;
  const qsizetype room = kShownPage + 1 - f->body.size();
  f->body.append(data, std::min(static_cast<qsizetype>(n), room));
  if (f->body.size() <= kShownPage) return n;
  f->cut = true;  // enough to show: the transfer stops
  return 0;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Fetch*>(user)->cancel->load() ? 1 : 0;
}

// The page at an http or https address; false with the reason when it fails.
bool FetchPage(const std::string& url, Fetch& f, QString& error) {
  CURL* curl = curl_easy_init();
  if (!curl) {
    error = "no transfer";
    return false;
  }
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, kFetchSeconds);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, TakeBytes);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &f);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &f);
  const CURLcode code = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  const bool ok = code == CURLE_OK || (code == CURLE_WRITE_ERROR && f.cut);
  if (!ok) error = QString::fromUtf8(curl_easy_strerror(code));
  return ok;
}

// The text with a line break in every run of more than kLongestRun characters
// without a blank; in a page of markup only its text counts, not its tags.
QString BreakLongRuns(const QString& text, bool html) {
  QString out;
  out.reserve(text.size() + text.size() / kLongestRun);
  int run = 0;
  bool inTag = false;
  for (const QChar c : text) {
    if (html && c == '<') inTag = true;
    if (c.isSpace()) {
      run = 0;
    } else if (!inTag && ++run > kLongestRun) {
      out += '\n';
      run = 1;
    }
    out += c;
    if (html && c == '>') inTag = false;
  }
  return out;
}

bool IsWeb(const QString& a) {
  return a.startsWith("http://", Qt::CaseInsensitive) || a.startsWith("https://", Qt::CaseInsensitive);
}

}  // namespace

PageView::PageView(QWidget* parent) : QTextBrowser(parent) {
  setOpenLinks(false);
  setOpenExternalLinks(false);
  connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
    const QUrl to = base_.resolved(link);
    Go(to.isLocalFile() ? to.toLocalFile().toStdString() : to.toString().toStdString());
  });
}

PageView::~PageView() {
  if (cancel_) cancel_->store(true);
  for (auto& [n, thread] : fetches_) thread.join();
}

void PageView::Reap(int fetch) {
  auto it = fetches_.find(fetch);
  if (it == fetches_.end()) return;
  it->second.join();  // its last call came: it is ending
  fetches_.erase(it);
}

QVariant PageView::loadResource(int, const QUrl&) { return {}; }

void PageView::SetStatus(const QString& text) {
  status_ = text;
  if (statusChanged) statusChanged();
}

void PageView::StatusLater(const QString& text) {
  QMetaObject::invokeMethod(this, [this, text] { SetStatus(text); }, Qt::QueuedConnection);
}

void PageView::Show(int generation, bool ok, const QByteArray& body, bool html, const QString& error) {
  if (generation != generation_) return;  // a later address took its place
  if (!ok) {
    setPlainText("");
    SetStatus("Can't open page: " + error);
    return;
  }
  const bool cut = body.size() > kShownPage;
  const QByteArray shown = cut ? body.first(kShownPage) : body;
  bool flattened = false;
  if (html) {
    // Only cleaned markup reaches the layout: nesting past a small depth
    // would hold the window for minutes, or end the program when it runs
    // out of stack.
    CleanPage clean = CleanMarkup(std::string_view(shown.constData(), static_cast<size_t>(shown.size())));
    flattened = clean.flattened;
    setHtml(BreakLongRuns(QString::fromStdString(clean.html), true));
  } else {
    setPlainText(BreakLongRuns(QString::fromUtf8(shown), false));
  }
  QString status = "Done";
  if (cut) status += QString(": page cut to its first %1 bytes").arg(kShownPage);
  if (flattened) status += QString(cut ? ", " : ": ") + QString("deep nesting flattened");
  SetStatus(status);
}

void PageView::Go(const std::string& address) {
  const QString a = QString::fromStdString(address).trimmed();
  const int generation = ++generation_;
  if (cancel_) cancel_->store(true);
  cancel_ = std::make_shared<std::atomic<bool>>(false);
  if (a.isEmpty()) {
    base_ = QUrl();
    clear();
    StatusLater("Opening home page...");
    QMetaObject::invokeMethod(this, [this, generation] { Show(generation, true, {}, true, {}); },
                              Qt::QueuedConnection);
    return;
  }
  if (IsWeb(a)) {
    base_ = QUrl(a);
    StatusLater("Opening page " + a + "...");
    auto fetch = std::make_shared<Fetch>();
    fetch->cancel = cancel_;
    const std::string url = a.toStdString();
    const int n = ++fetchCount_;
    fetches_.emplace(n, [this, fetch, url, generation, n] {
      QString error;
      const bool ok = FetchPage(url, *fetch, error);
      const bool cancelled = fetch->cancel->load();
      // The thread's last call: the page (unless another address took its
      // place) and its own join.
      QueueTo(this, [this, fetch, ok, error, generation, cancelled, n] {
        if (!cancelled) Show(generation, ok, fetch->body, true, error);
        Reap(n);
      });
    });
    return;
  }
  const bool fileUrl = a.startsWith("file://", Qt::CaseInsensitive);
  // Any other scheme ("javascript:", "ftp://", ...) is not opened.
  if (!fileUrl && !a.startsWith('/') && a.contains(':')) {
    StatusLater("Can't open address: " + a);
    return;
  }
  const QString path = fileUrl ? QUrl(a).toLocalFile() : a;
  base_ = QUrl::fromLocalFile(path);
  StatusLater("Opening file " + path + "...");
  // Through the bounded opener: a FIFO or a device given as a page is refused
  // at once instead of holding the window.
  QFile file;
  const int fd = common::OpenRegularFile(path.toStdString());
  const bool ok = fd >= 0 && file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
  if (fd >= 0 && !ok) ::close(fd);
  // One byte past what is shown tells that the page is cut.
  const QByteArray body = ok ? file.read(static_cast<qint64>(kShownPage + 1)) : QByteArray();
  const QString suffix = QFileInfo(path).suffix().toLower();
  const bool html = suffix == "htm" || suffix == "html";
  const QString error = ok ? QString() : fd < 0 ? QString("no regular file") : file.errorString();
  QMetaObject::invokeMethod(this, [this, generation, ok, body, html, error] { Show(generation, ok, body, html, error); },
                            Qt::QueuedConnection);
}

bool HoverPictures::eventFilter(QObject* watched, QEvent* e) {
  if (auto* b = qobject_cast<QAbstractButton*>(watched)) {
    if (e->type() == QEvent::Enter && !over_.isNull()) b->setIcon(over_);
    if (e->type() == QEvent::Leave) b->setIcon(normal_);
  }
  return false;
}

// ---- QtUi ------------------------------------------------------------------------

void QtUi::SetToolTip(WindowId w, int id, const std::string& text) {
  if (Queued(&QtUi::SetToolTip, w, id, text)) return;
  Call([&] {
    if (QtControl* c = Ctl(w, id)) c->widget->setToolTip(ToQ(text));
  });
}

void QtUi::SetButtonPictures(WindowId w, int id, const Image& normal, const Image& over) {
  if (Queued(&QtUi::SetButtonPictures, w, id, normal, over)) return;
  Call([&] {
    QtControl* c = Ctl(w, id);
    auto* b = c ? qobject_cast<QAbstractButton*>(c->widget.data()) : nullptr;
    if (!b) return;
    auto icon = [](const Image& image) {
      return image.width > 0 ? QIcon(QPixmap::fromImage(ToQImage(image))) : QIcon();
    };
    HoverPictures* hover = b->findChild<HoverPictures*>(QString(), Qt::FindDirectChildrenOnly);
    if (!hover) {
      hover = new HoverPictures(b, icon(normal), icon(over));
      b->installEventFilter(hover);
    } else {
      hover->Set(icon(normal), icon(over));
    }
    b->setIcon(hover->Normal());
    b->setIconSize(b->size());
  });
}

void QtUi::InsertColumn(WindowId w, int id, const std::string& title, int width) {
  if (Queued(&QtUi::InsertColumn, w, id, title, width)) return;
  Call([&] {
    QtControl* c = Ctl(w, id);
    if (!c || c->desc.kind != ControlKind::ListView) return;
    auto* t = static_cast<QTreeWidget*>(c->widget.data());
    QStringList titles{ToQ(title)};
    // A list made without titles has one untitled column: the first title
    // is that column's.
    if (!t->isHeaderHidden()) {
      for (int k = 0; k < t->columnCount(); ++k) titles << t->headerItem()->text(k);
    }
    t->setColumnCount(static_cast<int>(titles.size()));
    t->setHeaderLabels(titles);
    t->setHeaderHidden(false);
    t->setColumnWidth(0, std::max(0, width));
  });
}

void QtUi::Navigate(WindowId w, int id, const std::string& address) {
  if (Queued(&QtUi::Navigate, w, id, address)) return;
  Call([&] {
    QtControl* c = Ctl(w, id);
    if (c && c->desc.kind == ControlKind::HtmlView) static_cast<PageView*>(c->widget.data())->Go(address);
  });
}

}  // namespace plat::qt
