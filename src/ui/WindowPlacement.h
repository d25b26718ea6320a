#pragma once

class QWidget;

namespace zenkaru {

// Places `window` so that its middle is the middle of `owner`: the owner's top plus half its
// height less half the window's height, and the same across, the halves rounded toward zero.
void CentreWindowOver(QWidget& window, const QWidget& owner);

} // namespace zenkaru
