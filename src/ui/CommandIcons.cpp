#include "ui/CommandIcons.h"

#include <QApplication>
#include <QFile>
#include <QStyle>

namespace zenkaru {

QIcon CommandIcon(int index)
{
    const QString drawn = QStringLiteral(":/icons/command-%1.png").arg(index, 2, 10, QLatin1Char('0'));
    if (QFile::exists(drawn)) {
        return QIcon(drawn);
    }
    // Until the drawn icons are there, the style's own pictures stand in.
    static const QStyle::StandardPixmap kStandIns[] = {
        QStyle::SP_DialogOpenButton,       // 0 DataLoad
        QStyle::SP_DialogSaveButton,       // 1 DataSave
        QStyle::SP_FileIcon,               // 2
        QStyle::SP_FileLinkIcon,           // 3 FileCopy
        QStyle::SP_ArrowForward,           // 4 FileMove
        QStyle::SP_TrashIcon,              // 5 FileDelete
        QStyle::SP_FileDialogDetailedView, // 6 FileRename
        QStyle::SP_FileDialogInfoView,     // 7 Option
        QStyle::SP_BrowserReload,          // 8 UndoRename
        QStyle::SP_MediaPlay,              // 9 Rename
        QStyle::SP_DialogCloseButton,      // 10 EndProgram
        QStyle::SP_DialogHelpButton,       // 11 Help, Keyword
        QStyle::SP_MessageBoxInformation,  // 12 Version
        QStyle::SP_ArrowRight,             // 13 AddList
        QStyle::SP_ArrowLeft,              // 14 DelList
        QStyle::SP_DirOpenIcon,            // 15 OpenOldFolder
        QStyle::SP_DirIcon,                // 16 OpenNewFolder
        QStyle::SP_MediaSkipBackward,      // 17 MoveTop
        QStyle::SP_ArrowUp,                // 18 MoveUp
        QStyle::SP_FileIcon,               // 19 MoveInsert
        QStyle::SP_ArrowDown,              // 20 MoveDown
        QStyle::SP_MediaSkipForward,       // 21 MoveBottom
        QStyle::SP_MediaSeekForward,       // 22 AddListAll
        QStyle::SP_MediaSeekBackward,      // 23 DelListAll
        QStyle::SP_DriveFDIcon,            // 24 DataSaveAs
        QStyle::SP_CommandLink,            // 25 FileExec
        QStyle::SP_DialogResetButton,      // 26 InitData
        QStyle::SP_FileDialogContentsView, // 27 date insertions
    };
    if (index < 0 || index >= static_cast<int>(std::size(kStandIns))) {
        return {};
    }
    return QApplication::style()->standardIcon(kStandIns[index]);
}

QIcon ProgramIcon()
{
    const QString drawn = QStringLiteral(":/icons/zenkaru.png");
    return QFile::exists(drawn) ? QIcon(drawn) : QApplication::style()->standardIcon(QStyle::SP_DesktopIcon);
}

} // namespace zenkaru
