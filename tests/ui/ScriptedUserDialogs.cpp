/*
 * Plays the user in tests: the expect methods queue the dialogs a test foresees together with
 * their answers, and the dialog methods the program calls take the front step and hand its answer
 * back. Both sides meet in m_script, a first-in first-out queue, so steps must be queued before
 * the action that asks, in the order the questions will come. A question of the wrong kind or text
 * fails the test and is answered as if the user had cancelled. Calling verifyDone at the end
 * reports the steps no question used up.
 */
#include "ui/ScriptedUserDialogs.h"

#include <QDialog>
#include <QTest>

namespace zenkaru::test {
namespace {

// The kind's numeric value is the index, so the table must keep the order of Kind; a value above 8
// would read past its end.
const char* kindName(int kind)
{
    static const char* const names[] = {"message",   "error",     "confirm", "warning", "input",
                                        "open file", "save file", "folder",  "window"};
    return names[kind];
}

// Escaping makes characters such as "?" or "(" literal, and anchoring demands the whole text:
// "Delete?" matches neither "Delete" nor "Delete? Yes".
QRegularExpression exactly(const QString& text)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(QRegularExpression::escape(text)));
}

// Makes CR LF pairs visible as \r\n in failure reports; a lone line feed stays a real line break.
QString shown(const QString& text)
{
    QString one = text;
    one.replace(QLatin1String("\r\n"), QLatin1String("\\r\\n"));
    return one;
}

} // namespace

ScriptedUserDialogs::~ScriptedUserDialogs() = default;

// The new step starts as a refusal without an answer. Callers fill in the rest through
// m_script.back(), which is this step until the next push. The readable text is kept because an
// escaped pattern would be hard to read in a report.
ScriptedUserDialogs& ScriptedUserDialogs::push(Kind kind, const QRegularExpression& text, const QString& describe)
{
    m_script.push_back(Step{kind, text, describe, false, std::nullopt, {}, {}, std::nullopt});
    return *this;
}

ScriptedUserDialogs& ScriptedUserDialogs::expectMessage(const QString& text)
{
    return push(Kind::Message, exactly(text), text);
}

// The pattern may match anywhere in the text, and its dots also match line breaks.
ScriptedUserDialogs& ScriptedUserDialogs::expectMessageMatching(const QString& pattern)
{
    return push(Kind::Message, QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption), pattern);
}

// Takes a pattern, unlike expectMessage, so literal brackets and dots must be escaped by the test.
ScriptedUserDialogs& ScriptedUserDialogs::expectError(const QString& pattern)
{
    return push(Kind::Error, QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption), pattern);
}

ScriptedUserDialogs& ScriptedUserDialogs::expectConfirm(const QString& text, bool ok)
{
    push(Kind::Confirm, exactly(text), text).m_script.back().ok = ok;
    return *this;
}

ScriptedUserDialogs& ScriptedUserDialogs::expectWarning(const QString& text, const QString& button)
{
    push(Kind::Warning, exactly(text), text).m_script.back().button = button;
    return *this;
}

// No value means the input was cancelled, which the program can tell from an empty string.
ScriptedUserDialogs& ScriptedUserDialogs::expectInput(const QString& caption, std::optional<QString> answer)
{
    push(Kind::Input, exactly(caption), caption).m_script.back().answer = std::move(answer);
    return *this;
}

ScriptedUserDialogs& ScriptedUserDialogs::expectOpenFile(const QString& title, const QString& answer)
{
    push(Kind::OpenFile, exactly(title), title).m_script.back().answer = answer;
    return *this;
}

ScriptedUserDialogs& ScriptedUserDialogs::expectSaveFile(const QString& title, const QString& answer)
{
    push(Kind::SaveFile, exactly(title), title).m_script.back().answer = answer;
    return *this;
}

// Without a start value, the folder the chooser opens at is not checked.
ScriptedUserDialogs& ScriptedUserDialogs::expectFolder(const QString& title, const QString& answer,
                                                       std::optional<QString> start)
{
    push(Kind::Folder, exactly(title), title).m_script.back().answer = answer;
    m_script.back().start = std::move(start);
    return *this;
}

