#include <QApplication>

#include "ui/AppLocations.h"
#include "ui/Appearance.h"
#include "ui/QtUserDialogs.h"
#include "ui/TfrmLog.h"
#include "ui/TfrmMain.h"
#include "ui/UnitHead.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    zenkaru::ApplyApplicationLook(application);

    zenkaru::UnitHead head;
    zenkaru::QtUserDialogs dialogs;
    zenkaru::TfrmMain frmMain(head, dialogs, zenkaru::DefaultAppLocations());
    zenkaru::TfrmLog frmLog(head, dialogs, &frmMain);
    frmMain.setLogWindow(&frmLog);

    frmMain.show();
    return QApplication::exec();
}
