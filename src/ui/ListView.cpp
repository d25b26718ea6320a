/*
 * Sets up a tree view as a flat list of whole rows, reports its top and selected rows, and handles
 * row drags itself in place of Qt's item view. startDrag gets the data from the model, the drag
 * handlers accept only drags that come from an item view of this program, and dropEvent passes the
 * row that was hit to the model, which decides what happens.
 */
#include "ui/ListView.h"

#include <algorithm>

#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>

namespace zenkaru {
namespace {

bool fromListView(const QDropEvent* event)
{
    // The source is null for a drag from another program, so files dragged in from a file manager
    // are refused.
    return qobject_cast<const QAbstractItemView*>(event->source()) != nullptr;
}

} // namespace

ListView::ListView(QWidget* parent) : QTreeView(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setTextElideMode(Qt::ElideRight);
    // A click on a header only emits its signal, as the view's own sorting is off.
    header()->setSectionsClickable(true);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
}

void ListView::setRowDragging(bool on)
{
    setDragEnabled(on);
    setAcceptDrops(on);
    viewport()->setAcceptDrops(on);
    setDragDropMode(on ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
    setDropIndicatorShown(false);
}

int ListView::topRow() const
{
    const QModelIndex top = indexAt(QPoint(0, 0));
    if (top.isValid()) {
        return top.row();
    }
    // With no row at the top left corner, the answer is row 0 if there are rows and -1 if there
    // are none.
    return model() != nullptr && model()->rowCount() > 0 ? 0 : -1;
}

int ListView::firstSelectedRow() const
{
    if (selectionModel() == nullptr) {
        return -1;
    }
    int first = -1;
    // Ranges need not come in row order: with 7 to 9 selected first and then 2 to 3, the result
    // must be 2.
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        if (first < 0 || range.top() < first) {
            first = range.top();
        }
    }
    return first;
}

std::vector<bool> ListView::selectedRowFlags() const
{
    std::vector<bool> flags(model() != nullptr ? static_cast<std::size_t>(model()->rowCount()) : 0, false);
    if (selectionModel() == nullptr) {
        return flags;
    }
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom() && row < static_cast<int>(flags.size()); ++row) {
            flags[static_cast<std::size_t>(row)] = true;
        }
    }
    return flags;
}

void ListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    // QTreeView looks up and measures every changed row to find the area to repaint, a walk over
    // the whole list when every new name changed. Rows have one height, so only the rows on screen
    // can need painting: the change is narrowed to them.
    if (!uniformRowHeights() || topLeft.parent().isValid() || topLeft.row() == bottomRight.row()) {
        QTreeView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    const QModelIndex firstShown = indexAt(QPoint(0, 0));
    const QModelIndex lastShown = indexAt(QPoint(0, viewport()->height() - 1));
    // If rows 0 to 4999 changed and 120 to 149 are on screen, only 120 to 149 are passed on. When
    // the rows end above the bottom edge, lastShown is invalid and the last row is the limit.
    const int top = std::max(topLeft.row(), firstShown.isValid() ? firstShown.row() : 0);
    const int bottom = std::min(bottomRight.row(), lastShown.isValid() ? lastShown.row() : model()->rowCount() - 1);
    // The change lies wholly off screen, as when rows 0 to 50 changed and the first one shown is
    // 120.
    if (top > bottom) {
        return;
    }
    QTreeView::dataChanged(topLeft.siblingAtRow(top), bottomRight.siblingAtRow(bottom), roles);
}

void ListView::startDrag(Qt::DropActions)
{
    QMimeData* mime = model()->mimeData(selectionModel()->selectedIndexes());
    if (mime == nullptr) {
        return;
    }
    // The drag takes ownership of the data. The base startDrag is not called, as it would remove
    // the dragged rows after a move.
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}

void ListView::dragEnterEvent(QDragEnterEvent* event)
{
    if (fromListView(event)) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void ListView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!fromListView(event)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    const QPoint position = event->position().toPoint();
    const QRect area = viewport()->rect();
    const int margin = autoScrollMargin();
    // The base handler, which would start the scrolling, is not called. With a margin of 16 and a
    // viewport 300 high, it starts at y below 16 or above 283.
    if (hasAutoScroll() && (position.y() < area.top() + margin || position.y() > area.bottom() - margin)) {
        startAutoScroll();
    }
}

void ListView::dragLeaveEvent(QDragLeaveEvent* event)
{
    stopAutoScroll();
    event->accept();
}

void ListView::dropEvent(QDropEvent* event)
{
    stopAutoScroll();
    if (!fromListView(event)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The row under the point, or beside the rows when none is.
    const QModelIndex under = indexAt(event->position().toPoint());
    // Row and column -1 mean a drop on the parent index itself. Column 0 stands for the row
    // whichever cell was hit; an invalid index stays invalid, which means beside the rows.
    model()->dropMimeData(event->mimeData(), Qt::MoveAction, -1, -1, under.sibling(under.row(), 0));
}

} // namespace zenkaru
