/*
 * Builds the program's windows over temporary folders and works them as a user would, with key,
 * mouse, drag and accessibility input made inside the process. The accessors dereference
 * m_windows, so create() or start() has to come first; the windows share m_head and m_dialogs with
 * the test, which queues answers and reads results there. The free functions keep no state between
 * calls, though pressKey and typeText rely on the focus that focusOn leaves. A failed QVERIFY in a
 * helper ends just that helper: the test is marked failed, but its caller runs on.
 */
#include "ui/MainWindowFixture.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QTest>
#include <QUrl>

#include "storage/FormatFile.h"
#include "support/Files.h"
#include "storage/OptionFile.h"
#include "ui/FileEntryModel.h"
#include "ui/ListView.h"
#include "ui/LogModel.h"
#include "ui/NewNameModel.h"
#include "ui/ProgramWindows.h"
#include "ui/TfrmLog.h"
#include "ui/TfrmMain.h"
#include "ui/UiText.h"
#include "ui_TfrmMain.h"

namespace zenkaru::test {

MainWindowFixture::MainWindowFixture() = default;

MainWindowFixture::~MainWindowFixture()
{
    // The windows work on m_head and m_dialogs, so they go while both still exist.
    m_windows.reset();
}

void MainWindowFixture::writeDefaultSettingsFiles()
{
    OptionSettings options;
    // Mode 1 writes the record; mode 0 reads it. programFolder() ends with a slash, so the file
    // name is added directly. If this write fails, QVERIFY returns and the format file is not
    // written either.
    QVERIFY(ReadWriteOptionFile(toStdString(programFolder()) + "Zenkaru.opt", 1, options));
    ConversionSettings settings;
    QVERIFY(ReadWriteFormatFile(toStdString(programFolder()) + "Zenkaru.fmt", 1, settings));
}

void MainWindowFixture::create()
{
    AppLocations locations{programFolder(), documents()};
    m_windows = std::make_unique<ProgramWindows>(m_head, m_dialogs, locations);
    // Every change the window makes to its lists is checked against the model rules as it happens.
    for (QAbstractItemModel* model : std::initializer_list<QAbstractItemModel*>{
             &window().oldRows(), &window().objRows(), &window().newRows(), &log().rows()}) {
        // The model is the tester's parent and deletes it, so the tester lasts exactly as long as
        // the rows it watches.
        new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, model);
    }
}

void MainWindowFixture::start()
{
    // Settings files must be written and start-up dialogs expected before this call, since showing
    // the window runs the start-up.
    create();
    window().show();
}

void MainWindowFixture::restart()
{
    m_windows.reset();
    // The state is replaced after the old windows are gone, so that they cannot write into the
    // fresh one. Answers still queued in m_dialogs are kept.
    m_head = UnitHead{};
    start();
}

void MainWindowFixture::chooseSourceFolder(const QString& path)
{
    // The answer is queued first, because the dialog is asked for while the action is being
    // triggered.
    m_dialogs.expectFolder(QStringLiteral("変換元フォルダの選択"), path);
    triggerAction(window(), "OpenOldFolder");
}

TfrmMain& MainWindowFixture::window() const
{
    return m_windows->main();
}

Ui::TfrmMain& MainWindowFixture::ui() const
{
    return *window().form();
}

TfrmLog& MainWindowFixture::log() const
{
    return m_windows->log();
}

TdlgOption& MainWindowFixture::option() const
{
    return m_windows->option();
}

TfrmImage& MainWindowFixture::image() const
{
    return m_windows->image();
}

TAboutBox& MainWindowFixture::about() const
{
    return m_windows->about();
}

HelpService& MainWindowFixture::help() const
{
    return m_windows->help();
}

void makeFiles(const QString& folder, const QStringList& names, qint64 size)
{
    for (const QString& name : names) {
        // A size of 3 gives "xxx" and 0 gives an empty file; files of one size have the same
        // content.
        writeFile(toStdString(folder + QLatin1Char('/') + name), std::string(static_cast<std::size_t>(size), 'x'));
    }
}

void makeFolder(const QString& folder, const QString& name)
{
    // mkpath also makes missing parents, so "a/b" works, and it succeeds when the folder is
    // already there.
    QVERIFY(QDir(folder).mkpath(name));
}

QStringList itemsOf(const QComboBox* box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i) {
        list.append(box->itemText(i));
    }
    return list;
}

QStringList namesOf(const std::vector<FileEntry>& rows)
{
    QStringList names;
    for (const FileEntry& row : rows) {
        names.append(toQString(row.Name));
    }
    return names;
}

QStringList namesOf(const std::vector<NewNameEntry>& rows)
{
    QStringList names;
    for (const NewNameEntry& row : rows) {
        names.append(toQString(row.Name));
    }
    return names;
}

void triggerAction(QWidget& window, const char* name)
{
    auto* action = window.findChild<QAction*>(QLatin1String(name));
    QVERIFY2(action != nullptr, name);
    // Triggering a disabled action does nothing, so without this check a test could go on as if
    // the command had run.
    QVERIFY2(action->isEnabled(), name);
    action->trigger();
}

