/*
 * Checks where the program puts its settings and documents. One table-driven test feeds a program
 * folder, whether it can be written to, and a value of XDG_CONFIG_HOME to the rule and compares
 * the folder that comes out. The others build a small install tree in a temporary folder and ask
 * for the real defaults of the running system.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "ui/AppLocations.h"

using namespace zenkaru;

class AppLocationsTest : public QObject
{
    Q_OBJECT

private slots:
    void programFolder_data();
    void programFolder();
    void installedCopy();
    void documentsFolderExists();
};

void AppLocationsTest::programFolder_data()
{
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QByteArray>("xdgConfigHome");
    QTest::addColumn<QString>("expected");
    const QString home = QDir::homePath();
    QTest::newRow("portable copy") << true << QByteArray("/cfg") << "/opt/zenkaru/bin/";
    QTest::newRow("installed") << false << QByteArray("/cfg") << "/cfg/zenkaru/";
    QTest::newRow("no config home") << false << QByteArray() << home + "/.config/zenkaru/";
    // A relative value is ignored as if the variable were unset: "cfg" gives the folder under
    // ~/.config, not cfg/zenkaru/.
    QTest::newRow("relative config home") << false << QByteArray("cfg") << home + "/.config/zenkaru/";
}

void AppLocationsTest::programFolder()
{
    QFETCH(bool, writable);
    QFETCH(QByteArray, xdgConfigHome);
    QFETCH(QString, expected);
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    // An empty column stands for a variable that is not set at all.
    if (xdgConfigHome.isEmpty()) {
        qunsetenv("XDG_CONFIG_HOME");
    } else {
        qputenv("XDG_CONFIG_HOME", xdgConfigHome);
    }
    QCOMPARE(ProgramFolderFor(QStringLiteral("/opt/zenkaru/bin"), writable), expected);
    qputenv("XDG_CONFIG_HOME", saved);
}

void AppLocationsTest::installedCopy()
{
    // A prefix as `cmake --install --prefix ~/.local` leaves it: bin/ can be written to, yet the
    // settings must not land among the programs.
    QTemporaryDir prefix;
    QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
    const QString bin = prefix.path() + QStringLiteral("/bin");
    QVERIFY(!IsInstalledCopy(bin));
    QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("share/applications")));
    QFile entry(prefix.path() + QStringLiteral("/share/applications/org.zenkaru.zenkaru.desktop"));
    QVERIFY(entry.open(QIODevice::WriteOnly));
    // The entry stays empty: its presence alone turns the answer for bin/ from false to true.
    entry.close();
    QVERIFY(IsInstalledCopy(bin));
    // The same entry does not make the prefix itself an installed copy; the answer belongs to
    // bin/.
    QVERIFY(!IsInstalledCopy(prefix.path()));
}

void AppLocationsTest::documentsFolderExists()
{
    const AppLocations locations = DefaultAppLocations();
    QVERIFY(locations.programFolder.endsWith(QLatin1Char('/')));
    QVERIFY(QDir(locations.documentsFolder).exists());
}

QTEST_MAIN(AppLocationsTest)
#include "AppLocations_test.moc"
