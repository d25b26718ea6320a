// Makes docs/screenshot.png: the main window with a folder listed, files in the target list and
// their new names. Run it under Xvfb:
// zenkaru_screenshot OUT.png
//     [TAB | log | logfail | running | conflicts | photos | reading | pattern | options | image | help | about].
// "conflicts" (docs/conflicts.png): two new names already taken by files of the folder.
// "logfail": the log window after a run whose rows met those names; "running": the status bar of a run.
// "photos" (docs/photos.png): photos of two cameras named after their shooting dates, in the order
// they were taken.
// "reading" (docs/reading.png): the same photos while their shooting dates are being read, the
// progress bar showing it and the new names waiting.
// "pattern": a regular expression that does not compile, with its error under the boxes.
// "options", "image", "help", "about": the options dialog on its tab "挿入日時", the picture viewer
// showing a photo of the folder, the help at the options page, the version box.
// ZENKARU_SHOT_POINTS=10 sets the desktop font to 10 points, ZENKARU_SHOT_DARK=1 a dark palette.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFont>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QPalette>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "storage/FormatFile.h"
#include "storage/OptionFile.h"
#include "support/Pictures.h"
#include "support/TempFolder.h"
#include "ui/MainWindowFixture.h"
#include "ui/PrintingUserDialogs.h"
#include "ui/Appearance.h"
#include "ui/ListView.h"
#include "ui/RadioGroup.h"
#include "ui/ShootingDateReader.h"
#include "ui/HelpService.h"
#include "ui/ProgramWindows.h"
#include "ui/TAboutBox.h"
#include "ui/TdlgOption.h"
#include "ui/TfrmImage.h"
#include "ui/TfrmLog.h"
#include "ui/TfrmMain.h"
#include "ui/UiText.h"
#include "ui_TdlgOption.h"
#include "ui_TfrmLog.h"
#include "ui_TfrmMain.h"

namespace {

// A photo to look at: a sky, a sun and two hills.
void drawPhoto(const QString& path)
{
    QImage photo(1200, 800, QImage::Format_RGB32);
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 800);
    sky.setColorAt(0, QColor(0x3A, 0x7B, 0xD5));
    sky.setColorAt(1, QColor(0xF6, 0xC2, 0x8B));
    painter.fillRect(photo.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF, 0xE0, 0x70));
    painter.drawEllipse(QPointF(860, 300), 90, 90);
    QPainterPath far;
    far.moveTo(0, 620);
    far.cubicTo(300, 380, 600, 420, 1200, 600);
    far.lineTo(1200, 800);
    far.lineTo(0, 800);
    painter.setBrush(QColor(0x4E, 0x6E, 0x5D));
    painter.drawPath(far);
    QPainterPath near;
    near.moveTo(0, 720);
    near.cubicTo(400, 560, 800, 760, 1200, 680);
    near.lineTo(1200, 800);
    near.lineTo(0, 800);
    painter.setBrush(QColor(0x2F, 0x4F, 0x3A));
    painter.drawPath(near);
    painter.end();
    photo.save(path, "JPG", 90);
}

