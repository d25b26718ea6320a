#pragma once

#include <QString>

namespace zenkaru {

// Where the program keeps its own files and where the user's documents are.
struct AppLocations
{
    // Ends with "/". The executable's folder when it can be written to and is not an installed copy
    // (a portable copy), else $XDG_CONFIG_HOME/zenkaru/ (~/.config/zenkaru/), made when something is
    // first written there.
    QString programFolder;
    // The documents folder, the home folder when there is none.
    QString documentsFolder;
    // An installed copy's share/zenkaru/, whose settings files seed the program folder at the first
    // start; empty for a copy run from its own folder.
    QString shippedSettingsFolder = {};
};

AppLocations DefaultAppLocations();
// The locations of a copy whose executable is in `executableFolder`.
AppLocations AppLocationsFor(const QString& executableFolder);

// The program folder for an executable folder that can or cannot be written to, the configuration
// folder coming from $XDG_CONFIG_HOME when that is an absolute path, else from the home folder.
QString ProgramFolderFor(const QString& executableFolder, bool writable);

// True for a copy put in place by `cmake --install` or the package: its desktop entry is installed
// beside it, in ../share/applications/. Such a copy keeps its settings in the configuration folder
// even where it could write to its own (run as root, or installed under the home folder).
bool IsInstalledCopy(const QString& executableFolder);

} // namespace zenkaru
