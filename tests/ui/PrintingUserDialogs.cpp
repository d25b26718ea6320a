/*
 * Stands in for the user where nobody sits at the screen: a call that would ask or tell something
 * prints its text to stderr and returns at once, so the caller never waits. The answers read as a
 * cancel, an empty string or no value, except that confirm gives back confirmAnswer. showModal
 * prints nothing and never runs the dialog's own event loop.
 */
#include "ui/PrintingUserDialogs.h"

#include <cstdio>

#include <QDialog>

namespace zenkaru::test {
namespace {

void say(const char* kind, const QString& text)
{
    std::fprintf(stderr, "unexpected %s: %s\n", kind, qPrintable(text));
}

} // namespace

void PrintingUserDialogs::message(QWidget*, const QString& text)
{
    say("message", text);
}

void PrintingUserDialogs::error(QWidget*, const QString& text)
{
    say("error", text);
}

bool PrintingUserDialogs::confirm(QWidget*, const QString& text)
{
    say("confirmation", text);
    return confirmAnswer;
}

void PrintingUserDialogs::warning(QWidget*, const QString& text, const QString&)
{
    say("warning", text);
}

std::optional<QString> PrintingUserDialogs::inputText(QWidget*, const QString& caption, const QString&, const QString&)
{
    say("input box", caption);
    return std::nullopt;
}

QString PrintingUserDialogs::openFile(QWidget*, const QString& title, const QString&, const QString&)
{
    say("file dialog", title);
    return {};
}

QString PrintingUserDialogs::saveFile(QWidget*, const QString& title, const QString&, const QString&)
{
    say("file dialog", title);
    return {};
}

QString PrintingUserDialogs::selectFolder(QWidget*, const QString& title, const QString&)
{
    say("folder dialog", title);
    return {};
}

void PrintingUserDialogs::showModal(QDialog& window)
{
    // Calling an empty std::function throws, so an unset onModal is passed over.
    if (onModal) {
        onModal(window);
    }
}

} // namespace zenkaru::test
