#include "ui/LogModel.h"

#include "ui/UiText.h"

namespace zenkaru {

LogModel::LogModel(QObject* parent)
    : RowTableModel<LogEntry>(
          {QStringLiteral("M"), QStringLiteral("処理内容"), QStringLiteral("処理結果"), QStringLiteral("T"),
           QStringLiteral("変換前ファイル名"), QStringLiteral("変換前作成日時"), QStringLiteral("変換前更新日時"),
           QStringLiteral("変換後ファイル名"), QStringLiteral("変換後作成日時"), QStringLiteral("変換後更新日時")},
          parent)
{
}

QVariant LogModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= size() || role != Qt::DisplayRole) {
        return {};
    }
    const LogEntry& row = m_rows[static_cast<std::size_t>(index.row())];
    const std::string* const fields[] = {&row.Operation,  &row.OperationText, &row.ResultText,  &row.TimeMode,
                                         &row.OldPath,    &row.OldCreated,    &row.OldModified, &row.NewPath,
                                         &row.NewCreated, &row.NewModified};
    return toQString(*fields[index.column()]);
}

} // namespace zenkaru
