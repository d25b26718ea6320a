#pragma once

#include <QGroupBox>

class QButtonGroup;
class QRadioButton;

namespace zenkaru {

// A titled group of radio buttons, one of which is the chosen item. The items are the group's
// radio buttons in the order they were made; -1 means none is chosen.
class RadioGroup final : public QGroupBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RadioGroup)

public:
    explicit RadioGroup(QWidget* parent = nullptr);

    int itemIndex() const;
    // Chooses an item without emitting itemClicked (itemChanged follows); -1 clears the choice.
    void setItemIndex(int index);
    int count() const;
    QRadioButton* item(int index) const;

signals:
    // The user chose an item.
    void itemClicked(int index);
    // Another item became the chosen one, by a click, a key, assistive technology or the program.
    void itemChanged(int index);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // uic makes the radio buttons after the group; they are numbered on first use.
    void collectItems() const;

    QButtonGroup* m_buttons;
};

} // namespace zenkaru