void clickHeader(ListView& list, int column)
{
    QHeaderView* header = list.header();
    // Positions are in viewport coordinates, so scrolling is allowed for. A column at 300 that is
    // 80 wide is clicked at 340, well away from the edges, where a press would resize it.
    const QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
}

void focusOn(QWidget* control)
{
    QWidget* window = control->window();
    if (!window->isVisible()) {
        window->show();
    }
    // Qt gives the focus to a widget of the active, visible window, hence show, activate, then
    // setFocus.
    QApplication::setActiveWindow(window);
    control->setFocus(Qt::TabFocusReason);
    QVERIFY(QApplication::focusWidget() != nullptr);
}

void pressKey(Qt::Key key)
{
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused != nullptr);
    QTest::keyClick(focused, key);
}

void typeText(const QString& text)
{
    // Goes by UTF-16 unit, so a character outside the basic plane arrives as two presses. The
    // focus widget is asked for again for each event, because a key may move the focus; some
    // widget must have it beforehand.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(QApplication::focusWidget(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(QApplication::focusWidget(), &release);
    }
}

void typeInto(QComboBox* box, const QString& text)
{
    focusOn(box);
    // The box must be editable, or it has no line edit. With all its text selected, the first key
    // replaces the old text.
    box->lineEdit()->selectAll();
    QWidget* focused = QApplication::focusWidget();
    // Typing nothing would leave the old text in place, so Delete removes the selection instead.
    if (text.isEmpty()) {
        QTest::keyClick(focused, Qt::Key_Delete);
        return;
    }
    QTest::keyClicks(focused, text);
}

void toggleAccessibly(QWidget* control)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    QVERIFY(accessible != nullptr);
    QAccessibleActionInterface* actions = accessible->actionInterface();
    QVERIFY(actions != nullptr);
    // An action name that the control does not offer would be passed over quietly, so the name is
    // looked for first; a failure prints the names it does offer.
    QVERIFY2(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()),
             qPrintable(actions->actionNames().join(QLatin1Char(','))));
    actions->doAction(QAccessibleActionInterface::toggleAction());
}

void doubleClickRow(ListView& list, int row)
{
    const QRect rect = list.visualRect(list.model()->index(row, 0));
    // An index outside the model has an invalid rectangle, and its centre would be a meaningless
    // place to click.
    QVERIFY(rect.isValid());
    // A real double click begins with a single one, which lets the list select the row before the
    // double click arrives.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, rect.center());
}

void clickButton(QWidget* button)
{
    QVERIFY(button->isEnabled());
    // A check box or radio item laid out wider than its text takes clicks on its mark and text only.
    const bool marked = qobject_cast<QCheckBox*>(button) != nullptr || qobject_cast<QRadioButton*>(button) != nullptr;
    // A marked item of 200 × 20 is clicked at (8, 10), and one just 10 wide at x = 5, so the point
    // stays inside it. Other buttons are clicked in the centre.
    const QPoint at = marked ? QPoint(std::min(8, button->width() / 2), button->height() / 2) : button->rect().center();
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

void dropPaths(QWidget* target, const QStringList& paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls.append(QUrl::fromLocalFile(path));
    }
    data.setUrls(urls);
    const QPointF point = target->rect().center();
    // The events hold a bare pointer to data, which therefore has to outlive both of them.
    QDragEnterEvent enter(point.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    // Drag events start out ignored, so this passes only if the target accepted the paths. A
    // window system sends no drop to a target that refused the drag.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
}

void dragRow(ListView& list, int from, int onto)
{
    QAbstractItemModel* model = list.model();
    const QModelIndex grabbed = model->index(from, 0);
    QVERIFY(model->flags(grabbed).testFlag(Qt::ItemIsDragEnabled));
    // The view asks the model for the drag's data when the drag begins, and hands it back on the drop.
    std::unique_ptr<QMimeData> data(model->mimeData(list.selectionModel()->selectedIndexes()));
    QVERIFY(data != nullptr);
    // Row and column -1 mean a drop right on the target. For onto = -1 the target is the invalid
    // index, which stands for the free space below the rows.
    const QModelIndex target = onto >= 0 ? model->index(onto, 0) : QModelIndex();
    QVERIFY(onto < 0 || model->flags(target).testFlag(Qt::ItemIsDropEnabled));
    QVERIFY(model->canDropMimeData(data.get(), Qt::MoveAction, -1, -1, target));
    model->dropMimeData(data.get(), Qt::MoveAction, -1, -1, target);
}

void selectRows(ListView& list, const std::vector<int>& rows)
{
    QItemSelection selection;
    for (const int row : rows) {
        const QModelIndex index = list.model()->index(row, 0);
        selection.select(index, index);
    }
    // One call with the whole selection: ClearAndSelect row by row would leave just the last row.
    // Rows widens the column 0 cells to full rows, and an empty list clears the selection.
    list.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

std::vector<int> selectedRows(const ListView& list)
{
    std::vector<int> rows;
    for (const QModelIndex& index : list.selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    // The selection model returns rows in no promised order, so {3, 1} becomes {1, 3} before a
    // test compares it.
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace zenkaru::test