// Shows a window, waits until it is painted, and saves what it shows.
bool grabWindow(QWidget& shown, const char* path)
{
    shown.show();
    if (!QTest::qWaitForWindowExposed(&shown)) {
        return false;
    }
    QTest::qWait(300);
    return shown.grab().save(QString::fromLocal8Bit(path));
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // A desktop's font size and a dark theme, as a platform theme would set them.
    if (const int points = qEnvironmentVariableIntValue("ZENKARU_SHOT_POINTS"); points > 0) {
        QFont font = QApplication::font();
        font.setPointSize(points);
        QApplication::setFont(font);
    }
    if (qEnvironmentVariableIsSet("ZENKARU_SHOT_DARK")) {
        QApplication::setStyle(QStringLiteral("Fusion"));
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(0x2D, 0x2D, 0x30));
        dark.setColor(QPalette::WindowText, QColor(0xE8, 0xE8, 0xE8));
        dark.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
        dark.setColor(QPalette::AlternateBase, QColor(0x2A, 0x2A, 0x2D));
        dark.setColor(QPalette::Text, QColor(0xE8, 0xE8, 0xE8));
        dark.setColor(QPalette::Button, QColor(0x3A, 0x3A, 0x3D));
        dark.setColor(QPalette::ButtonText, QColor(0xE8, 0xE8, 0xE8));
        dark.setColor(QPalette::Highlight, QColor(0x3D, 0x7A, 0xC7));
        dark.setColor(QPalette::HighlightedText, Qt::white);
        dark.setColor(QPalette::ToolTipBase, QColor(0x3A, 0x3A, 0x3D));
        dark.setColor(QPalette::ToolTipText, QColor(0xE8, 0xE8, 0xE8));
        dark.setColor(QPalette::Link, QColor(0x8A, 0xB4, 0xF8));
        dark.setColor(QPalette::PlaceholderText, QColor(0x9A, 0x9A, 0x9A));
        dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
        dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
        dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
        QApplication::setPalette(dark);
    }
    zenkaru::ApplyApplicationLook(application);
    if (argc < 2) {
        std::fprintf(stderr, "usage: zenkaru_screenshot OUT.png\n");
        return 2;
    }

    const zenkaru::test::TempFolder program;
    const zenkaru::test::TempFolder home;
    const QString photos = QString::fromStdString(home / "写真");
    zenkaru::test::makeFolder(QString::fromStdString(home.path()), QStringLiteral("写真"));
    const QString scene = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const bool photoScene = scene == QStringLiteral("photos") || scene == QStringLiteral("reading");
    if (photoScene) {
        // Two cameras on one trip: each restarts its numbers, their shots interleave.
        const std::pair<const char*, const char*> shots[] = {
            {"IMG_0001.JPG", "2024:05:03 09:15:02"}, {"IMG_0002.JPG", "2024:05:03 11:40:51"},
            {"IMG_0003.JPG", "2024:05:04 08:02:13"}, {"IMG_0004.JPG", "2024:05:04 16:30:00"},
            {"DSC_0001.JPG", "2024:05:03 10:05:47"}, {"DSC_0002.JPG", "2024:05:03 13:22:09"},
            {"DSC_0003.JPG", "2024:05:04 12:48:35"}, {"DSC_0004.JPG", "2024:05:05 07:55:20"},
        };
        for (const auto& [name, taken] : shots) {
            zenkaru::test::writePhoto((photos + QLatin1Char('/') + QLatin1String(name)).toStdString(), taken);
        }
    }
    if (!photoScene) {
        zenkaru::test::makeFiles(photos,
                                 {"IMG_0012.JPG", "IMG_0013.JPG", "IMG_0014.JPG", "IMG_0015.JPG", "IMG_0021.JPG",
                                  "IMG_0022.JPG", "IMG_0023.JPG", "旅行メモ.txt", "地図.png"},
                                 180000);
    }
    if (scene == QStringLiteral("conflicts") || scene == QStringLiteral("logfail")) {
        // Left from an earlier run.
        zenkaru::test::makeFiles(photos, {"京都旅行_002.jpg", "京都旅行_005.jpg"}, 180000);
    }
    if (scene == QStringLiteral("running")) {
        QStringList many;
        for (int i = 0; i < 3000; ++i) {
            many.append(QStringLiteral("m%1").arg(i));
        }
        zenkaru::test::makeFiles(photos, many, 1);
    }
    zenkaru::OptionSettings options;
    zenkaru::ReadWriteOptionFile(program / "Zenkaru.opt", 1, options);
    zenkaru::ConversionSettings settings;
    settings.cbboxFName = photoScene ? "<撮影日時>" : "京都旅行_";
    settings.editSNo = "1";
    settings.rdgpExt = 2;
    zenkaru::ReadWriteFormatFile(program / "Zenkaru.fmt", 1, settings);

    if (scene == QStringLiteral("image")) {
        drawPhoto(photos + QStringLiteral("/IMG_0022.JPG"));
    }

    zenkaru::UnitHead head;
    zenkaru::test::PrintingUserDialogs dialogs;
    zenkaru::ProgramWindows windows(head, dialogs,
                                    {QString::fromStdString(program.path()) + QStringLiteral("/"), photos});
    zenkaru::TfrmMain& window = windows.main();
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        return 1;
    }

    Ui::TfrmMain& ui = *window.form();
    if (scene == QStringLiteral("photos")) {
        zenkaru::test::triggerAction(window, "AddListAll");
        zenkaru::test::triggerAction(window, "TakenOrder");
        auto* reader = window.findChild<zenkaru::ShootingDateReader*>();
        if (!QTest::qWaitFor([reader] { return !reader->reading(); })) {
            return 1;
        }
        QTest::qWait(200);
        return window.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
    }
    if (scene == QStringLiteral("reading")) {
        // A slow card: the fourth picture is still being read when the window is grabbed.
        static std::atomic<int> reads{0};
        auto* reader = window.findChild<zenkaru::ShootingDateReader*>();
        reader->setFileHook([](const std::atomic<bool>& cancelled) {
            if (reads.fetch_add(1) >= 3) {
                while (!cancelled.load()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            }
        });
        zenkaru::test::triggerAction(window, "AddListAll");
        zenkaru::test::triggerAction(window, "TakenOrder");
        // Long enough for the names of the pictures read to come in.
        QTest::qWait(800);
        const bool saved = window.grab().save(QString::fromLocal8Bit(argv[1]));
        reader->forget();
        return saved ? 0 : 1;
    }
    zenkaru::test::clickHeader(*ui.lstvOld, 0);
    zenkaru::test::clickHeader(*ui.lstvOld, 0);
    zenkaru::test::selectRows(*ui.lstvOld, {0, 1, 2, 3, 4});
    zenkaru::test::triggerAction(window, "AddList");
    zenkaru::test::selectRows(*ui.lstvObj, {2});
    zenkaru::test::triggerAction(window, "MoveInsert");
    zenkaru::test::selectRows(*ui.lstvOld, {0});
    // A second argument picks another tab of the settings, "log" the log window after a run, or one of the scenes
    // above.
    if (scene == QStringLiteral("log") || scene == QStringLiteral("logfail")) {
        bool saved = false;
        dialogs.onModal = [&](QDialog& shown) {
            shown.show();
            if (QTest::qWaitForWindowExposed(&shown)) {
                // With failed rows, their reasons at the right end of the list.
                if (scene == QStringLiteral("logfail")) {
                    QScrollBar* across = windows.log().form()->lstvLog->horizontalScrollBar();
                    across->setValue(across->maximum());
                }
                QTest::qWait(200);
                saved = shown.grab().save(QString::fromLocal8Bit(argv[1]));
            }
            shown.hide();
        };
        ui.ckboxDelete->setChecked(false);
        ui.ckboxCTime->setChecked(argc > 3);
        dialogs.confirmAnswer = scene == QStringLiteral("logfail");
        zenkaru::test::triggerAction(window, "Rename");
        return saved ? 0 : 1;
    }
    if (scene == QStringLiteral("options") || scene == QStringLiteral("about")) {
        bool saved = false;
        dialogs.onModal = [&](QDialog& shown) {
            saved = grabWindow(shown, argv[1]);
            shown.hide();
        };
        if (scene == QStringLiteral("about")) {
            zenkaru::test::triggerAction(window, "Version");
            return saved ? 0 : 1;
        }
        Ui::TdlgOption& option = *windows.option().form();
        // A third argument shows another page of the dialog.
        option.PageControl1->setCurrentIndex(argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 2);
        for (QCheckBox* box : {option.ckboxHour, option.ckboxMin, option.ckboxUnitDate, option.ckboxUnitTime}) {
            box->setChecked(true);
        }
        option.rdgpYearFmt->setItemIndex(5);
        windows.option().BuildUserDateFormat();
        zenkaru::test::triggerAction(window, "Option");
        return saved ? 0 : 1;
    }
    if (scene == QStringLiteral("image")) {
        zenkaru::test::doubleClickRow(*ui.lstvOld, 0);
        return grabWindow(windows.image(), argv[1]) ? 0 : 1;
    }
    if (scene == QStringLiteral("help")) {
        windows.help().showContext(&window, 158);
        return grabWindow(*windows.help().window(), argv[1]) ? 0 : 1;
    }
    if (scene == QStringLiteral("pattern")) {
        ui.rdgpMode->setItemIndex(3);
        ui.ckboxRegex->setChecked(true);
        ui.cbboxOldStr->setEditText(QStringLiteral("IMG_(\\d+"));
        ui.cbboxNewStr->setEditText(QStringLiteral("photo-$1"));
    } else if (scene == QStringLiteral("running")) {
        // The status bar as a run shows it, 中止 beside the progress bar, taken while a long run works.
        bool saved = false;
        QTimer::singleShot(0, [&] { saved = window.grab().save(QString::fromLocal8Bit(argv[1])); });
        zenkaru::test::triggerAction(window, "AddListAll");
        zenkaru::test::triggerAction(window, "Rename");
        return saved ? 0 : 1;
    } else if (!scene.isEmpty() && scene != QStringLiteral("conflicts")) {
        ui.PageControl1->setCurrentIndex(scene.toInt());
        // The timestamp tab with its switches on, and the note where creation times can't be set.
        if (ui.PageControl1->currentWidget() == ui.tsheetTime) {
            ui.ckboxCTime->setChecked(true);
            ui.ckboxUTime->setChecked(true);
        }
    }
    QTest::qWait(200);

    const bool saved = window.grab().save(QString::fromLocal8Bit(argv[1]));
    return saved ? 0 : 1;
}
