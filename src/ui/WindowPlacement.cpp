/*
 * Moves a window over another by their frame geometry, so title bars and borders count in both
 * middles.
 */
#include "ui/WindowPlacement.h"

#include <QWidget>

namespace zenkaru {

void CentreWindowOver(QWidget& window, const QWidget& owner)
{
    const QRect main = owner.frameGeometry();
    const QRect mine = window.frameGeometry();
    window.move(main.left() + main.width() / 2 - mine.width() / 2, main.top() + main.height() / 2 - mine.height() / 2);
}

} // namespace zenkaru
