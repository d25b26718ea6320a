/*
 * Starts the real windows through a MainWindowFixture and measures what was laid out: control
 * sizes, list widths, status bar panels, shortened log paths and help page colours. Each test
 * builds its own fixture, writes the settings files, calls start and only then asks for windows;
 * geometry is read after the window is exposed and pending events have run. The application font
 * is the state the tests share: it is saved once at the beginning, changed by the data rows that
 * name a point size, and put back afterwards. One helper walks a window's visible controls and
 * returns a message for each misfit, so an empty list means success.
 */
#include <algorithm>
#include <cmath>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QScopeGuard>
#include <QSizeGrip>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>

#include "types/LogEntry.h"
#include "ui/Appearance.h"
#include "ui/HelpService.h"
#include "ui/HelpWindow.h"
#include "ui/ListView.h"
#include "ui/TAboutBox.h"
#include "ui/LogModel.h"
#include "ui/MainWindowFixture.h"
#include "ui/TdlgOption.h"
#include "ui/TfrmLog.h"
#include "ui/TfrmMain.h"
#include "ui/UiText.h"
#include "ui_HelpWindow.h"
#include "ui_TfrmLog.h"
#include "ui_TfrmMain.h"

using namespace zenkaru;
using namespace zenkaru::test;

// The windows follow the desktop's font: nothing is cut at any size, and the lists take the room.
class LayoutTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firstStartSizeAndExtraWidthForTheLists();
    void logPathsKeepTheirFileNames();
    void helpReadsInADarkPalette();
    void nothingIsCutAtAnyFont_data();
    void nothingIsCutAtAnyFont();
    void statusBarKeepsItsPanelsBesideAHint_data();
    void statusBarKeepsItsPanelsBesideAHint();

private:
    // The controls of `window` whose text does not fit or that stick out of what holds them.
    static QStringList cutControls(QWidget& window);
    // The application's font once the look is applied. Each data row starts from a copy of it, so
    // a size set by one row does not carry into the next.
    QFont m_desktopFont;
};

void LayoutTest::initTestCase()
{
    // QTEST_MAIN creates a QApplication in a widgets test, which is what makes this downcast
    // valid.
    ApplyApplicationLook(*static_cast<QApplication*>(QCoreApplication::instance()));
    // Read after the look is applied, so that a font set by it would be the one saved.
    m_desktopFont = QApplication::font();
}

