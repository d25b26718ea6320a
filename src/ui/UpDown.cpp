/*
 * Turns button clicks and the buddy field's arrow keys into one call, step, which keeps no value
 * of its own: the field's text is read afresh each time.
 */
#include "ui/UpDown.h"

#include <algorithm>

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace zenkaru {

UpDown::UpDown(QWidget* parent) : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
    for (QToolButton* button : {m_up, m_down}) {
        button->setAutoRepeat(true);
        // Clicking a button leaves the keyboard focus in the field.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRaise(false);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    m_up->setObjectName(QStringLiteral("up"));
    m_down->setObjectName(QStringLiteral("down"));
    connect(m_up, &QToolButton::clicked, this, &UpDown::stepUp);
    connect(m_down, &QToolButton::clicked, this, &UpDown::stepDown);
}

void UpDown::setBuddy(QLineEdit* buddy)
{
    if (m_buddy != nullptr) {
        m_buddy->removeEventFilter(this);
    }
    m_buddy = buddy;
    if (m_buddy != nullptr) {
        m_buddy->installEventFilter(this);
    }
}

// The field's text stays as it is until the next step. minimum must not exceed maximum, as
// std::clamp requires.
void UpDown::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

void UpDown::setFieldName(const QString& name)
{
    m_up->setAccessibleName(name + QStringLiteral(" 増やす"));
    m_down->setAccessibleName(name + QStringLiteral(" 減らす"));
}

void UpDown::step(int delta)
{
    if (m_buddy == nullptr || !isEnabled()) {
        return;
    }
    // A field that holds no number is stepped from the bottom of the range.
    bool ok = false;
    const qlonglong current = m_buddy->text().toLongLong(&ok);
    // With the range 0 to 100, "250" starts from 100, so down gives 99 and up writes 100.
    const qlonglong start = ok ? std::clamp<qlonglong>(current, m_minimum, m_maximum) : m_minimum;
    const qlonglong next = std::clamp<qlonglong>(start + delta, m_minimum, m_maximum);
    // At a limit nothing is written. A failed parse leaves current at 0, so without !ok a step
    // down to 0 would leave the bad text standing.
    if (!ok || next != current) {
        m_buddy->setText(QString::number(next));
    }
}

bool UpDown::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_buddy && event->type() == QEvent::KeyPress && m_buddy->isEnabled()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            step(key->key() == Qt::Key_Up ? 1 : -1);
            // The key is consumed even when step changes nothing.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void UpDown::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    // The lower button takes the odd pixel: height 21 gives 10 and 11.
    m_down->setGeometry(0, half, width(), height() - half);
}

} // namespace zenkaru
