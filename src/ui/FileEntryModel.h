#pragma once

#include "types/FileEntry.h"
#include "ui/RowTableModel.h"

namespace zenkaru {

// The rows of the source list or the target list: name, size, kind, created, modified.
// The target list's rows are dragged within it: a drag carries no rows, only that it is one of
// ours; the drop says which row it fell on and leaves the moving to the window.
class FileEntryModel final : public RowTableModel<FileEntry>
{
    Q_OBJECT

public:
    // `nameCaption` heads the first column: "変換元リスト" or "変換対象リスト".
    FileEntryModel(const QString& nameCaption, QObject* parent);

    QVariant data(const QModelIndex& index, int role) const override;

    void setRowDragging(bool on) { m_rowDragging = on; }
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

signals:
    // A drag of rows began (the view asked for its data).
    void rowDragStarted() const;
    // A drag of ours was dropped on the row `onRow`, or beside the rows (-1).
    void rowDropped(int onRow);

private:
    bool m_rowDragging = false;
};

} // namespace zenkaru
