/*
 * Decides which folders the program uses from where its executable lies. The installed check comes
 * first, as it rules out portable use and adds the shipped settings folder.
 */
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

QString ProgramFolderFor(const QString& executableFolder, bool writable)
{
    if (writable) {
        return withSlash(executableFolder);
    }
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative path is ignored like an unset one, so the result does not depend on the working
    // directory.
    if (config.isEmpty() || !QDir::isAbsolutePath(config)) {
        config = QDir::homePath() + QStringLiteral("/.config");
    }
    return withSlash(config) + QStringLiteral("zenkaru/");
}

bool IsInstalledCopy(const QString& executableFolder)
{
    return QFileInfo::exists(executableFolder + QStringLiteral("/../share/applications/org.zenkaru.zenkaru.desktop"));
}

AppLocations DefaultAppLocations()
{
    return AppLocationsFor(QCoreApplication::applicationDirPath());
}

AppLocations AppLocationsFor(const QString& executableFolder)
{
    AppLocations locations;
    const bool installed = IsInstalledCopy(executableFolder);
    const bool portable = !installed && ::access(QFile::encodeName(executableFolder).constData(), W_OK) == 0;
    locations.programFolder = ProgramFolderFor(executableFolder, portable);
    if (installed) {
        // cleanPath resolves the ".." and drops a trailing slash, so the slash is added
        // afterwards: /usr/bin leads to /usr/share/zenkaru/.
        locations.shippedSettingsFolder =
            withSlash(QDir::cleanPath(executableFolder + QStringLiteral("/../share/zenkaru")));
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The reported documents folder may not exist, so it is used only when it is a real directory.
    locations.documentsFolder = !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
    return locations;
}

} // namespace zenkaru
