#pragma once

#include <vector>

#include <QString>
#include <QStyledItemDelegate>

#include "types/LogEntry.h"
#include "ui/RowTableModel.h"

class QFontMetrics;

namespace zenkaru {

// The rows of the result log, ten columns and the reason of a failed row after them; the two paths
// also as tool tips, for the view cuts them, and a failed row's reason as the tool tip of every cell.
class LogModel final : public RowTableModel<LogEntry>
{
public:
    static constexpr int kReasonColumn = 10;

    explicit LogModel(QObject* parent);

    // One per row, empty where the row did not fail; set before the rows they belong to.
    void setReasons(std::vector<QString> reasons) { m_reasons = std::move(reasons); }

    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<QString> m_reasons;
};

// A path in `width` pixels: the folder is cut in its middle and the file name stays whole while it
// fits; a name too long for the width alone is cut in its middle.
QString ElidePath(const QString& path, const QFontMetrics& metrics, int width);

// Draws the log's path columns with ElidePath.
class PathDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Public so that what a cell shows can be read back.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace zenkaru
