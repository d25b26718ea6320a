#pragma once

class QApplication;
class QLineEdit;

namespace zenkaru {

// The look every window of the program shares: its title, icon and the desktop's font (its family
// and size, from the platform theme), with Japanese faces after it for the characters it lacks.
// A line edit that carries the property "chars" is made as wide as that many digits in its font,
// now and whenever its font or style changes.
void ApplyApplicationLook(QApplication& application);

// The width of a line edit that shows `chars` digits in its font.
int FieldWidthForDigits(const QLineEdit& edit, int chars);

} // namespace zenkaru
