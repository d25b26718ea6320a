#pragma once

#include "types/NewNameEntry.h"
#include "ui/RowTableModel.h"

namespace zenkaru {

// The rows of the new-name list: new name, created, modified.
class NewNameModel final : public RowTableModel<NewNameEntry>
{
public:
    explicit NewNameModel(QObject* parent);

    QVariant data(const QModelIndex& index, int role) const override;
};

} // namespace zenkaru
