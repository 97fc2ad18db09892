/*
 * Tries a name as an address, then as a program to run detached, then as an existing file for the
 * desktop's opener; the first kind that fits decides the result.
 */
#include "platform/qt/qt_launcher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "platform/qt/qt_widgets.h"

namespace plat::qt {

namespace {

bool IsAddress(const QString& file) {
  return file.contains(QLatin1String("://")) || file.startsWith(QLatin1String("mailto:"));
}

}  // namespace

bool QtLauncher::Start(const std::string& file, const std::string& arguments,
                       const std::string& folder) {
  return OnGui([&] {
    QString name = ToQ(file), dir = ToQ(folder);
    if (name.isEmpty()) return false;
    if (IsAddress(name)) return QDesktopServices::openUrl(QUrl(name));
    QFileInfo info(name);
    // QFileInfo resolves a relative name against this process's current folder, so the given
    // folder is tried first: "write.sh" with "/tmp/a" becomes "/tmp/a/write.sh".
    if (info.isRelative() && !dir.isEmpty() && QFileInfo::exists(dir + "/" + name))
      info = QFileInfo(dir + "/" + name);
    QString program;
    // Folders usually carry the execute bit too; isFile keeps them for the opener.
    if (info.exists() && info.isFile() && info.isExecutable()) program = info.absoluteFilePath();
    else if (!name.contains('/')) program = QStandardPaths::findExecutable(name);
    if (!program.isEmpty())
      return QProcess::startDetached(program, QProcess::splitCommand(ToQ(arguments)),
                                     dir.isEmpty() ? QString() : dir);
    if (!info.exists()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
  });
}

}  // namespace plat::qt
