#pragma once

#include <QString>

namespace zenkaru {

// Where the program keeps its own files and where the user's documents are.
struct AppLocations
{
    // Ends with "/". The executable's folder when it can be written to (a portable copy), else
    // $XDG_CONFIG_HOME/zenkaru/ (~/.config/zenkaru/), made when something is first written there.
    QString programFolder;
    // The documents folder, the home folder when there is none.
    QString documentsFolder;
};

AppLocations DefaultAppLocations();

// The program folder for an executable folder that can or cannot be written to, the configuration
// folder coming from $XDG_CONFIG_HOME when that is an absolute path, else from the home folder.
QString ProgramFolderFor(const QString& executableFolder, bool writable);

} // namespace zenkaru
