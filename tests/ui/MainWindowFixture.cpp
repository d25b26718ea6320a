#include "ui/MainWindowFixture.h"

#include <QComboBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QAbstractItemModelTester>
#include <QTest>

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
    m_windows.reset();
}

void MainWindowFixture::writeDefaultSettingsFiles()
{
    OptionSettings options;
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
        new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, model);
    }
}

void MainWindowFixture::start()
{
    create();
    window().show();
}

void MainWindowFixture::restart()
{
    m_windows.reset();
    m_head = UnitHead{};
    start();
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
        writeFile(toStdString(folder + QLatin1Char('/') + name), std::string(static_cast<std::size_t>(size), 'x'));
    }
}

void makeFolder(const QString& folder, const QString& name)
{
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

void selectRows(ListView& list, const std::vector<int>& rows)
{
    QItemSelection selection;
    for (const int row : rows) {
        const QModelIndex index = list.model()->index(row, 0);
        selection.select(index, index);
    }
    list.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

std::vector<int> selectedRows(const ListView& list)
{
    std::vector<int> rows;
    for (const QModelIndex& index : list.selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace zenkaru::test
