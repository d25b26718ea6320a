#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QTest>

#include "support/Files.h"
#include "ui/Appearance.h"
#include "ui/FileEntryModel.h"
#include "ui/ListView.h"
#include "ui/MainWindowFixture.h"
#include "ui/PictureBox.h"
#include "ui/TfrmImage.h"
#include "ui/TfrmMain.h"
#include "ui/UiText.h"
#include "ui_TfrmImage.h"
#include "ui_TfrmMain.h"

using namespace zenkaru;
using namespace zenkaru::test;

namespace {

// A GIF of one pixel on a logical screen of the given size, which is what the decoder allocates.
std::string gifOfScreen(std::uint16_t width, std::uint16_t height)
{
    std::string gif("GIF89a");
    gif += static_cast<char>(width & 0xFF);
    gif += static_cast<char>(width >> 8);
    gif += static_cast<char>(height & 0xFF);
    gif += static_cast<char>(height >> 8);
    gif += std::string("\x80\x00\x00\xFF\xFF\xFF\x00\x00\x00", 9);
    gif += std::string("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3B", 16);
    return gif;
}

void savePicture(const QString& path, QSize size, const char* format)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor(0x30, 0x80, 0xC0));
    QVERIFY(picture.save(path, format));
}

} // namespace

// The picture viewer that a double click in the source list opens.
class ImageViewerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pictures_data();
    void pictures();
    void windowBesideTheMainWindow();

private:
    void doubleClick(const QString& name);

    std::unique_ptr<MainWindowFixture> m_fixture;
};

void ImageViewerTest::initTestCase()
{
    ApplyApplicationLook(*static_cast<QApplication*>(QCoreApplication::instance()));
}

void ImageViewerTest::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
    m_fixture->writeDefaultSettingsFiles();
    const QString folder = m_fixture->documents();
    const std::string path = toStdString(folder) + "/";
    savePicture(folder + QStringLiteral("/wide.jpg"), {2000, 1000}, "JPG");
    savePicture(folder + QStringLiteral("/small.BMP"), {100, 50}, "BMP");
    savePicture(folder + QStringLiteral("/PHOTO.JPEG"), {300, 600}, "JPG");
    savePicture(folder + QStringLiteral("/icon.ico"), {32, 32}, "ICO");
    savePicture(folder + QStringLiteral("/notes.png"), {50, 50}, "PNG");
    // A PNG under a JPEG's name is not what its extension says.
    savePicture(folder + QStringLiteral("/disguised.jpg"), {50, 50}, "PNG");
    writeFile(path + "dot.gif", gifOfScreen(1, 1));
    // 30000 × 30000 pixels of four bytes: far beyond what a picture may take.
    writeFile(path + "huge.gif", gifOfScreen(30000, 30000));
    // The start of a JPEG, then no picture.
    writeFile(path + "damaged.jpg", std::string("\xFF\xD8\xFF\xE0", 4) + " not a picture after all");
    writeFile(path + "README", "text");
    makeFolder(folder, QStringLiteral("folder.jpg"));
    m_fixture->start();
    m_fixture->ui().ckboxDspFld->setChecked(true);
}

void ImageViewerTest::cleanup()
{
    m_fixture->dialogs().verifyDone();
    m_fixture.reset();
}

void ImageViewerTest::doubleClick(const QString& name)
{
    const QStringList rows = namesOf(m_fixture->window().oldRows().rows());
    QVERIFY2(rows.contains(name), qPrintable(name));
    doubleClickRow(*m_fixture->ui().lstvOld, static_cast<int>(rows.indexOf(name)));
}

void ImageViewerTest::pictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QRect>("drawn"); // where the picture stands in the 320 × 320 window

    QTest::newRow("wide, made smaller") << "wide.jpg" << true << QRect(0, 80, 320, 160);
    QTest::newRow("small, enlarged") << "small.BMP" << true << QRect(0, 80, 320, 160);
    QTest::newRow("tall, capital extension") << "PHOTO.JPEG" << true << QRect(80, 0, 160, 320);
    QTest::newRow("icon") << "icon.ico" << true << QRect(0, 0, 320, 320);
    QTest::newRow("gif") << "dot.gif" << true << QRect(0, 0, 320, 320);
    QTest::newRow("another kind") << "notes.png" << false << QRect();
    QTest::newRow("not its extension's kind") << "disguised.jpg" << false << QRect();
    QTest::newRow("damaged") << "damaged.jpg" << false << QRect();
    QTest::newRow("too large to decode") << "huge.gif" << false << QRect();
    QTest::newRow("no extension") << "README" << false << QRect();
    QTest::newRow("folder") << "folder.jpg" << false << QRect();
}

void ImageViewerTest::pictures()
{
    QFETCH(QString, name);
    QFETCH(bool, shown);
    QFETCH(QRect, drawn);

    // A picture shown first, so that each case must also clear it.
    doubleClick(QStringLiteral("small.BMP"));
    doubleClick(name);
    TfrmImage& viewer = m_fixture->image();
    QCOMPARE(viewer.windowTitle(),
             QStringLiteral("Zenkaru - ") + name + (shown ? QString() : QStringLiteral(" 表示不可")));
    const PictureBox& box = *viewer.form()->imgBox;
    QCOMPARE(box.size(), QSize(320, 320));
    QCOMPARE(box.pictureRect(), drawn);
    QCOMPARE(box.picture().isNull(), !shown);
    // Never decoded larger than the screen can show.
    const QSize screen = viewer.screen()->availableSize();
    QVERIFY(box.picture().width() <= screen.width() && box.picture().height() <= screen.height());
    // No box is shown for a file that cannot be shown.
    QCOMPARE(m_fixture->dialogs().asked(), QStringList());
}

void ImageViewerTest::windowBesideTheMainWindow()
{
    TfrmMain& window = m_fixture->window();
    TfrmImage& viewer = m_fixture->image();
    window.move(50, 40);
    QVERIFY(!viewer.isVisible());
    selectRows(*m_fixture->ui().lstvOld, {});
    QTest::mouseDClick(m_fixture->ui().lstvOld->viewport(), Qt::LeftButton, {},
                       QPoint(5, m_fixture->ui().lstvOld->viewport()->height() - 5));
    QVERIFY(!viewer.isVisible());

    doubleClick(QStringLiteral("wide.jpg"));
    QVERIFY(viewer.isVisible());
    QVERIFY(!viewer.isModal());
    QCOMPARE(viewer.size(), QSize(320, 320));
    const QRect main = window.frameGeometry();
    const QRect mine = viewer.frameGeometry();
    QCOMPARE(mine.topLeft(), QPoint(main.left() + main.width() / 2 - mine.width() / 2,
                                    main.top() + main.height() / 2 - mine.height() / 2));

    // The place and size the user gives it stay while it is open.
    viewer.setGeometry(10, 20, 500, 250);
    doubleClick(QStringLiteral("small.BMP"));
    QCOMPARE(viewer.geometry(), QRect(10, 20, 500, 250));
    QCOMPARE(viewer.windowTitle(), QStringLiteral("Zenkaru - small.BMP"));
    QCOMPARE(viewer.form()->imgBox->pictureRect(), QRect(0, 0, 500, 250));

    // Shown again after being closed, it is centred again.
    viewer.close();
    doubleClick(QStringLiteral("wide.jpg"));
    QCOMPARE(viewer.frameGeometry().center().x(), window.frameGeometry().center().x());
}

QTEST_MAIN(ImageViewerTest)
#include "ImageViewer_test.moc"
