#pragma once

#include <QDialog>

class QFileSystemModel;
class QLabel;
class QTreeView;

namespace zenkaru {

// The folder picker: a tree of the file system from its root, the caller's title above it and
// the path of the selected folder in a status line below it.
class FolderDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FolderDialog)

public:
    FolderDialog(QWidget* parent, const QString& title);

    // The selected folder's path; empty when nothing is selected.
    QString selectedPath() const;
    // Selects and shows `path` in the tree.
    void selectPath(const QString& path);

private:
    void selectionChanged();

    QFileSystemModel* m_model;
    QTreeView* m_tree;
    QLabel* m_status;
};

} // namespace zenkaru
