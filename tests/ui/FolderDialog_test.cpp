#include <QFileSystemModel>
#include <QLabel>
#include <QTest>
#include <QTreeView>

#include "support/TempFolder.h"
#include "ui/FolderDialog.h"
#include "ui/UiText.h"

using namespace zenkaru;

class FolderDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void startsAtTheRootAndShowsTheSelection();
};

void FolderDialogTest::startsAtTheRootAndShowsTheSelection()
{
    const test::TempFolder folder;
    FolderDialog dialog(nullptr, QStringLiteral("変換元フォルダの選択"));
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("folderTree"));
    auto* status = dialog.findChild<QLabel*>(QStringLiteral("statusLine"));
    QVERIFY(tree != nullptr && status != nullptr);
    auto* model = qobject_cast<QFileSystemModel*>(tree->model());
    QCOMPARE(model->filePath(tree->rootIndex()), QStringLiteral("/"));
    QCOMPARE(dialog.selectedPath(), QString());
    QCOMPARE(dialog.windowTitle(), kApplicationTitle);
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("caption"))->text(), QStringLiteral("変換元フォルダの選択"));

    dialog.selectPath(toQString(folder.path()));
    QCOMPARE(dialog.selectedPath(), toQString(folder.path()));
    QCOMPARE(status->text(), toQString(folder.path()));
}

QTEST_MAIN(FolderDialogTest)
#include "FolderDialog_test.moc"
