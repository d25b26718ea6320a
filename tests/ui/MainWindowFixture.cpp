#include "ui/MainWindowFixture.h"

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
#include "ui/TfrmLog.h"
#include "ui/TfrmMain.h"
#include "ui/UiText.h"
#include "ui_TfrmMain.h"

namespace zenkaru::test {

MainWindowFixture::MainWindowFixture() = default;

MainWindowFixture::~MainWindowFixture()
{
    m_window.reset();
}

void MainWindowFixture::writeDefaultSettingsFiles()
{
    OptionSettings options;
    QVERIFY(ReadWriteOptionFile(toStdString(programFolder()) + "Zenkaru.opt", 1, options));
    ConversionSettings settings;
    QVERIFY(ReadWriteFormatFile(toStdString(programFolder()) + "Zenkaru.fmt", 1, settings));
}

void MainWindowFixture::start()
{
    AppLocations locations{programFolder(), documents()};
    m_window = std::make_unique<TfrmMain>(m_head, m_dialogs, locations);
    m_log = new TfrmLog(m_head, m_dialogs, m_window.get());
    m_window->setLogWindow(m_log);
    // Every change the window makes to its lists is checked against the model rules as it happens.
    for (QAbstractItemModel* model : std::initializer_list<QAbstractItemModel*>{
             &m_window->oldRows(), &m_window->objRows(), &m_window->newRows(), &m_log->rows()}) {
        new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, model);
    }
    m_window->show();
}

void MainWindowFixture::restart()
{
    m_window.reset();
    m_head = UnitHead{};
    start();
}

Ui::TfrmMain& MainWindowFixture::ui() const
{
    return *m_window->form();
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
