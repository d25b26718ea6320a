#pragma once

#include <QIcon>

namespace zenkaru {

// The picture of a command by its index in the window's image list.
QIcon CommandIcon(int index);

// The program's own icon.
QIcon ProgramIcon();

} // namespace zenkaru
