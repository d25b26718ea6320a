#include "ui/NewNameModel.h"

#include "ui/UiText.h"

namespace zenkaru {

NewNameModel::NewNameModel(QObject* parent)
    : RowTableModel<NewNameEntry>(
          {QStringLiteral("変換後リスト"), QStringLiteral("作成日時"), QStringLiteral("更新日時")}, parent)
{
}

QVariant NewNameModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= size() || role != Qt::DisplayRole) {
        return {};
    }
    const NewNameEntry& row = m_rows[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
    case 1:
        return toQString(row.Created);
    case 2:
        return toQString(row.Modified);
    default:
        return toQString(row.Name);
    }
}

} // namespace zenkaru
