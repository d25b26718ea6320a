#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <QAbstractTableModel>
#include <QStringList>

namespace zenkaru {

// A read-only table over a vector of the core's rows. The vector is the list's only copy, and
// every change is one batch: one reset, one insert, one move or one layout change.
template <typename Row> class RowTableModel : public QAbstractTableModel
{
public:
    RowTableModel(QStringList captions, QObject* parent) : QAbstractTableModel(parent), m_captions(std::move(captions))
    {
    }

    const std::vector<Row>& rows() const { return m_rows; }
    int size() const { return static_cast<int>(m_rows.size()); }
    // Counts the changes of the rows, so that what was made from them can tell whether it is still
    // theirs without comparing them.
    std::uint64_t revision() const { return m_revision; }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : size(); }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_captions.size());
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_captions.size()) {
            return m_captions.at(section);
        }
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
    }

    void setRows(std::vector<Row> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        ++m_revision;
        endResetModel();
    }

    // Takes the rows out, leaving the list empty.
    std::vector<Row> takeRows()
    {
        beginResetModel();
        std::vector<Row> rows = std::move(m_rows);
        m_rows.clear();
        ++m_revision;
        endResetModel();
        return rows;
    }

    // Empties the list, and lets go of the spare rows too: an emptied list holds nothing.
    void clear()
    {
        if (!m_rows.empty()) {
            takeRows();
        }
        std::vector<Row>().swap(m_spare);
    }

    void appendRows(std::vector<Row>&& rows)
    {
        if (rows.empty()) {
            return;
        }
        beginInsertRows({}, size(), size() + static_cast<int>(rows.size()) - 1);
        if (m_rows.empty()) {
            // All of another list into an empty one: the vector itself, not a second one beside it.
            m_rows.swap(rows);
        } else {
            m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
        }
        ++m_revision;
        endInsertRows();
    }

    void insertRow(int at, Row row)
    {
        beginInsertRows({}, at, at);
        m_rows.insert(m_rows.begin() + at, std::move(row));
        ++m_revision;
        endInsertRows();
    }

    // Moves the row at `from` so that it stands at index `to` afterwards.
    void moveRow(int from, int to)
    {
        if (from == to) {
            return;
        }
        // beginMoveRows names the row before which the moved one is put, counted before the move.
        beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
        if (to > from) {
            std::rotate(m_rows.begin() + from, m_rows.begin() + from + 1, m_rows.begin() + to + 1);
        } else {
            std::rotate(m_rows.begin() + to, m_rows.begin() + from, m_rows.begin() + from + 1);
        }
        ++m_revision;
        endMoveRows();
    }

    // Removes the rows whose flag is set and returns them in list order. The kept rows close up in
    // place: no second vector of the whole list.
    std::vector<Row> takeRowsWhere(const std::vector<bool>& take)
    {
        std::vector<Row> taken;
        beginResetModel();
        std::size_t kept = 0;
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            if (i < take.size() && take[i]) {
                taken.push_back(std::move(m_rows[i]));
            } else {
                if (kept != i) {
                    m_rows[kept] = std::move(m_rows[i]);
                }
                ++kept;
            }
        }
        m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(kept), m_rows.end());
        ++m_revision;
        endResetModel();
        return taken;
    }

    // Puts the rows in the order `order` gives (order[k] is the old index of the new row k);
    // selections and other persistent indexes follow their rows.
    void reorder(const std::vector<int>& order)
    {
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        std::vector<int> newIndexOf(order.size());
        for (std::size_t k = 0; k < order.size(); ++k) {
            newIndexOf[static_cast<std::size_t>(order[k])] = static_cast<int>(k);
        }
        // Each row moves once, around the cycles of the order, in place: no second vector of rows.
        std::vector<int> from = order;
        for (std::size_t start = 0; start < from.size(); ++start) {
            if (from[start] == static_cast<int>(start)) {
                continue;
            }
            Row held = std::move(m_rows[start]);
            std::size_t at = start;
            for (;;) {
                const auto next = static_cast<std::size_t>(from[at]);
                from[at] = static_cast<int>(at);
                if (next == start) {
                    m_rows[at] = std::move(held);
                    break;
                }
                m_rows[at] = std::move(m_rows[next]);
                at = next;
            }
        }
        ++m_revision;
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& index : before) {
            after.append(index.isValid()
                             ? createIndex(newIndexOf[static_cast<std::size_t>(index.row())], index.column())
                             : QModelIndex());
        }
        changePersistentIndexList(before, after);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    // Lets `fill` write the new rows into a vector that holds the rows of the rebuild before last, so
    // that their text buffers serve again, then takes them. A list that keeps its length is repainted
    // with one change signal; one that changes length, also because `fill` gave up and left none, is
    // reset.
    template <typename Fill> void update(Fill&& fill)
    {
        fill(m_spare);
        ++m_revision;
        if (m_spare.size() != m_rows.size()) {
            beginResetModel();
            m_rows.swap(m_spare);
            endResetModel();
            return;
        }
        m_rows.swap(m_spare);
        if (!m_rows.empty()) {
            emit dataChanged(index(0, 0), index(size() - 1, columnCount() - 1), {Qt::DisplayRole});
        }
    }

protected:
    std::vector<Row> m_rows;

private:
    QStringList m_captions;
    std::vector<Row> m_spare;
    std::uint64_t m_revision = 1;
};

} // namespace zenkaru
