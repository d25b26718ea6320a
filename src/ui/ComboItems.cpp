/*
 * Copies combo box items to and from plain string lists, keeping their order.
 */
#include "ui/ComboItems.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "ui/UiText.h"

namespace zenkaru {

std::vector<std::string> comboItems(const QComboBox* box)
{
    std::vector<std::string> items;
    items.reserve(static_cast<std::size_t>(box->count()));
    for (int i = 0; i < box->count(); ++i) {
        items.push_back(toStdString(box->itemText(i)));
    }
    return items;
}

void setComboItems(QComboBox* box, const std::vector<std::string>& items, const QString& text)
{
    // Holds back the box's own signals until the function returns, covering the edit text as well.
    const QSignalBlocker blocker(box);
    box->clear();
    QStringList list;
    list.reserve(static_cast<qsizetype>(items.size()));
    for (const std::string& item : items) {
        list.append(toQString(item));
    }
    box->addItems(list);
    // Filling an empty box selects its first item; this undoes that before the text is set.
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

} // namespace zenkaru
