#include "ui/FileEntryModel.h"

#include "engine/ColumnSort.h"
#include "ui/UiText.h"

namespace zenkaru {

FileEntryModel::FileEntryModel(const QString& nameCaption, QObject* parent)
    : RowTableModel<FileEntry>({nameCaption, QStringLiteral("サイズ"), QStringLiteral("種類"),
                                QStringLiteral("作成日時"), QStringLiteral("更新日時")},
                               parent)
{
}

QVariant FileEntryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= size()) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return toQString(FileEntryColumn(m_rows[static_cast<std::size_t>(index.row())], index.column()));
    }
    if (role == Qt::TextAlignmentRole && index.column() == 1) {
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

} // namespace zenkaru
