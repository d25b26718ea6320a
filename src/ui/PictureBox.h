#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace zenkaru {

// Shows one picture at the largest size that fits the box with its proportions kept, small
// pictures enlarged too, in the middle of the box.
class PictureBox final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PictureBox)

public:
    explicit PictureBox(QWidget* parent = nullptr);

    void setPicture(QImage picture);
    void clear();
    const QImage& picture() const { return m_picture; }
    // Where the picture is drawn; empty when there is none.
    QRect pictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
    QPixmap m_scaled; // the picture at the size last drawn
};

} // namespace zenkaru
