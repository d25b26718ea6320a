/*
 * Checks the list models through what a view would see: display data, change signals and
 * persistent indexes. Every test builds its own models, so none depends on another having run. A
 * QAbstractItemModelTester attached to a model turns a broken begin/end pair or a wrong row count
 * into a test failure at the moment it happens, while signal spies count how many changes a call
 * announces. The rows() helper makes the input and names() reads the result back through the
 * model.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "ui/FileEntryModel.h"
#include "ui/LogModel.h"
#include "ui/NewNameModel.h"
#include "support/Rows.h"

using namespace zenkaru;

// The list models: every change is one batch, and persistent indexes (the selection) follow rows.
class ModelsTest : public QObject
{
    Q_OBJECT

private slots:
    void batchesKeepTheModelRules();
    // Qt Test pairs this with moveRowBothWays by its _data suffix and runs that test once for each
    // row of the table.
    void moveRowBothWays_data();
    void moveRowBothWays();
    void reorderCarriesPersistentIndexes();
    void updateOfSameLengthIsOneChange();
    void columnsAndTexts();

private:
    static std::vector<FileEntry> rows(std::initializer_list<const char*> names)
    {
        std::vector<FileEntry> list;
        for (const char* name : names) {
            // Size and dates are the same in every row, so the name alone tells rows apart in the
            // checks.
            list.push_back(test::fileRow(name, 1024, "2009/01/01 00:00:00", "2009/01/01 00:00:00"));
        }
        return list;
    }
    static QStringList names(const FileEntryModel& model)
    {
        QStringList list;
        for (int row = 0; row < model.rowCount(); ++row) {
            // Reads through index() and data(), as a view does, so the comparison covers the
            // model's display text as well as its stored order.
            list.append(model.index(row, 0).data().toString());
        }
        return list;
    }
};

void ModelsTest::batchesKeepTheModelRules()
{
    FileEntryModel model(QStringLiteral("変換元リスト"), nullptr);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The spies are attached before the first change, so their counts run from the empty model to
    // the end of the test.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // Into an empty list, then behind rows.
    model.appendRows(rows({"a", "b"}));
    QCOMPARE(names(model), QStringList({"a", "b"}));
    model.setRows(rows({"a", "b", "c", "d"}));
    model.appendRows(rows({"e", "f"}));
    // Two appends of two rows each give two signals, not four: a batch is announced once, however
    // many rows it holds.
    QCOMPARE(inserted.size(), 2);
    // The default entry has an empty name, which marks the place where it went in: before the old
    // row 1.
    model.insertRow(1, FileEntry{});
    QCOMPARE(names(model), QStringList({"a", "", "b", "c", "d", "e", "f"}));
    // One flag for each of the seven rows; true takes the row out. Flags 1, 3 and 6 take "", "c"
    // and "f", and both the taken and the remaining rows keep their order.
    const std::vector<FileEntry> taken = model.takeRowsWhere({false, true, false, true, false, false, true});
    QCOMPARE(taken.size(), std::size_t(3));
    QCOMPARE(taken[1].Name, std::string("c"));
    QCOMPARE(names(model), QStringList({"a", "b", "d", "e"}));
    QCOMPARE(model.takeRows().size(), std::size_t(4));
    QCOMPARE(model.rowCount(), 0);
    // Clearing a list that is already empty has to pass the tester's rules too.
    model.clear();
    // A count over the whole test. A model that announced a reset for each row it set or took
    // would go well past three.
    QCOMPARE(reset.size(), 3);
}

void ModelsTest::moveRowBothWays_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("order");
    // `to` is the row's place after the move: taking "b" out leaves a, c, d, e, and putting it in
    // at 3 gives a, c, d, b, e. Qt's beginMoveRows counts the target before the removal, where
    // this same move down would be 4.
    QTest::newRow("down") << 1 << 3 << QStringList{"a", "c", "d", "b", "e"};
    QTest::newRow("up") << 3 << 1 << QStringList{"a", "d", "b", "c", "e"};
    QTest::newRow("to the top") << 4 << 0 << QStringList{"e", "a", "b", "c", "d"};
    QTest::newRow("to the bottom") << 0 << 4 << QStringList{"b", "c", "d", "e", "a"};
    // beginMoveRows refuses a move onto the same place, so this case needs care in the model; the
    // order and the index must simply stay.
    QTest::newRow("nowhere") << 2 << 2 << QStringList{"a", "b", "c", "d", "e"};
}

void ModelsTest::moveRowBothWays()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, order);
    FileEntryModel model(QStringLiteral("変換対象リスト"), nullptr);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setRows(rows({"a", "b", "c", "d", "e"}));
    // Taken before the move, as the model has to carry it along. An ordinary QModelIndex would go
    // on naming the old row.
    const QPersistentModelIndex moved = model.index(from, 0);
    model.moveRow(from, to);
    QCOMPARE(names(model), order);
    QCOMPARE(moved.row(), to);
}

void ModelsTest::reorderCarriesPersistentIndexes()
{
    FileEntryModel model(QStringLiteral("変換元リスト"), nullptr);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setRows(rows({"a", "b", "c", "d"}));
    const QPersistentModelIndex b = model.index(1, 0);
    // Column 2 shows that the column survives when the row changes.
    const QPersistentModelIndex d = model.index(3, 2);
    // A reversal reads the same whether the list names old rows or new places, so this step alone
    // does not settle which is meant.
    model.reorder({3, 2, 1, 0});
    QCOMPARE(names(model), QStringList({"d", "c", "b", "a"}));
    QCOMPARE(b.row(), 2);
    QCOMPARE(d.row(), 0);
    QCOMPARE(d.column(), 2);
    // Rows that go round in a cycle of three, and one that stays.
    model.reorder({1, 3, 2, 0});
    QCOMPARE(names(model), QStringList({"c", "a", "b", "d"}));
    QCOMPARE(b.row(), 2);
    QCOMPARE(d.row(), 3);
}

void ModelsTest::updateOfSameLengthIsOneChange()
{
    NewNameModel model(nullptr);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // Returns a callback that resizes the given list to n rows and names them, such as a0, a1, a2.
    // It captures a bare pointer, which is fine for the string literals used here.
    const auto fill = [](const char* prefix, std::size_t n) {
        return [prefix, n](std::vector<NewNameEntry>& list) {
            list.resize(n);
            for (std::size_t i = 0; i < n; ++i) {
                list[i].Name = prefix + std::to_string(i);
            }
        };
    };
    // Going from no rows to three changes the length, so the views get a reset.
    model.update(fill("a", 3));
    QCOMPARE(reset.size(), 1);
    model.update(fill("b", 3));
    QCOMPARE(reset.size(), 1);
    // Three rows replaced by three count as one dataChanged and no reset, which lets a view keep
    // its selection and scroll position.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(model.index(2, 0).data().toString(), QStringLiteral("b2"));
    model.update(fill("c", 3));
    // By the third update a list used earlier may be filled again; c0 shows that the new names are
    // displayed and not left-over ones.
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("c0"));
    // A rebuild that gives up leaves no rows, and the list is reset.
    model.update(fill("d", 0));
    QCOMPARE(reset.size(), 2);
    QCOMPARE(model.rowCount(), 0);
    model.update(fill("e", 2));
    // Going from no rows to two changes the length again, hence the third reset.
    QCOMPARE(reset.size(), 3);
    QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("e1"));
    // The rows of the rebuild before last serve the next one, but an emptied list keeps none: a
    // list of a million names is not held while the folder is listed again.
    model.update(fill("f", 2));
    bool spareKept = false;
    model.update([&](std::vector<NewNameEntry>& list) {
        // Capacity is looked at before filling and not size, since a list handed over empty may
        // still hold its memory. The flag carries the answer out, as a QVERIFY here would return
        // from the callback alone.
        spareKept = list.capacity() != 0;
        fill("g", 2)(list);
    });
    QVERIFY(spareKept);
    model.clear();
    // spareKept is still true from the step before, so the check below also fails if the callback
    // is not called.
    model.update([&](std::vector<NewNameEntry>& list) {
        spareKept = list.capacity() != 0;
        fill("h", 2)(list);
    });
    QVERIFY(!spareKept);
    QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("h1"));
}

void ModelsTest::columnsAndTexts()
{
    FileEntryModel files(QStringLiteral("変換対象リスト"), nullptr);
    files.setRows({test::fileRow("写真.jpg", 12 * 1024, "2009/01/02 03:04:05", "2010/01/02 03:04:05")});
    QCOMPARE(files.columnCount(), 5);
    // The first column's caption is the title given to the constructor, which tells the lists
    // apart; the other captions do not depend on it.
    QCOMPARE(files.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("変換対象リスト"));
    QCOMPARE(files.headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("更新日時"));
    QCOMPARE(files.index(0, 0).data().toString(), QStringLiteral("写真.jpg"));
    QCOMPARE(files.index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignRight | Qt::AlignVCenter);
    QCOMPARE(files.index(0, 3).data().toString(), QStringLiteral("2009/01/02 03:04:05"));

    LogModel log(nullptr);
    QAbstractItemModelTester tester(&log, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Reasons run parallel to the rows: the empty one belongs to row 0, the text to row 1.
    log.setReasons({QString(), QStringLiteral("ファイルが既にあります")});
    // Ten texts fill columns 0 to 9 in order; column 10, the reason, comes from setReasons.
    log.setRows({{"1", "RENAME", "     ", "3", "/a/old", "c1", "m1", "/a/new", "c2", "m2"},
                 {"1", "RENAME", "ERROR", "3", "/a/x", "c1", "m1", "/a/y", "c2", "m2"}});
    QCOMPARE(log.columnCount(), 11);
    QCOMPARE(log.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("処理内容"));
    QCOMPARE(log.headerData(10, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("理由"));
    QCOMPARE(log.index(0, 7).data().toString(), QStringLiteral("/a/new"));
    QCOMPARE(log.index(0, 9).data().toString(), QStringLiteral("m2"));
    // A row that went through has no reason and no tool tip but its paths'.
    QCOMPARE(log.index(0, 10).data().toString(), QString());
    // An invalid value means no tool tip at all, as opposed to an empty text.
    QVERIFY(!log.index(0, 2).data(Qt::ToolTipRole).isValid());
    QCOMPARE(log.index(0, 4).data(Qt::ToolTipRole).toString(), QStringLiteral("/a/old"));
    // A failed row's reason is in its column and in every cell's tool tip.
    QCOMPARE(log.index(1, 10).data().toString(), QStringLiteral("ファイルが既にあります"));
    QCOMPARE(log.index(1, 2).data(Qt::ToolTipRole).toString(), QStringLiteral("ファイルが既にあります"));
    // A path cell shows both, the path first and the reason on a line of its own, so a path cut
    // off by a narrow column can still be read.
    QCOMPARE(log.index(1, 7).data(Qt::ToolTipRole).toString(), QStringLiteral("/a/y\nファイルが既にあります"));
}

// The moc file is included after this because the Q_OBJECT class is defined in a source file, not
// in a header.
QTEST_MAIN(ModelsTest)
#include "Models_test.moc"
