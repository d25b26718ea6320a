/*
 * Implements the UserDialogs interface with Qt's own boxes and dialogs, holding no state between
 * calls.
 */
#pragma once

#include "ui/UserDialogs.h"

namespace zenkaru {

// The real boxes and dialogs.
class QtUserDialogs final : public UserDialogs
{
public:
    void message(QWidget* parent, const QString& text) override;
    void error(QWidget* parent, const QString& text) override;
    // True only when OK was pressed.
    bool confirm(QWidget* parent, const QString& text) override;
    void warning(QWidget* parent, const QString& text, const QString& button) override;
    // No value after a cancel; an accepted text may be empty.
    std::optional<QString> inputText(QWidget* parent, const QString& caption, const QString& prompt,
                                     const QString& initial) override;
    // This and the next two return an empty string after a cancel.
    QString openFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter) override;
    QString saveFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter) override;
    QString selectFolder(QWidget* parent, const QString& title, const QString& start) override;
    // The caller makes the window and keeps it; it is only run here.
    void showModal(QDialog& window) override;
};

} // namespace zenkaru