// The window must be on screen and its layout settled, since hidden controls are passed over. Each
// entry names a control with its actual and needed size, or the ancestor it sticks out of; a
// control is reported once at most.
QStringList LayoutTest::cutControls(QWidget& window)
{
    QStringList cut;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        // Controls on a tab page that is not current are hidden too, so callers switch through the
        // pages and call again for each.
        if (!widget->isVisible()) {
            continue;
        }
        // Lists scroll, tool bars fold into their extension, the status bar is laid out by its panels.
        bool scrolls = false;
        // Looks at ancestors only, so a list or tool bar is itself still checked while its
        // contents are not. The walk ends below `window`, whose own type does not matter.
        for (QWidget* up = widget->parentWidget(); up != nullptr && up != &window; up = up->parentWidget()) {
            scrolls = scrolls || qobject_cast<QAbstractItemView*>(up) != nullptr ||
                      qobject_cast<QToolBar*>(up) != nullptr || qobject_cast<QStatusBar*>(up) != nullptr ||
                      qobject_cast<QMenuBar*>(up) != nullptr;
        }
        // The status bar itself is left out here as well, unlike the other containers.
        if (scrolls || qobject_cast<QStatusBar*>(widget) != nullptr) {
            continue;
        }
        const QString name = widget->objectName();
        // A default QSize is invalid. A control that matches no branch below keeps it, skips the
        // size check, and is still checked for sticking out.
        QSize needed;
        if (auto* label = qobject_cast<QLabel*>(widget);
            label != nullptr && !label->wordWrap() && !label->text().isEmpty() && label->pixmap().isNull()) {
            // Labels that wrap are left out of this branch because their height depends on their
            // width, so one size hint does not tell whether the text fits.
            needed = label->sizeHint();
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget);
                   button != nullptr && !button->text().isEmpty() && qobject_cast<QPushButton*>(widget) == nullptr) {
            // Its box and whole text in width; its line of text in height (the rest is padding).
            needed = QSize(button->sizeHint().width(), button->fontMetrics().height());
        } else if (auto* push = qobject_cast<QPushButton*>(widget); push != nullptr && !push->text().isEmpty()) {
            // The mnemonic mark is not drawn, so "&Close" is measured as "Close". Eight pixels are
            // added for the edges instead of using the size hint, which would also count the
            // style's padding.
            QString text = push->text();
            text.remove(QLatin1Char('&'));
            needed = QSize(push->fontMetrics().horizontalAdvance(text) + 8, push->fontMetrics().height());
        } else if (auto* group = qobject_cast<QGroupBox*>(widget); group != nullptr && !group->title().isEmpty()) {
            // Its title; what it holds is looked at one by one.
            needed = QSize(group->minimumSizeHint().width(), group->fontMetrics().height());
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget);
                   edit != nullptr && edit->property("chars").isValid()) {
            // A field with the dynamic property "chars" must show that many digits: with 4 it
            // needs the width of "0000". Fields without the property are only checked for sticking
            // out.
            needed = QSize(edit->fontMetrics().horizontalAdvance(QString(edit->property("chars").toInt(), u'0')),
                           edit->fontMetrics().height());
        }
        // Too small in either direction counts: a label of 80x15 that needs 90x15 gives "name
        // 80x15 < 90x15".
        if (needed.isValid() && (widget->width() < needed.width() || widget->height() < needed.height())) {
            cut.append(QStringLiteral("%1 %2x%3 < %4x%5")
                           .arg(name)
                           .arg(widget->width())
                           .arg(widget->height())
                           .arg(needed.width())
                           .arg(needed.height()));
            continue;
        }
        // Inside every widget that holds it, up to the window.
        for (QWidget* up = widget->parentWidget(); up != nullptr; up = up->parentWidget()) {
            // The control's rectangle in the ancestor's coordinates. At x 90 with a width of 20 it
            // covers 90 to 109, which is outside an ancestor 100 wide.
            const QRect inUp(widget->mapTo(up, QPoint(0, 0)), widget->size());
            // A control may fit its direct parent and still be clipped further up, so the walk
            // goes on; the innermost ancestor that fails is the one named.
            if (!up->rect().contains(inUp)) {
                cut.append(name + QStringLiteral(" sticks out of ") + up->objectName());
                break;
            }
            // The window's own place in a parent or on the screen is of no interest, so the walk
            // ends here.
            if (up == &window) {
                break;
            }
        }
    }
    return cut;
}

void LayoutTest::nothingIsCutAtAnyFont_data()
{
    // Zero stands for the saved font unchanged; other values replace its point size.
    QTest::addColumn<int>("points");
    QTest::newRow("the desktop's font") << 0;
    QTest::newRow("10 pt") << 10;
    QTest::newRow("12 pt") << 12;
}

void LayoutTest::nothingIsCutAtAnyFont()
{
    QFETCH(int, points);
    QFont font = m_desktopFont;
    if (points > 0) {
        font.setPointSize(points);
    }
    // Set before the fixture exists, so the windows are built with this font rather than changed
    // to it later.
    QApplication::setFont(font);
    {
        // The inner block destroys the fixture before the font is put back at the end.
        MainWindowFixture fixture;
        fixture.writeDefaultSettingsFiles();
        fixture.start();
        TfrmMain& window = fixture.window();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTabWidget* tabs = fixture.ui().PageControl1;
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            // Switching pages posts layout requests; they must run before anything on the new page
            // is measured.
            QCoreApplication::processEvents();
            const QStringList cut = cutControls(window);
            QVERIFY2(cut.isEmpty(), qPrintable(tabs->tabText(tab) + QStringLiteral(": ") + cut.join(u", ")));
        }
        // The options dialog keeps its designed size at the desktop's font and grows where a larger
        // font needs it.
        if (points == 0) {
            // Compared before the dialog is shown, and only at the saved font, because a larger
            // one may make it grow.
            QCOMPARE(fixture.option().size(), QSize(463, 335));
        }
        for (QWidget* other : {static_cast<QWidget*>(&fixture.log()), static_cast<QWidget*>(&fixture.about()),
                               static_cast<QWidget*>(&fixture.option())}) {
            other->show();
            QVERIFY(QTest::qWaitForWindowExposed(other));
            auto* pages = other->findChild<QTabWidget*>();
            // A window without a tab widget gives a null `pages` and is checked once as a whole.
            for (int page = 0; page < (pages != nullptr ? pages->count() : 1); ++page) {
                if (pages != nullptr) {
                    pages->setCurrentIndex(page);
                    QCoreApplication::processEvents();
                }
                const QStringList cut = cutControls(*other);
                QVERIFY2(cut.isEmpty(), qPrintable(other->objectName() + QStringLiteral(": ") + cut.join(u", ")));
            }
            other->hide();
        }
    }
    QFont desktop = m_desktopFont;
    // Setting the same size again marks it as explicitly set in the QFont, a mark that Qt heeds
    // when it merges fonts.
    desktop.setPointSizeF(m_desktopFont.pointSizeF());
    QApplication::setFont(desktop);
}

