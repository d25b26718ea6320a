/*
 * Finds a starting folder by trying candidates in order; each is checked to be an existing folder
 * except the last, home.
 */
#include "ui/FolderDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace zenkaru {

QString FolderChooserStart(const QString& wanted)
{
    if (!wanted.isEmpty() && QFileInfo(wanted).isDir()) {
        return wanted;
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

} // namespace zenkaru
