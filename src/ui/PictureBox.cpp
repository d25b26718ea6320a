/*
 * Keeps the picture at full size and beside it a scaled pixmap, which paintEvent() makes again
 * when the target size differs.
 */
#include "ui/PictureBox.h"

#include <QPainter>

namespace zenkaru {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent)
{
    // paintEvent() fills the whole box itself, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(1, 1);
}

void PictureBox::setPicture(QImage picture)
{
    m_picture = std::move(picture);
    // Dropped because a new picture may have the same target size as the old one.
    m_scaled = QPixmap();
    update();
}

void PictureBox::clear()
{
    setPicture(QImage());
}

QRect PictureBox::pictureRect() const
{
    if (m_picture.isNull()) {
        return {};
    }
    const QSize shown = m_picture.size().scaled(size(), Qt::KeepAspectRatio);
    // A 400x300 picture in a 200x200 box is shown at 200x150, starting at (0, 25).
    return {QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown};
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const QRect target = pictureRect();
    if (target.isEmpty()) {
        return;
    }
    // Scaled once per size, not on every repaint.
    if (m_scaled.size() != target.size()) {
        m_scaled = QPixmap::fromImage(m_picture.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    painter.drawPixmap(target.topLeft(), m_scaled);
}

} // namespace zenkaru
