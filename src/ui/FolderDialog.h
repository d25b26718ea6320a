#pragma once

#include <QString>

namespace zenkaru {

// Where the folder chooser opens: `wanted` when it is an existing folder, else the documents
// folder, else the home folder. The chooser itself is the desktop's (through the portal when
// there is one), with its places and recent folders; it shows the folder it opens at, so what
// OK returns is always a folder the user saw.
QString FolderChooserStart(const QString& wanted);

} // namespace zenkaru
