// playlister: the playlist editor. main() only wires the platform and runs
// the window until it is closed.
#include <QApplication>
#include <QFileDialog>

#include "common/common.h"
#include "platform/qt/qt_platform.h"
#include "tools/playlister/playlister.h"

namespace {

// "Add Track" takes several files at once.
std::vector<std::string> AskFiles(const std::string& title, const std::string& folder,
                                  const std::string& filter) {
  QFileDialog dialog(nullptr, QString::fromUtf8(common::Cp1252ToUtf8(title)),
                     QString::fromUtf8(common::Cp1252ToUtf8(folder)), QString::fromUtf8(filter));
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  std::vector<std::string> chosen;
  if (dialog.exec() != QDialog::Accepted) return chosen;
  for (const QString& file : dialog.selectedFiles()) chosen.push_back(common::Utf8ToCp1252(file.toStdString()));
  return chosen;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  plat::QtPlatform qt;
  plat::Ui& ui = qt.platform().ui;
  playlister::PlaylisterState state;
  playlister::OpenPlaylister(state, ui, common::ProgramFolder(), AskFiles);
  ui.Run();
  playlister::ClosePlaylister(state, ui);
  return 0;
}