void LayoutTest::statusBarKeepsItsPanelsBesideAHint_data()
{
    // The same three font rows serve both tests.
    nothingIsCutAtAnyFont_data();
}

void LayoutTest::statusBarKeepsItsPanelsBesideAHint()
{
    QFETCH(int, points);
    QFont font = m_desktopFont;
    if (points > 0) {
        font.setPointSize(points);
    }
    QApplication::setFont(font);
    // QVERIFY and QCOMPARE return from the function on failure, and the guard restores the font
    // then too. Being declared before the fixture, it runs after the fixture is destroyed.
    const auto restore = qScopeGuard([this] { QApplication::setFont(m_desktopFont); });

    MainWindowFixture fixture;
    fixture.writeDefaultSettingsFiles();
    QStringList names;
    for (int i = 1; i <= 12; ++i) {
        names.append(QStringLiteral("IMG_%1.JPG").arg(i));
    }
    makeFiles(fixture.documents(), names);
    fixture.start();
    TfrmMain& window = fixture.window();
    Ui::TfrmMain& ui = fixture.ui();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (points == 0) {
        // Fixed only for the saved font; larger ones may need a wider window.
        QCOMPARE(window.width(), 764);
    }
    triggerAction(window, "AddListAll");
    // Every new name holds "/": every row is in conflict, and the count has two digits.
    ui.cbboxFName->setEditText(QStringLiteral("a/"));
    QCOMPARE(window.conflictCountText(), QStringLiteral("競合 12 件"));

    // A menu item's hint, as the menu sends it when the pointer rests on the item.
    ui.Rename->showStatusText(&window);
    QCoreApplication::processEvents();
    const QLabel& hint = window.statusHint();
    QCOMPARE(hint.text(), ui.Rename->statusTip());
    QVERIFY(hint.isVisible());
    // At least as wide as its size hint, so the hint's text is whole.
    QVERIFY2(hint.width() >= hint.sizeHint().width(), qPrintable(QString::number(hint.width())));

    // The counts and the conflicts stay whole beside it, each in its own place inside the bar.
    const QRect bar = ui.statBar->rect();
    // Places of the panels already checked. Comparing each panel with the earlier ones covers all
    // six pairs of the four.
    QList<QRect> taken;
    // Least widths in pixels; zero leaves the third panel to its text alone. The larger of the two
    // applies: a first panel whose text needs 120 must still have 150, and one that needs 180 must
    // have 180.
    const int designed[] = {150, 150, 0, 50};
    for (int i = 0; i < 4; ++i) {
        const QLabel& panel = window.statusPanel(i);
        const QRect place(panel.mapTo(ui.statBar, QPoint(0, 0)), panel.size());
        QVERIFY2(panel.isVisible() && bar.contains(place), qPrintable(panel.objectName()));
        for (const QRect& other : taken) {
            QVERIFY2(!other.intersects(place), qPrintable(panel.objectName()));
        }
        taken.append(place);
        QVERIFY2(panel.width() >= std::max(designed[i], panel.sizeHint().width()),
                 qPrintable(QStringLiteral("%1 %2: %3").arg(panel.objectName(), panel.text()).arg(panel.width())));
    }
    QCOMPARE(window.statusPanel(0).text(), QStringLiteral("オブジェクト数 0"));
    QCOMPARE(window.statusPanel(1).text(), QStringLiteral("選択数 12"));
    // The size grip sits at the end of the bar, so only the last panel is compared with it. A
    // hidden grip covers nothing.
    for (const QSizeGrip* grip : ui.statBar->findChildren<QSizeGrip*>()) {
        QVERIFY(!grip->isVisible() ||
                !QRect(grip->mapTo(ui.statBar, QPoint(0, 0)), grip->size()).intersects(taken.last()));
    }
}

