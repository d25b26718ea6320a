/*
 * Numbers the radio buttons inside the box from 0 and reports the chosen one by its number. The
 * numbering is late: collectItems does it, so methods that look up an item, the count or the
 * choice call it first. Clicks and changes reach the caller as separate signals from one button
 * group.
 */
#include "ui/RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>

namespace zenkaru {

RadioGroup::RadioGroup(QWidget* parent) : QGroupBox(parent), m_buttons(new QButtonGroup(this))
{
    m_buttons->setExclusive(true);
    connect(m_buttons, &QButtonGroup::idClicked, this, &RadioGroup::itemClicked);
    // Clicks alone miss a screen reader's toggle; the newly checked button speaks for every way.
    connect(m_buttons, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked) {
            emit itemChanged(id);
        }
    });
}

void RadioGroup::collectItems() const
{
    const QList<QRadioButton*> radios = findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    if (radios.size() == m_buttons->buttons().size()) {
        return;
    }
    for (QRadioButton* radio : radios) {
        if (m_buttons->id(radio) == -1) {
            // The number is the count before adding: with two buttons in, the third gets 2.
            m_buttons->addButton(radio, static_cast<int>(m_buttons->buttons().size()));
        }
    }
}

void RadioGroup::showEvent(QShowEvent* event)
{
    collectItems();
    QGroupBox::showEvent(event);
}

int RadioGroup::itemIndex() const
{
    collectItems();
    return m_buttons->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    collectItems();
    if (QAbstractButton* button = m_buttons->button(index)) {
        button->setChecked(true);
        return;
    }
    if (QAbstractButton* checked = m_buttons->checkedButton()) {
        // Any index without a button ends here, not only -1. An exclusive group refuses to uncheck
        // its checked button, so exclusivity is lifted for this step.
        m_buttons->setExclusive(false);
        checked->setChecked(false);
        m_buttons->setExclusive(true);
    }
}

int RadioGroup::count() const
{
    collectItems();
    return static_cast<int>(m_buttons->buttons().size());
}

QRadioButton* RadioGroup::item(int index) const
{
    collectItems();
    return qobject_cast<QRadioButton*>(m_buttons->button(index));
}

} // namespace zenkaru
