#pragma once

#include <string_view>
#include <vector>

#include "engine/RunPlan.h"
#include "types/NewNameEntry.h"
#include "ui/RowTableModel.h"

namespace zenkaru {

// The tool tip of a row whose shooting date could not be read.
inline constexpr std::string_view kTakenFallbackText = "撮影日時を読めないため、更新日時を使っています";

// The rows of the new-name list: new name, created, modified. A row that cannot be converted is
// painted in a warning colour and says why in its tool tip and to assistive technology.
class NewNameModel final : public RowTableModel<NewNameEntry>
{
public:
    explicit NewNameModel(QObject* parent);

    QVariant data(const QModelIndex& index, int role) const override;

    // What becomes of each row, as the run's plan says; one per row.
    void setStates(const std::vector<RowState>& states);
    RowState state(int row) const;

private:
    std::vector<RowState> m_states;
};

} // namespace zenkaru