void LayoutTest::firstStartSizeAndExtraWidthForTheLists()
{
    MainWindowFixture fixture;
    fixture.writeDefaultSettingsFiles();
    fixture.start();
    TfrmMain& window = fixture.window();
    Ui::TfrmMain& ui = fixture.ui();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.size(), QSize(764, 710));
    QCOMPARE(ui.lstvOld->width(), 300);
    QCOMPARE(ui.lstvNew->width(), 200);
    // The number fields are as wide as their digits.
    QCOMPARE(ui.editSNo->width(), FieldWidthForDigits(*ui.editSNo, 6));
    QCOMPARE(ui.editCYear->width(), FieldWidthForDigits(*ui.editCYear, 4));

    // Widths before the resize, to measure the gain of each list against.
    const int oldWidth = ui.lstvOld->width();
    const int objWidth = ui.lstvObj->width();
    const int newWidth = ui.lstvNew->width();
    const int tabsWidth = ui.PageControl1->width();
    // 300 pixels wider than the 764 checked above, with the height unchanged. Each list must gain
    // more than 40 of them, while the tabs above must gain all 300.
    window.resize(1064, 710);
    QCoreApplication::processEvents();
    QVERIFY2(ui.lstvOld->width() > oldWidth + 40, qPrintable(QString::number(ui.lstvOld->width())));
    QVERIFY2(ui.lstvObj->width() > objWidth + 40, qPrintable(QString::number(ui.lstvObj->width())));
    QVERIFY2(ui.lstvNew->width() > newWidth + 40, qPrintable(QString::number(ui.lstvNew->width())));
    // The settings above the lists reach the right edge: no empty band beside the tabs.
    QCOMPARE(ui.PageControl1->width(), tabsWidth + 300);
}

void LayoutTest::logPathsKeepTheirFileNames()
{
    MainWindowFixture fixture;
    fixture.writeDefaultSettingsFiles();
    fixture.start();
    TfrmLog& log = fixture.log();
    const QString folder = QStringLiteral("/home/someone/写真/2023年の夏休み/京都と奈良の旅行/一日目");
    // One log row; counted from zero, its fields 4 and 7 are the old and new paths, the same
    // columns that are read back below.
    log.setRun({{"1", "RENAME", "     ", "0", toStdString(folder + QStringLiteral("/IMG_0012.JPG")), "c", "m",
                 toStdString(folder + QStringLiteral("/京都旅行_001.jpg")), "c", "m"}},
               QStringLiteral("処理対象 1 件    変換済 1 件    未変換 0 件"), {}, {});
    ListView& list = *log.form()->lstvLog;
    QCOMPARE(list.textElideMode(), Qt::ElideMiddle);
    const QModelIndex oldPath = list.model()->index(0, 4);
    const QModelIndex newPath = list.model()->index(0, 7);
    // The tool tip keeps the full path, whatever the cell has room for.
    QCOMPARE(oldPath.data(Qt::ToolTipRole).toString(), folder + QStringLiteral("/IMG_0012.JPG"));
    QCOMPARE(newPath.data(Qt::ToolTipRole).toString(), folder + QStringLiteral("/京都旅行_001.jpg"));
    // What the cells show of paths too long for them ends in the whole file name.
    log.show();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    for (const QModelIndex& index : {oldPath, newPath}) {
        auto* delegate = dynamic_cast<PathDelegate*>(list.itemDelegateForIndex(index));
        QVERIFY(delegate != nullptr);
        // Asks the delegate for the text it would paint, without painting. The rectangle and font
        // must be filled in first, since the room for the text depends on them.
        QStyleOptionViewItem option;
        option.initFrom(list.viewport());
        option.widget = &list;
        option.rect = list.visualRect(index);
        delegate->initStyleOption(&option, index);
        // The part after the last slash, such as "IMG_0012.JPG".
        const QString name = index.data(Qt::ToolTipRole).toString().section(QLatin1Char('/'), -1);
        QVERIFY2(option.text.endsWith(QLatin1Char('/') + name), qPrintable(option.text));
        // The ellipsis shows that the path really was shortened; without this check a column wide
        // enough for the whole path would pass and prove nothing.
        QVERIFY2(option.text.contains(QChar(0x2026)), qPrintable(option.text));
        QVERIFY(option.fontMetrics.horizontalAdvance(option.text) <= option.rect.width());
    }
    // A name longer than its column alone is cut in its middle.
    const QFontMetrics metrics = list.fontMetrics();
    // Sixty wide characters cannot fit in 120 pixels, so dropping the folders is not enough here.
    // The extension must survive the cut.
    const QString longName = QStringLiteral("/a/") + QString(60, u'長') + QStringLiteral(".jpg");
    const QString cut = ElidePath(longName, metrics, 120);
    QVERIFY2(cut.endsWith(QStringLiteral(".jpg")) && metrics.horizontalAdvance(cut) <= 120, qPrintable(cut));
    // A path that fits comes back unchanged.
    QCOMPARE(ElidePath(QStringLiteral("/a/b.jpg"), metrics, 400), QStringLiteral("/a/b.jpg"));
}

