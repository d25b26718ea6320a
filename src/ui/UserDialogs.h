#pragma once

#include <optional>

#include <QString>

class QDialog;
class QWidget;

namespace zenkaru {

// Every modal question the windows ask goes through here, so that tests answer from a script
// and never block on a real box. Every box carries the application title "Zenkaru" unless a
// title is named below.
class UserDialogs
{
public:
    virtual ~UserDialogs() = default;

    // A plain box with one "OK" button, for results and refusals.
    virtual void message(QWidget* parent, const QString& text) = 0;
    // The same with an error icon, for a failure the system reported.
    virtual void error(QWidget* parent, const QString& text) = 0;
    // Titled "確認", buttons "OK" and "キャンセル"; true for OK.
    virtual bool confirm(QWidget* parent, const QString& text) = 0;
    // Titled "警告", with one button of the given caption.
    virtual void warning(QWidget* parent, const QString& text, const QString& button) = 0;
    // A one-line input box; empty when cancelled.
    virtual std::optional<QString> inputText(QWidget* parent, const QString& caption, const QString& prompt,
                                             const QString& initial) = 0;
    // File dialogs starting in `folder` with an empty name; empty when cancelled.
    virtual QString openFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter) = 0;
    // Asks before an existing file is picked.
    virtual QString saveFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter) = 0;
    // The desktop's folder chooser, opened at `start` (the folder the caller's box holds; the
    // documents folder when that is no existing folder); empty when cancelled.
    virtual QString selectFolder(QWidget* parent, const QString& title, const QString& start) = 0;
    // Shows one of the program's own windows modally and returns when it is closed.
    virtual void showModal(QDialog& window) = 0;
};

} // namespace zenkaru
