#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

namespace zenkaru {

class ProgramWindows;
struct AppLocations;

// What the command line of zenkaru asks for: start, perhaps with a folder to list or files to
// rename, or print a text.
struct ProgramArguments
{
    enum class Action { Start, Help, Version, Error };
    Action action = Action::Start;
    // FOLDER, or the FILEs, as absolute local paths.
    QStringList paths;
    // The usage error, with Action::Error.
    QString error;
};

// The arguments, the program's name first, once QApplication has taken out its own (-platform...).
ProgramArguments ParseProgramArguments(const QStringList& arguments);
// The arguments before the windowing system starts, so that --help, --version and a bad option
// need no display: Qt's own options (-platform offscreen, -style=Fusion...) are passed over.
ProgramArguments::Action EarlyAction(const QStringList& arguments);
ProgramArguments ParseEarlyArguments(const QStringList& arguments);

// A FOLDER or FILE argument as a local path: a file: URL (as file managers pass it) turned into
// its path, a relative path made absolute from `currentFolder`.
QString FolderFromArgument(const QString& argument, const QString& currentFolder);

QString ProgramHelpText();
QString ProgramVersionText();

// An installed copy's first start: the shipped settings files are put into the user's settings
// folder before start-up reads them. A failure is told on standard error; start-up then says which
// files it lacks, as for any copy.
void PrepareSettingsFolder(const AppLocations& locations, const QSize& screen);

// Shows the main window, which runs its start-up, then lists the folder of the command line, or
// the files' folder with the files as the target list.
void StartProgram(ProgramWindows& windows, const ProgramArguments& arguments);

} // namespace zenkaru
