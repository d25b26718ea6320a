/*
 * Runs the program in two stages, parsing the command line before and after Qt is set up. The
 * first stage answers help, version and usage errors and returns at once. The second prepares the
 * settings folder before the windows are built, hands them the paths and enters the event loop,
 * whose result is the exit status.
 */
#include <cstdio>

#include <QApplication>
#include <QScreen>

#include "app/ProgramArguments.h"
#include "ui/AppLocations.h"
#include "ui/Appearance.h"
#include "ui/ProgramWindows.h"
#include "ui/QtUserDialogs.h"
#include "ui/UnitHead.h"

namespace {

int print(std::FILE* stream, const QString& text, int status)
{
    std::fputs(text.toUtf8().constData(), stream);
    // fputs may only fill the buffer; the flush shows whether the text got out, and a failure
    // turns the status into 1.
    return std::fflush(stream) == 0 ? status : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    using zenkaru::ProgramArguments;
    // A separate copy, as QApplication removes its own options from argc and argv.
    QStringList raw;
    for (int i = 0; i < argc; ++i) {
        raw << QString::fromLocal8Bit(argv[i]);
    }
    // Before QApplication, which needs a display: printing and a bad command line need none.
    const ProgramArguments early = zenkaru::ParseEarlyArguments(raw);
    switch (early.action) {
    case ProgramArguments::Action::Help:
        return print(stdout, zenkaru::ProgramHelpText(), 0);
    case ProgramArguments::Action::Version:
        return print(stdout, zenkaru::ProgramVersionText(), 0);
    case ProgramArguments::Action::Error:
        return print(stderr, early.error + QStringLiteral("\n詳しくは zenkaru --help をご覧ください。\n"), 2);
    default:
        break;
    }

    QApplication application(argc, argv);
    // Qt has taken its own options out by now.
    const ProgramArguments arguments = zenkaru::ParseProgramArguments(QCoreApplication::arguments());
    if (arguments.action == ProgramArguments::Action::Error) {
        return print(stderr, arguments.error + QStringLiteral("\n詳しくは zenkaru --help をご覧ください。\n"), 2);
    }
    zenkaru::ApplyApplicationLook(application);
    // Wayland compositors find the icon and the menu entry of the windows by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.zenkaru.zenkaru"));

    // `head` and `dialogs` are declared before `windows`, so they are destroyed after it.
    zenkaru::UnitHead head;
    zenkaru::QtUserDialogs dialogs;
    const zenkaru::AppLocations locations = zenkaru::DefaultAppLocations();
    const QScreen* screen = QGuiApplication::primaryScreen();
    zenkaru::PrepareSettingsFolder(locations, screen != nullptr ? screen->size() : QSize());
    zenkaru::ProgramWindows windows(head, dialogs, locations);
    zenkaru::StartProgram(windows, arguments);
    return QApplication::exec();
}
