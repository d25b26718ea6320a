#pragma once

#include <QTreeView>

namespace zenkaru {

// A list in report view: one line per row, whole rows selected, several at a time, nothing edited.
// The target list also drags its own rows through its model: it accepts a drop only when the drag
// comes from a list view and leaves other drops (folders from a file manager) to the window around it.
class ListView final : public QTreeView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ListView)

public:
    explicit ListView(QWidget* parent = nullptr);

    void setRowDragging(bool on);
    // Index of the top visible row; -1 when the list is empty.
    int topRow() const;
    // The lowest selected row; -1 when none is selected.
    int firstSelectedRow() const;
    // One flag per row, set for the selected rows.
    std::vector<bool> selectedRowFlags() const;

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles = {}) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

} // namespace zenkaru
