#pragma once

#include "types/FileEntry.h"
#include "ui/RowTableModel.h"

namespace zenkaru {

// The rows of the source list or the target list: name, size, kind, created, modified.
class FileEntryModel final : public RowTableModel<FileEntry>
{
public:
    // `nameCaption` heads the first column: "変換元リスト" or "変換対象リスト".
    FileEntryModel(const QString& nameCaption, QObject* parent);

    QVariant data(const QModelIndex& index, int role) const override;
};

} // namespace zenkaru
