// A program for proclister's test: a captioned window shown and hidden
// again, a second captioned window and a frameless one, then "ready" in the
// file named by its argument; it runs until it is ended.
#include <QApplication>
#include <QFile>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget hidden, shown, frameless(nullptr, Qt::FramelessWindowHint);
  hidden.setWindowTitle("First captioned window");
  shown.setWindowTitle("Second captioned window");
  frameless.setWindowTitle("Frameless window");
  for (QWidget* w : {&hidden, &shown, &frameless}) {
    w->resize(200, 100);
    w->show();
  }
  app.processEvents();
  hidden.hide();
  app.processEvents();
  app.sync();
  QFile ready(argv[1]);
  ready.open(QIODevice::WriteOnly);
  ready.write("ready");
  ready.close();
  return app.exec();
}
