#pragma once

#include <QStyledItemDelegate>

#include "types/LogEntry.h"
#include "ui/RowTableModel.h"

class QFontMetrics;

namespace zenkaru {

// The rows of the result log, ten columns; the two paths also as tool tips, for the view cuts them.
class LogModel final : public RowTableModel<LogEntry>
{
public:
    explicit LogModel(QObject* parent);

    QVariant data(const QModelIndex& index, int role) const override;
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
