#pragma once

#include <optional>

#include <QString>
#include <QStringList>

namespace zenkaru {

class ProgramWindows;

// What the command line of zenkaru asks for: start, perhaps with a folder to list, or print a text.
struct ProgramArguments
{
    enum class Action { Start, Help, Version, Error };
    Action action = Action::Start;
    // The folder to list once start-up has run, as a local path.
    std::optional<QString> folder;
    // The usage error, with Action::Error.
    QString error;
};

// The arguments, the program's name first, once QApplication has taken out its own (-platform...).
ProgramArguments ParseProgramArguments(const QStringList& arguments);
// Only --help and --version, looked for before the windowing system starts so that they work
// without a display; Qt's own options are still among the arguments and are passed over.
ProgramArguments::Action EarlyAction(const QStringList& arguments);

// A FOLDER argument as a local path: a file: URL (as file managers pass it) turned into its path,
// a relative path made absolute from `currentFolder`.
QString FolderFromArgument(const QString& argument, const QString& currentFolder);

QString ProgramHelpText();
QString ProgramVersionText();

// Shows the main window, which runs its start-up, then lists the folder of the command line.
void StartProgram(ProgramWindows& windows, const ProgramArguments& arguments);

} // namespace zenkaru
