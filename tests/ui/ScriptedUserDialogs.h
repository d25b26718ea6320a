#pragma once

#include <deque>
#include <functional>
#include <optional>

#include <QRegularExpression>
#include <QStringList>

#include "ui/UserDialogs.h"

namespace zenkaru::test {

// Answers the windows' questions from a script, in order. A question that is not the next one
// expected, or that comes when nothing is expected, fails the running test (and is answered as a
// cancel); verifyDone() fails it when scripted answers were left unused.
class ScriptedUserDialogs final : public UserDialogs
{
public:
    ~ScriptedUserDialogs() override;

    // A plain message box, its text exactly or by a pattern.
    ScriptedUserDialogs& expectMessage(const QString& text);
    ScriptedUserDialogs& expectMessageMatching(const QString& pattern);
    ScriptedUserDialogs& expectError(const QString& pattern);
    ScriptedUserDialogs& expectConfirm(const QString& text, bool ok);
    ScriptedUserDialogs& expectWarning(const QString& text, const QString& button);
    ScriptedUserDialogs& expectInput(const QString& caption, std::optional<QString> answer);
    ScriptedUserDialogs& expectOpenFile(const QString& title, const QString& answer);
    ScriptedUserDialogs& expectSaveFile(const QString& title, const QString& answer);
    // With `start`, the chooser must also be asked to open there.
    ScriptedUserDialogs& expectFolder(const QString& title, const QString& answer,
                                      std::optional<QString> start = std::nullopt);
    // A window shown modally, by its title; `act` does what the user does in it, and the window
    // counts as closed when it returns.
    ScriptedUserDialogs& expectWindow(const QString& title, std::function<void(QDialog&)> act = {});

    // Fails the running test when answers are left, then forgets them.
    void verifyDone();
    bool done() const { return m_script.empty(); }
    // Every question asked so far, as "kind: text".
    const QStringList& asked() const { return m_asked; }

    void message(QWidget* parent, const QString& text) override;
    void error(QWidget* parent, const QString& text) override;
    bool confirm(QWidget* parent, const QString& text) override;
    void warning(QWidget* parent, const QString& text, const QString& button) override;
    std::optional<QString> inputText(QWidget* parent, const QString& caption, const QString& prompt,
                                     const QString& initial) override;
    QString openFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter) override;
    QString saveFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter) override;
    QString selectFolder(QWidget* parent, const QString& title, const QString& start) override;
    void showModal(QDialog& window) override;

private:
    enum class Kind { Message, Error, Confirm, Warning, Input, OpenFile, SaveFile, Folder, Window };
    struct Step
    {
        Kind kind;
        QRegularExpression text;
        QString describe;
        bool ok = false;
        std::optional<QString> answer;
        QString button;
        std::function<void(QDialog&)> act;
        std::optional<QString> start;
    };

    ScriptedUserDialogs& push(Kind kind, const QRegularExpression& text, const QString& describe);
    // The next step when it is of `kind` and matches `text`; else fails the test.
    std::optional<Step> take(Kind kind, const QString& text);

    std::deque<Step> m_script;
    QStringList m_asked;
};

} // namespace zenkaru::test
