/*
 * Checks the help pages built into the program, the ways that lead to them, and the version box. A
 * topic is reached by number, by F1 on a control, through the contents tree, by keyword or from a
 * Help button; the tests then read the page address from the one help window the fixture owns.
 * Links and topic targets are followed through the resources as text, without opening the window.
 * helpWindow() may be called only after an action that has opened the help.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>

#include "ui/Appearance.h"
#include "ui/HelpService.h"
#include "ui/HelpWindow.h"
#include "ui/MainWindowFixture.h"
#include "ui/TAboutBox.h"
#include "ui/TdlgOption.h"
#include "ui/TfrmLog.h"
#include "ui/TfrmMain.h"
#include "ui_HelpWindow.h"
#include "ui_TAboutBox.h"
#include "ui_TdlgOption.h"
#include "ui_TfrmLog.h"
#include "ui_TfrmMain.h"

using namespace zenkaru;
using namespace zenkaru::test;

namespace {

// Gives an empty text for a path that cannot be opened, which targetExists() takes as a missing
// page.
QString resourceText(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

// Whether a target "page.html" or "page.html#anchor" names a page built in, and an anchor in it.
bool targetExists(const QString& target)
{
    // Splits the target: "mode.html#delete" has the path mode.html and the fragment delete.
    const QUrl url(target);
    const QString page = resourceText(QStringLiteral(":/help/") + url.path());
    if (page.isEmpty()) {
        return false;
    }
    // An anchor is looked for as the literal text name="delete", so one written as an id would
    // count as missing. A target without a fragment needs only the page.
    return !url.hasFragment() || page.contains(QStringLiteral("name=\"%1\"").arg(url.fragment()));
}

} // namespace

// The help built into the program, F1, and the version box.
class HelpAndAboutTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void contextNumbersOpenTheirTopics_data();
    void contextNumbersOpenTheirTopics();
    void everyLinkOfTheHelpLeadsToAPage();
    void f1OpensTheTopicOfTheNearestControl_data();
    void f1OpensTheTopicOfTheNearestControl();
    void contentsAndKeywordCommands();
    void helpOfAModalWindowIsItsOwn();
    void versionBox();

private:
    HelpWindow& helpWindow() const;

    std::unique_ptr<MainWindowFixture> m_fixture;
};

void HelpAndAboutTest::initTestCase()
{
    ApplyApplicationLook(*static_cast<QApplication*>(QCoreApplication::instance()));
}

void HelpAndAboutTest::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    m_fixture->writeDefaultSettingsFiles();
    m_fixture->start();
}

void HelpAndAboutTest::cleanup()
{
    m_fixture->dialogs().verifyDone();
    m_fixture.reset();
}

HelpWindow& HelpAndAboutTest::helpWindow() const
{
    HelpWindow* window = m_fixture->help().window();
    // QVERIFY contains a plain return, which a function that returns a reference cannot hold, so
    // it is wrapped in a lambda of its own.
    [&] { QVERIFY(window != nullptr && window->isVisible()); }();
    return *window;
}

void HelpAndAboutTest::contextNumbersOpenTheirTopics_data()
{
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("page"); // the page that must be shown, without its anchor

    QTest::newRow("2 main window") << 2 << "main.html";
    QTest::newRow("18 status bar") << 18 << "main.html";
    QTest::newRow("20 log window") << 20 << "run.html";
    QTest::newRow("32 lists") << 32 << "lists.html";
    QTest::newRow("42 mode") << 42 << "mode.html";
    QTest::newRow("60 基本変換") << 60 << "base.html";
    QTest::newRow("70 拡張変換") << 70 << "add.html";
    QTest::newRow("72 old name") << 72 << "add.html";
    QTest::newRow("74 letters") << 74 << "add.html";
    QTest::newRow("76 文字変換") << 76 << "str.html";
    QTest::newRow("78 タイムスタンプ") << 78 << "time.html";
    QTest::newRow("148 ckboxDelete") << 148 << "mode.html";
    QTest::newRow("150 ckboxFolder") << 150 << "mode.html";
    QTest::newRow("152 ckboxDspFld") << 152 << "mode.html";
    QTest::newRow("154 file kinds") << 154 << "mode.html";
    QTest::newRow("158 options") << 158 << "options.html";
    // A number that has no topic must still open something, namely the overview.
    QTest::newRow("a number without a topic") << 9999 << "overview.html";
}

void HelpAndAboutTest::contextNumbersOpenTheirTopics()
{
    QFETCH(int, context);
    QFETCH(QString, page);
    m_fixture->help().showContext(&m_fixture->window(), context);
    const QUrl shown = helpWindow().currentPage();
    // The qrc scheme shows that the page comes from the program's resources and not from a file on
    // disk.
    QCOMPARE(shown.scheme(), QStringLiteral("qrc"));
    QCOMPARE(shown.fileName(), page);
    // The table names only the page, so the anchor is checked separately: if there is one, it must
    // exist in the page, as otherwise the browser would stay at the top.
    QVERIFY2(targetExists(shown.fileName() + (shown.hasFragment() ? QLatin1Char('#') + shown.fragment() : QString())),
             qPrintable(shown.toString()));
    // The page was read: the browser shows its title.
    QVERIFY(!helpWindow().form()->browser->documentTitle().isEmpty());
}

void HelpAndAboutTest::everyLinkOfTheHelpLeadsToAPage()
{
    const QJsonObject topics =
        QJsonDocument::fromJson(resourceText(QStringLiteral(":/help/help.json")).toUtf8()).object();
    QStringList targets;
    // A std::function held in a variable, because the lambda calls itself for the children and
    // needs a name to do so.
    const std::function<void(const QJsonArray&)> contents = [&](const QJsonArray& entries) {
        for (const QJsonValue& entry : entries) {
            targets.append(entry[QStringLiteral("target")].toString());
            // An entry without children yields an empty array, which ends the recursion.
            contents(entry[QStringLiteral("children")].toArray());
        }
    };
    contents(topics[QStringLiteral("contents")].toArray());
    for (const QJsonValue& entry : topics[QStringLiteral("keywords")].toArray()) {
        targets.append(entry[QStringLiteral("target")].toString());
    }
    // Iterating over the object gives its values, the targets; the context numbers are the keys
    // and are not needed here.
    for (const QJsonValue& target : topics[QStringLiteral("contexts")].toObject()) {
        targets.append(target.toString());
    }
    QDirIterator pages(QStringLiteral(":/help"), {QStringLiteral("*.html")});
    const QRegularExpression link(QStringLiteral("href=\"([^\"]+)\""));
    while (pages.hasNext()) {
        const QString page = pages.next();
        for (const QRegularExpressionMatch& match : link.globalMatch(resourceText(page))) {
            const QString href = match.captured(1);
            // Style sheets are linked with href too but are not pages.
            if (href.endsWith(QStringLiteral(".css"))) {
                continue;
            }
            // A link within a page gets the page's name in front: "#delete" found in mode.html is
            // checked as "mode.html#delete". Other links are taken as written.
            targets.append(href.startsWith(QLatin1Char('#')) ? QUrl(page).fileName() + href : href);
        }
    }
    // Guards the check itself: if the JSON or the pages could not be read, the target list would
    // be short and no broken link would show up.
    QVERIFY(targets.size() > 100);
    QStringList broken;
    for (const QString& target : targets) {
        if (!targetExists(target)) {
            // Collected instead of failing at once, so one run goes through the whole set.
            broken.append(target);
        }
    }
    QCOMPARE(broken, QStringList());
}

void HelpAndAboutTest::f1OpensTheTopicOfTheNearestControl_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    // Includes the anchor where there is one, since neighbouring controls can share a page and
    // differ only in the place on it.
    QTest::addColumn<QString>("page");

    // clang-format off
    QTest::newRow("ckboxDelete, 148")                 << "main"   << "ckboxDelete"    << "mode.html#delete";
    QTest::newRow("edit inside cbboxExt, 154")        << "main"   << "cbboxExt"       << "mode.html#filter";
    QTest::newRow("editSNo on the tab 基本変換, 60")  << "main"   << "editSNo"        << "base.html";
    QTest::newRow("an item of rdgpOldName, 72")       << "main"   << "rdgpOldName_2"  << "add.html#oldname";
    QTest::newRow("lstvNew, 32")                      << "main"   << "lstvNew"        << "lists.html";
    // The box leads to the same page as number 2 in the table above, the one for the whole window.
    QTest::newRow("a folder box, the window's 2")     << "main"   << "cbboxOldFolder" << "main.html";
    QTest::newRow("the log's list, 20")               << "log"    << "lstvLog"        << "run.html#log";
    QTest::newRow("the options dialog, 158")          << "option" << "EditMark"       << "options.html";
    // clang-format on
}

void HelpAndAboutTest::f1OpensTheTopicOfTheNearestControl()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, page);
    // The casts give the three window classes one common type, which the conditional operator
    // needs. Any name other than log or option means the main window.
    QWidget* root = window == QStringLiteral("log")      ? static_cast<QWidget*>(&m_fixture->log())
                    : window == QStringLiteral("option") ? static_cast<QWidget*>(&m_fixture->option())
                                                         : static_cast<QWidget*>(&m_fixture->window());
    QWidget* focused = root->findChild<QWidget*>(control);
    QVERIFY(focused != nullptr);
    // In an editable combo box the keyboard focus is in the inner line edit, so F1 is sent there
    // and the topic must be found from that inner widget outwards.
    if (auto* box = qobject_cast<QComboBox*>(focused); box != nullptr && box->lineEdit() != nullptr) {
        focused = box->lineEdit();
    }
    QTest::keyClick(focused, Qt::Key_F1);
    QCOMPARE(helpWindow().currentPage(), QUrl(QStringLiteral("qrc:/help/") + page));
}

void HelpAndAboutTest::contentsAndKeywordCommands()
{
    Ui::TfrmMain& ui = m_fixture->ui();
    ui.Help->trigger();
    Ui::HelpWindow& help = *helpWindow().form();
    // The Help command opens on the contents tab, with the tree already on the entry of the page
    // shown.
    QCOMPARE(help.tabsNavigation->currentWidget(), help.tabContents);
    QCOMPARE(helpWindow().currentPage(), QUrl(QStringLiteral("qrc:/help/overview.html")));
    QCOMPARE(help.treeContents->currentIndex().data().toString(), QStringLiteral("概要"));
    QCOMPARE(helpWindow().windowTitle(), QStringLiteral("Zenkaru ヘルプ"));

    // Choosing an entry of the contents opens its page.
    const QModelIndex options =
        help.treeContents->model()
            ->match(help.treeContents->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("オプション"))
            .value(0);
    // value(0) gives an invalid index when no entry matches, which would otherwise go unnoticed
    // until the page comparison.
    QVERIFY(options.isValid());
    help.treeContents->setCurrentIndex(options);
    QCOMPARE(helpWindow().currentPage(), QUrl(QStringLiteral("qrc:/help/options.html")));

    // Switches to the index tab and goes back to the overview, although the options page was open.
    ui.Keyword->trigger();
    QCOMPARE(help.tabsNavigation->currentWidget(), help.tabIndex);
    QCOMPARE(help.editKeyword->text(), QStringLiteral("概要"));
    QCOMPARE(help.lstKeywords->currentIndex().data().toString(), QStringLiteral("概要"));
    QCOMPARE(helpWindow().currentPage(), QUrl(QStringLiteral("qrc:/help/overview.html")));

    // Typing picks the first keyword that starts with the text; Enter opens it.
    help.editKeyword->clear();
    QTest::keyClicks(help.editKeyword, QStringLiteral("zenkaru.h"));
    // Upper and lower case do not matter: "zenkaru.h" finds Zenkaru.his.
    QCOMPARE(help.lstKeywords->currentIndex().data().toString(), QStringLiteral("Zenkaru.his"));
    QTest::keyClick(help.editKeyword, Qt::Key_Return);
    QCOMPARE(helpWindow().currentPage(), QUrl(QStringLiteral("qrc:/help/settings.html#files")));
    QVERIFY(help.btnBack->isEnabled());
    help.btnBack->click();
    // One step back from the settings page is the overview, so picking a keyword by typing left no
    // page of its own in between.
    QCOMPARE(helpWindow().currentPage(), QUrl(QStringLiteral("qrc:/help/overview.html")));
}

void HelpAndAboutTest::helpOfAModalWindowIsItsOwn()
{
    // The help can be used beside the log window, which takes all input while it is open.
    m_fixture->log().form()->HelpBtn->click();
    QCOMPARE(helpWindow().currentPage(), QUrl(QStringLiteral("qrc:/help/run.html#log")));
    // A modal window blocks input to windows that are not its children, so the help has to become
    // a child of the log window to stay usable.
    QCOMPARE(helpWindow().parentWidget(), &m_fixture->log());
    // Asked for from the main window again, it moves back to it and keeps its place.
    helpWindow().move(30, 40);
    triggerAction(m_fixture->window(), "Help");
    QCOMPARE(helpWindow().parentWidget(), &m_fixture->window());
    // Qt moves a widget to (0, 0) when it gets a new parent, so the old place has to be put back
    // after the change.
    QCOMPARE(helpWindow().pos(), QPoint(30, 40));
}

void HelpAndAboutTest::versionBox()
{
    TfrmMain& window = m_fixture->window();
    // Moved away from the screen corner, so that a box centred on the window differs from one left
    // at a default place.
    window.move(60, 20);
    // The function runs while the box is open and must close it itself; the trigger() below
    // returns only after the OK click at its end.
    m_fixture->dialogs().expectWindow(QStringLiteral("Zenkaru バージョン情報"), [&](QDialog& shown) {
        QCOMPARE(&shown, static_cast<QDialog*>(&m_fixture->about()));
        Ui::TAboutBox& ui = *m_fixture->about().form();
        QCOMPARE(ui.ProductName->text(), QStringLiteral("連番ソフト  Zenkaru"));
        QCOMPARE(ui.Version->text(), QStringLiteral("Version 3.3"));
        QCOMPARE(ui.Comments->text(), QStringLiteral("連番付加、置換、挿入など多機能型ファイル名一括変換ソフト"));
        QVERIFY(ui.Comments->wordWrap());
        QVERIFY(!ui.ProgramIcon->pixmap().isNull());
        QVERIFY(ui.OKButton->isDefault());
        QCOMPARE(shown.size(), QSize(273, 195));
        const QRect main = window.frameGeometry();
        // Each size is halved on its own, which rounds differently from halving the difference:
        // widths of 800 and 273 give 400 - 136 = 264, not 263.
        QCOMPARE(shown.pos(), QPoint(main.left() + main.width() / 2 - shown.frameGeometry().width() / 2,
                                     main.top() + main.height() / 2 - shown.frameGeometry().height() / 2));
        // The texts fit where they stand.
        for (QLabel* label : {ui.ProductName, ui.Version}) {
            QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->text()));
        }
        // This label wraps, so its natural width says nothing; what counts is the height it needs
        // at its present width.
        QVERIFY(ui.Comments->heightForWidth(ui.Comments->width()) <= ui.Comments->height());
        ui.OKButton->click();
    });
    window.form()->Version->trigger();
    // Asked right here, because the checks inside the function would prove nothing if the box had
    // never come up.
    m_fixture->dialogs().verifyDone();
    // The program icon is every window's icon.
    QVERIFY(!QApplication::windowIcon().isNull());
    // QIcon has no equality operator. Equal cache keys mean that both share the same icon data,
    // not merely a similar picture.
    QCOMPARE(m_fixture->about().windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
}

QTEST_MAIN(HelpAndAboutTest)
#include "HelpAndAbout_test.moc"
