/*
 * Serves the new-name rows to a view and lays a second list over them, the row states, which
 * colours and explains the rows in conflict. The states arrive on their own through setStates(),
 * so the two lists can differ in length for a while; state() bridges that by answering Ready for a
 * row that has none.
 */
#include "ui/NewNameModel.h"

#include <QColor>
#include <QStringList>

#include "engine/NameMessages.h"
#include "ui/UiText.h"

namespace zenkaru {

NewNameModel::NewNameModel(QObject* parent)
    : RowTableModel<NewNameEntry>(
          {QStringLiteral("変換後リスト"), QStringLiteral("作成日時"), QStringLiteral("更新日時")}, parent)
{
}

QVariant NewNameModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= size()) {
        return {};
    }
    const RowState rowState = state(index.row());
    switch (role) {
    // Only this role goes on to the cell texts below the switch; the others return inside it.
    case Qt::DisplayRole:
        break;
    case Qt::AccessibleTextRole:
        // A screen reader cannot see the colour: the state is said with the name.
        if (!IsConflict(rowState)) {
            // With no text of its own here, Qt's accessibility falls back to the displayed text.
            return {};
        }
        return data(index, Qt::DisplayRole).toString() + QStringLiteral("、") + toQString(RowStateText(rowState));
    case Qt::BackgroundRole:
        return IsConflict(rowState) ? QVariant(QColor(0xFF, 0xD6, 0xC2)) : QVariant();
    case Qt::ForegroundRole:
        return IsConflict(rowState) ? QVariant(QColor(0x9C, 0x10, 0x00)) : QVariant();
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole: {
        // A row whose shooting date could not be read says that its modification time stood in.
        QStringList lines;
        if (IsConflict(rowState)) {
            lines << toQString(RowStateText(rowState));
        }
        // Independent of the conflict: a row with both gets two lines, the conflict first.
        if (m_rows[static_cast<std::size_t>(index.row())].takenFallback) {
            lines << toQString(kTakenFallbackText);
        }
        return lines.isEmpty() ? QVariant() : QVariant(lines.join(QLatin1Char('\n')));
    }
    default:
        return {};
    }
    const NewNameEntry& row = m_rows[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
    case 1:
        return toQString(FormatRowTime(row.Created));
    case 2:
        return toQString(FormatRowTime(row.Modified));
    // Column 0, the new name.
    default:
        return toQString(row.Name);
    }
}

void NewNameModel::setStates(const std::vector<RowState>& states)
{
    // Only a change of some row's state repaints: the rebuild on a keystroke mostly keeps them.
    if (states == m_states) {
        return;
    }
    // Stored before the signal, because a view may call data() while it handles it.
    m_states = states;
    if (size() > 0) {
        // The display role is left out, as the states do not change the cell texts. Without rows
        // there is no valid index to announce.
        emit dataChanged(index(0, 0), index(size() - 1, columnCount() - 1),
                         {Qt::BackgroundRole, Qt::ForegroundRole, Qt::ToolTipRole, Qt::AccessibleTextRole,
                          Qt::AccessibleDescriptionRole});
    }
}

RowState NewNameModel::state(int row) const
{
    return row >= 0 && static_cast<std::size_t>(row) < m_states.size() ? m_states[static_cast<std::size_t>(row)]
                                                                       : RowState::Ready;
}

} // namespace zenkaru
