#pragma once

#include "types/LogEntry.h"
#include "ui/RowTableModel.h"

namespace zenkaru {

// The rows of the result log, ten columns.
class LogModel final : public RowTableModel<LogEntry>
{
public:
    explicit LogModel(QObject* parent);

    QVariant data(const QModelIndex& index, int role) const override;
};

} // namespace zenkaru
