#include <QApplication>

#include "ui/AppLocations.h"
#include "ui/Appearance.h"
#include "ui/ProgramWindows.h"
#include "ui/QtUserDialogs.h"
#include "ui/TfrmMain.h"
#include "ui/UnitHead.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    zenkaru::ApplyApplicationLook(application);

    zenkaru::UnitHead head;
    zenkaru::QtUserDialogs dialogs;
    zenkaru::ProgramWindows windows(head, dialogs, zenkaru::DefaultAppLocations());
    windows.main().show();
    return QApplication::exec();
}
