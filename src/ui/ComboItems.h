#pragma once

#include <string>
#include <vector>

class QComboBox;
class QString;

namespace zenkaru {

// The drop-down items of a combo box as texts.
std::vector<std::string> comboItems(const QComboBox* box);
// Replaces a box's items and text without letting the item changes reach its text's handlers:
// only a text that ends up different counts as a change, and the caller runs its rule then.
void setComboItems(QComboBox* box, const std::vector<std::string>& items, const QString& text);

} // namespace zenkaru
