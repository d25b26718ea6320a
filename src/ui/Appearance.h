#pragma once

class QApplication;

namespace zenkaru {

// The look every window of the program shares: its title, icon and a Japanese font at a size
// where no caption is cut.
void ApplyApplicationLook(QApplication& application);

} // namespace zenkaru
