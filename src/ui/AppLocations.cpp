#include "ui/AppLocations.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace zenkaru {
namespace {

QString withSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    return folder;
}

} // namespace

AppLocations DefaultAppLocations()
{
    AppLocations locations;
    const QString executableFolder = QCoreApplication::applicationDirPath();
    if (::access(QFile::encodeName(executableFolder).constData(), W_OK) == 0) {
        locations.programFolder = withSlash(executableFolder);
    } else {
        QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (config.isEmpty() || !QDir::isAbsolutePath(config)) {
            config = QDir::homePath() + QStringLiteral("/.config");
        }
        locations.programFolder = withSlash(config) + QStringLiteral("zenkaru/");
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    locations.documentsFolder = !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
    return locations;
}

} // namespace zenkaru