ScriptedUserDialogs& ScriptedUserDialogs::expectWindow(const QString& title, std::function<void(QDialog&)> act)
{
    push(Kind::Window, exactly(title), title).m_script.back().act = std::move(act);
    return *this;
}

void ScriptedUserDialogs::verifyDone()
{
    if (m_script.empty()) {
        return;
    }
    QString left;
    for (const Step& step : m_script) {
        left += QStringLiteral("\n  %1: %2")
                    .arg(QLatin1String(kindName(static_cast<int>(step.kind))), shown(step.describe));
    }
    // Emptied before the failure is recorded, so a second call does not report the same steps
    // again.
    m_script.clear();
    QTest::qFail(qPrintable(QStringLiteral("scripted answers left unused:") + left), __FILE__, __LINE__);
}

std::optional<ScriptedUserDialogs::Step> ScriptedUserDialogs::take(Kind kind, const QString& text)
{
    const QString question = QStringLiteral("%1: %2").arg(QLatin1String(kindName(static_cast<int>(kind))), shown(text));
    // Recorded before any check, so unexpected questions are listed too.
    m_asked.append(question);
    if (m_script.empty()) {
        // qFail only records the failure and comes back, hence the explicit return.
        QTest::qFail(qPrintable(QStringLiteral("unexpected question ") + question), __FILE__, __LINE__);
        return std::nullopt;
    }
    Step step = m_script.front();
    // A step is used up even when it does not fit: with A and B queued, the questions X and B give
    // one failure, not two.
    m_script.pop_front();
    if (step.kind != kind || !step.text.match(text).hasMatch()) {
        QTest::qFail(qPrintable(QStringLiteral("asked ") + question +
                                QStringLiteral("\n   expected %1: %2")
                                    .arg(QLatin1String(kindName(static_cast<int>(step.kind))), shown(step.describe))),
                     __FILE__, __LINE__);
        return std::nullopt;
    }
    return step;
}

void ScriptedUserDialogs::message(QWidget*, const QString& text)
{
    take(Kind::Message, text);
}

void ScriptedUserDialogs::error(QWidget*, const QString& text)
{
    take(Kind::Error, text);
}

bool ScriptedUserDialogs::confirm(QWidget*, const QString& text)
{
    const auto step = take(Kind::Confirm, text);
    return step && step->ok;
}

void ScriptedUserDialogs::warning(QWidget*, const QString& text, const QString& button)
{
    const auto step = take(Kind::Warning, text);
    if (step && step->button != button) {
        QTest::qFail(qPrintable(QStringLiteral("warning button ") + button), __FILE__, __LINE__);
    }
}

std::optional<QString> ScriptedUserDialogs::inputText(QWidget*, const QString& caption, const QString&, const QString&)
{
    const auto step = take(Kind::Input, caption);
    return step ? step->answer : std::nullopt;
}

QString ScriptedUserDialogs::openFile(QWidget*, const QString& title, const QString&, const QString&)
{
    const auto step = take(Kind::OpenFile, title);
    return step ? step->answer.value_or(QString()) : QString();
}

QString ScriptedUserDialogs::saveFile(QWidget*, const QString& title, const QString&, const QString&)
{
    const auto step = take(Kind::SaveFile, title);
    return step ? step->answer.value_or(QString()) : QString();
}

QString ScriptedUserDialogs::selectFolder(QWidget*, const QString& title, const QString& start)
{
    const auto step = take(Kind::Folder, title);
    // A wrong start folder also withholds the answer, whereas a wrong warning button is only
    // reported.
    if (step && step->start && *step->start != start) {
        QTest::qFail(qPrintable(QStringLiteral("folder chooser opened at ") + start + QStringLiteral(", expected ") +
                                *step->start),
                     __FILE__, __LINE__);
        return {};
    }
    return step ? step->answer.value_or(QString()) : QString();
}

// Opens no window and starts no event loop: act works on the dialog directly, and the call returns
// when it is done.
void ScriptedUserDialogs::showModal(QDialog& window)
{
    const auto step = take(Kind::Window, window.windowTitle());
    if (step && step->act) {
        step->act(window);
    }
}

} // namespace zenkaru::test
