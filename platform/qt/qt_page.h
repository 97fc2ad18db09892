// The HTML view on Qt: a text browser that shows a page fetched over http or
// https, or a local file. It runs no scripts and loads nothing a page names
// (no pictures, no style sheets); links it shows lead to the next page.
#pragma once

#include <QIcon>
#include <QTextBrowser>
#include <QUrl>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace plat::qt {

class PageView : public QTextBrowser {
  Q_OBJECT
 public:
  explicit PageView(QWidget* parent);
  ~PageView() override;
  // Goes to the address: http or https, a local file (a path or
  // "file://..."), or "" for the home page (empty).
  void Go(const std::string& address);
  QString Status() const { return status_; }
  // The fetch threads not joined yet (for tests): each is joined on the
  // turn of the event loop its last call comes on.
  size_t FetchThreads() const { return fetches_.size(); }
  // Told after each change of the status text.
  std::function<void()> statusChanged;

 protected:
  QVariant loadResource(int type, const QUrl& name) override;

 private:
  // Sets the status text now, or on the next turn of the event loop.
  void SetStatus(const QString& text);
  void StatusLater(const QString& text);
  void Show(int generation, bool ok, const QByteArray& body, bool html, const QString& error);
  void Reap(int fetch);

  QString status_;
  QUrl base_;
  int generation_ = 0;
  std::shared_ptr<std::atomic<bool>> cancel_;
  int fetchCount_ = 0;
  std::map<int, std::thread> fetches_;
};

// Swaps a button's picture while the mouse is over it.
class HoverPictures : public QObject {
  Q_OBJECT
 public:
  HoverPictures(QObject* button, QIcon normal, QIcon over)
      : QObject(button), normal_(std::move(normal)), over_(std::move(over)) {}
  void Set(QIcon normal, QIcon over) {
    normal_ = std::move(normal);
    over_ = std::move(over);
  }
  const QIcon& Normal() const { return normal_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QIcon normal_, over_;
};

}  // namespace plat::qt
