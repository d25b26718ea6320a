/*
 * Serves file entries as a table of text columns and, while row dragging is on, takes part in
 * drags that carry only a marker format. Starting a drag emits rowDragStarted, and a drop emits
 * rowDropped with the row it hit. No row is inserted, removed or moved here: that is left to the
 * receiver of the signals. m_rowDragging gates the flags, the actions and the drag data alike.
 */
#include "ui/FileEntryModel.h"

#include <QMimeData>

#include "engine/ColumnSort.h"
#include "ui/UiText.h"

namespace zenkaru {

FileEntryModel::FileEntryModel(const QString& nameCaption, QObject* parent)
    : RowTableModel<FileEntry>({nameCaption, QStringLiteral("サイズ"), QStringLiteral("種類"),
                                QStringLiteral("作成日時"), QStringLiteral("更新日時")},
                               parent)
{
}

namespace {

const QString kRowMimeType = QStringLiteral("application/x-zenkaru-list-row");

} // namespace

Qt::ItemFlags FileEntryModel::flags(const QModelIndex& index) const
{
    // An invalid index, such as the area beside the rows, keeps the base flags.
    Qt::ItemFlags flags = RowTableModel<FileEntry>::flags(index);
    if (m_rowDragging && index.isValid()) {
        flags |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    }
    return flags;
}

Qt::DropActions FileEntryModel::supportedDragActions() const
{
    return m_rowDragging ? Qt::MoveAction : Qt::IgnoreAction;
}

Qt::DropActions FileEntryModel::supportedDropActions() const
{
    return m_rowDragging ? Qt::MoveAction : Qt::IgnoreAction;
}

QStringList FileEntryModel::mimeTypes() const
{
    return {kRowMimeType};
}

QMimeData* FileEntryModel::mimeData(const QModelIndexList& indexes) const
{
    // Returning null makes ListView::startDrag give up, so rowDragStarted is emitted only when
    // there are rows to drag.
    if (!m_rowDragging || indexes.isEmpty()) {
        return nullptr;
    }
    emit rowDragStarted();
    auto* data = new QMimeData;
    data->setData(kRowMimeType, QByteArray());
    return data;
}

bool FileEntryModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int, int, const QModelIndex&) const
{
    // The position is ignored, so a drop beside the rows passes as well and is reported as -1.
    return m_rowDragging && data != nullptr && data->hasFormat(kRowMimeType) && action == Qt::MoveAction;
}

bool FileEntryModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                  const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent)) {
        return false;
    }
    // Dropped on a row: that row; between rows or below them: beside the rows, nothing moves.
    emit rowDropped(parent.isValid() ? parent.row() : -1);
    // The window moved the row itself: the view must not remove the dragged ones.
    return false;
}

QVariant FileEntryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= size()) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return toQString(FileEntryColumn(m_rows[static_cast<std::size_t>(index.row())], index.column()));
    }
    // Column 1 is the size, set right so that its digits line up.
    if (role == Qt::TextAlignmentRole && index.column() == 1) {
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

} // namespace zenkaru
