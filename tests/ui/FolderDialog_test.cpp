/*
 * Checks which folder the chooser starts in and what the real dialog returns when it is confirmed
 * or cancelled. initTestCase() points XDG_CONFIG_HOME at a temporary user-dirs.dirs, so the
 * fallback documents folder is known. selectFolder() blocks until the chooser closes, so
 * answerChooser() must be called before it: its timer fires while the dialog is open and presses
 * the key there.
 */
#include <functional>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTest>
#include <QTimer>

#include "support/TempFolder.h"
#include "ui/FolderDialog.h"
#include "ui/QtUserDialogs.h"
#include "ui/UiText.h"

using namespace zenkaru;

namespace {

// Waits for the chooser to come up and lets `act` answer it as the user would.
void answerChooser(std::function<void(QFileDialog&)> act)
{
    auto* poll = new QTimer(qApp);
    // Captures copies, because the lambda runs after answerChooser() has returned.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* chooser = qobject_cast<QFileDialog*>(top);
            if (chooser != nullptr && chooser->isVisible()) {
                // Stopped before act runs, so that events handled during the answer cannot start a
                // second one. Deletion is deferred because this code runs inside the timer's own
                // signal.
                poll->stop();
                poll->deleteLater();
                act(*chooser);
                return;
            }
        }
    });
    poll->start(20);
}

// The widget of the chooser that has (or, when the window is not active, would have) the focus.
QWidget* focusedIn(QFileDialog& chooser)
{
    QWidget* focused = chooser.focusWidget();
    return focused != nullptr ? focused : &chooser;
}

} // namespace

class FolderDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startFolder_data();
    void startFolder();
    void chooserOpensWhereItStartsAndCancelChangesNothing();

private:
    test::TempFolder m_config;
    test::TempFolder m_home;
    QString m_documents;
};

void FolderDialogTest::initTestCase()
{
    // The documents folder comes from the user's xdg-user-dirs file.
    m_documents = toQString(m_home / "書類");
    QVERIFY(QDir().mkpath(m_documents));
    QFile dirs(toQString(m_config / "user-dirs.dirs"));
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"" + m_documents.toUtf8() + "\"\n");
    dirs.close();
    // Set before a test asks for the documents folder, since the lookup depends on it.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(toQString(m_config.path())));
    // Opening for writing creates the empty file that the "a file" row needs.
    QFile(toQString(m_home / "file.txt")).open(QIODevice::WriteOnly);
}

void FolderDialogTest::startFolder_data()
{
    QTest::addColumn<QString>("wanted");
    // True when the wanted path comes back unchanged; otherwise the documents folder is expected.
    QTest::addColumn<bool>("kept");
    QTest::newRow("the box's folder") << toQString(m_home.path()) << true;
    QTest::newRow("empty box") << QString() << false;
    QTest::newRow("gone") << toQString(m_home / "gone") << false;
    QTest::newRow("a file") << toQString(m_home / "file.txt") << false;
}

void FolderDialogTest::startFolder()
{
    QFETCH(QString, wanted);
    QFETCH(bool, kept);
    QCOMPARE(FolderChooserStart(wanted), kept ? wanted : m_documents);
}

void FolderDialogTest::chooserOpensWhereItStartsAndCancelChangesNothing()
{
    QtUserDialogs dialogs;
    const QString folder = toQString(m_home.path());

    // OK without a choice gives the folder it opened at, the one the user saw.
    QString openedAt;
    // Capturing locals by reference holds because selectFolder() returns only after the chooser
    // was answered.
    answerChooser([&](QFileDialog& chooser) {
        openedAt = QDir(chooser.directory()).absolutePath();
        QTest::keyClick(focusedIn(chooser), Qt::Key_Return);
    });
    QCOMPARE(dialogs.selectFolder(nullptr, QStringLiteral("変換元フォルダの選択"), QString()), m_documents);
    QCOMPARE(openedAt, m_documents);

    QString title;
    answerChooser([&](QFileDialog& chooser) {
        openedAt = QDir(chooser.directory()).absolutePath();
        title = chooser.windowTitle();
        QTest::keyClick(focusedIn(chooser), Qt::Key_Escape);
    });
    // Cancel gives an empty string, although the chooser had opened at a valid folder.
    QCOMPARE(dialogs.selectFolder(nullptr, QStringLiteral("移動先フォルダの選択"), folder), QString());
    QCOMPARE(openedAt, folder);
    QCOMPARE(title, QStringLiteral("移動先フォルダの選択"));
}

QTEST_MAIN(FolderDialogTest)
#include "FolderDialog_test.moc"
