#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace zenkaru {

// A pair of spin buttons beside an edit field: they read the field's number, step it by one within
// their range and write it back, so that the field's own change handler runs. The arrow keys in
// the field do the same.
class UpDown final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpDown)

public:
    explicit UpDown(QWidget* parent = nullptr);

    void setBuddy(QLineEdit* buddy);
    QLineEdit* buddy() const { return m_buddy; }
    void setRange(int minimum, int maximum);
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    // Names the two buttons after the field for screen readers.
    void setFieldName(const QString& name);

    void stepUp() { step(1); }
    void stepDown() { step(-1); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void step(int delta);

    QToolButton* m_up;
    QToolButton* m_down;
    QLineEdit* m_buddy = nullptr;
    int m_minimum = 0;
    int m_maximum = 100;
};

} // namespace zenkaru
