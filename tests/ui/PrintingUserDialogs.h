#pragma once

#include <functional>

#include "ui/UserDialogs.h"

namespace zenkaru::test {

// For programs outside a test that drive the windows (the screenshot, the benchmarks): nothing
// should ask them anything, so whatever does is printed and answered as cancelled.
class PrintingUserDialogs final : public UserDialogs
{
public:
    void message(QWidget* parent, const QString& text) override;
    void error(QWidget* parent, const QString& text) override;
    bool confirm(QWidget* parent, const QString& text) override;
    void warning(QWidget* parent, const QString& text, const QString& button) override;
    std::optional<QString> inputText(QWidget* parent, const QString& caption, const QString& prompt,
                                     const QString& initial) override;
    QString openFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter) override;
    QString saveFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter) override;
    QString selectFolder(QWidget* parent, const QString& title, const QString& start) override;
    // Modal windows are closed at once (the benchmarks show the log window this way), after
    // `onModal` has seen them when it is set.
    void showModal(QDialog& window) override;

    std::function<void(QDialog&)> onModal;
    // The answer to a question, printed all the same.
    bool confirmAnswer = false;
};

} // namespace zenkaru::test
