#include "ui/CommandIcons.h"

#include <QDir>

namespace zenkaru {

QIcon CommandIcon(int index)
{
    // The image list's pictures, named by their two-digit index, in the sizes they were drawn at.
    const QString pattern = QStringLiteral("%1-*.png").arg(index, 2, 10, QLatin1Char('0'));
    QIcon icon;
    for (const char* size : {"16", "32"}) {
        const QDir folder(QStringLiteral(":/icons/actions/") + QLatin1String(size));
        for (const QString& name : folder.entryList({pattern}, QDir::Files)) {
            icon.addFile(folder.filePath(name));
        }
    }
    return icon;
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/hicolor/%1x%1/apps/zenkaru.png").arg(size));
    }
    return icon;
}

} // namespace zenkaru
