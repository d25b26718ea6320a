// Makes docs/screenshot.png: the main window with a folder listed, files in the target list and
// their new names. Run it under Xvfb: zenkaru_screenshot OUT.png [TAB | log | folder | conflicts | pattern].
// "conflicts" (docs/conflicts.png): two new names already taken by files of the folder.
// "pattern": a regular expression that does not compile, with its error under the boxes.
#include <cstdio>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include "storage/FormatFile.h"
#include "storage/OptionFile.h"
#include "support/TempFolder.h"
#include "ui/MainWindowFixture.h"
#include "ui/PrintingUserDialogs.h"
#include "ui/Appearance.h"
#include "ui/FolderDialog.h"
#include "ui/ListView.h"
#include "ui/RadioGroup.h"
#include "ui/TfrmLog.h"
#include "ui/TfrmMain.h"
#include "ui/UiText.h"
#include "ui_TfrmMain.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    zenkaru::ApplyApplicationLook(application);
    if (argc < 2) {
        std::fprintf(stderr, "usage: zenkaru_screenshot OUT.png\n");
        return 2;
    }

    const zenkaru::test::TempFolder program;
    const zenkaru::test::TempFolder home;
    const QString photos = QString::fromStdString(home / "写真");
    zenkaru::test::makeFolder(QString::fromStdString(home.path()), QStringLiteral("写真"));
    zenkaru::test::makeFiles(photos,
                             {"IMG_0012.JPG", "IMG_0013.JPG", "IMG_0014.JPG", "IMG_0015.JPG", "IMG_0021.JPG",
                              "IMG_0022.JPG", "IMG_0023.JPG", "旅行メモ.txt", "地図.png"},
                             180000);
    const QString scene = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (scene == QStringLiteral("conflicts")) {
        // Left from an earlier run.
        zenkaru::test::makeFiles(photos, {"京都旅行_002.jpg", "京都旅行_005.jpg"}, 180000);
    }
    zenkaru::OptionSettings options;
    zenkaru::ReadWriteOptionFile(program / "Zenkaru.opt", 1, options);
    zenkaru::ConversionSettings settings;
    settings.cbboxFName = "京都旅行_";
    settings.editSNo = "1";
    settings.rdgpExt = 2;
    zenkaru::ReadWriteFormatFile(program / "Zenkaru.fmt", 1, settings);

    zenkaru::UnitHead head;
    zenkaru::test::PrintingUserDialogs dialogs;
    zenkaru::TfrmMain window(head, dialogs, {QString::fromStdString(program.path()) + QStringLiteral("/"), photos});
    zenkaru::TfrmLog log(head, dialogs, &window);
    window.setLogWindow(&log);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        return 1;
    }

    Ui::TfrmMain& ui = *window.form();
    window.lstvOldColumnClick(0);
    window.lstvOldColumnClick(0);
    zenkaru::test::selectRows(*ui.lstvOld, {0, 1, 2, 3, 4});
    window.AddListExecute();
    zenkaru::test::selectRows(*ui.lstvObj, {2});
    window.MoveInsertExecute();
    zenkaru::test::selectRows(*ui.lstvOld, {0});
    // A second argument picks another tab of the settings, "log" the log window after a run, "folder" the folder
    // picker, or one of the scenes above.
    if (scene == QStringLiteral("log")) {
        bool saved = false;
        dialogs.onModal = [&](QDialog& shown) {
            shown.show();
            if (QTest::qWaitForWindowExposed(&shown)) {
                QTest::qWait(200);
                saved = shown.grab().save(QString::fromLocal8Bit(argv[1]));
            }
            shown.hide();
        };
        ui.ckboxDelete->setChecked(false);
        window.RenameExecute();
        return saved ? 0 : 1;
    }
    if (scene == QStringLiteral("folder")) {
        zenkaru::FolderDialog picker(&window, QStringLiteral("変換元フォルダの選択"));
        picker.selectPath(photos);
        picker.show();
        if (!QTest::qWaitForWindowExposed(&picker)) {
            return 1;
        }
        QTest::qWait(300);
        return picker.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
    }
    if (scene == QStringLiteral("pattern")) {
        ui.rdgpMode->setItemIndex(3);
        window.rdgpModeClick();
        ui.ckboxRegex->setChecked(true);
        ui.cbboxOldStr->setEditText(QStringLiteral("IMG_(\\d+"));
        ui.cbboxNewStr->setEditText(QStringLiteral("photo-$1"));
    } else if (!scene.isEmpty() && scene != QStringLiteral("conflicts")) {
        ui.PageControl1->setCurrentIndex(scene.toInt());
    }
    QTest::qWait(200);

    const bool saved = window.grab().save(QString::fromLocal8Bit(argv[1]));
    return saved ? 0 : 1;
}