void LayoutTest::helpReadsInADarkPalette()
{
    // Contrast as the web's accessibility guidelines reckon it; 4.5 is their bar for text.
    const auto luminance = [](const QColor& colour) {
        // Undoes the screen's gamma for a channel from 0 to 1: a straight line near black, a power
        // curve above it.
        const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
    };
    const auto contrast = [&](const QColor& a, const QColor& b) {
        // Sorting the two makes the order of the arguments irrelevant. White on black gives 1.05 /
        // 0.05 = 21, and two equal colours give 1.
        const double high = std::max(luminance(a), luminance(b));
        const double low = std::min(luminance(a), luminance(b));
        return (high + 0.05) / (low + 0.05);
    };
    // Finds the rule, then the first such property after it, and takes seven characters, so the
    // sheet must write colours as "#rrggbb". The space before the property keeps "color" from
    // matching inside "background-color".
    const auto colourOf = [](const QString& sheet, const QString& rule, const QString& property) {
        const qsizetype at = sheet.indexOf(rule + QStringLiteral(" {"));
        const QString key = QStringLiteral(" ") + property + QStringLiteral(": ");
        const qsizetype from = sheet.indexOf(key, at) + key.size();
        return QColor(sheet.mid(from, 7));
    };

    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2B, 0x2B, 0x2B));
    dark.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
    dark.setColor(QPalette::Text, QColor(0xE6, 0xE6, 0xE6));
    dark.setColor(QPalette::WindowText, QColor(0xE6, 0xE6, 0xE6));
    dark.setColor(QPalette::Highlight, QColor(0x3D, 0x7A, 0xC7));
    QPalette light;
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, Qt::black);
    light.setColor(QPalette::Highlight, QColor(0x30, 0x8C, 0xC6));
    for (const QPalette& palette : {dark, light}) {
        const QString sheet = HelpWindow::PageColours(palette);
        const QColor base = palette.color(QPalette::Base);
        QVERIFY2(contrast(colourOf(sheet, QStringLiteral("h1, h2"), QStringLiteral("color")), base) >= 4.5,
                 qPrintable(sheet));
        QVERIFY2(contrast(colourOf(sheet, QStringLiteral("th"), QStringLiteral("color")),
                          colourOf(sheet, QStringLiteral("th"), QStringLiteral("background-color"))) >= 4.5,
                 qPrintable(sheet));
        // Preformatted text is measured in the palette's own text colour, against the background
        // that the sheet gives it.
        QVERIFY2(contrast(palette.color(QPalette::Text),
                          colourOf(sheet, QStringLiteral("pre"), QStringLiteral("background-color"))) >= 4.5,
                 qPrintable(sheet));
        QVERIFY2(contrast(colourOf(sheet, QStringLiteral(".see"), QStringLiteral("color")), base) >= 4.5,
                 qPrintable(sheet));
    }

    // The page shown takes the colours of the window's palette, also when it changes while open.
    MainWindowFixture fixture;
    fixture.writeDefaultSettingsFiles();
    fixture.start();
    // The help window is opened first, because the next line dereferences the pointer to it.
    fixture.help().showContents(&fixture.window());
    HelpWindow& help = *fixture.help().window();
    help.setPalette(dark);
    QCoreApplication::processEvents();
    QTextBrowser& browser = *help.form()->browser;
    // Compared with the browser's own palette, which it inherits from the help window, so this
    // also shows that the change reached the child.
    QCOMPARE(browser.document()->defaultStyleSheet(), HelpWindow::PageColours(browser.palette()));
    QVERIFY(browser.document()->defaultStyleSheet().contains(QStringLiteral("#1e1e1e")));
    // A new default style sheet does not restyle text already in a QTextDocument. Looking in the
    // document's HTML therefore checks that the open page was set again, not just that the sheet
    // was replaced.
    QVERIFY(!browser.document()->toHtml().contains(QStringLiteral("#e6edf6")));
}

// The Q_OBJECT class is defined in this source file, so its moc output has to be included after it
// for the test to link.
QTEST_MAIN(LayoutTest)
#include "Layout_test.moc"
