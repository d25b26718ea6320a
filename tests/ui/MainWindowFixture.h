#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QStringList>

#include "ui/ScriptedUserDialogs.h"
#include "support/CommandRunner.h"
#include "support/FixedClock.h"
#include "support/TempFolder.h"
#include "types/FileEntry.h"
#include "types/NewNameEntry.h"
#include "ui/UnitHead.h"

class QAction;
class QComboBox;
class QWidget;

namespace Ui {
class TfrmMain;
}

namespace zenkaru {
class HelpService;
class ListView;
class ProgramWindows;
class RadioGroup;
class TAboutBox;
class TdlgOption;
class TfrmImage;
class TfrmLog;
class TfrmMain;
} // namespace zenkaru

namespace zenkaru::test {

// The program's windows over a program folder and a documents folder of their own,
// both temporary, with the scripted dialogs answering their questions.
class MainWindowFixture
{
public:
    MainWindowFixture();
    ~MainWindowFixture();

    QString programFolder() const { return QString::fromStdString(m_program.path()) + QStringLiteral("/"); }
    QString documents() const { return QString::fromStdString(m_documents.path()); }
    // The option and default format files with their default records, so that start-up asks nothing.
    void writeDefaultSettingsFiles();
    // Makes the windows, hidden.
    void create();
    // Makes the windows and shows the main one, which runs its start-up.
    void start();
    // Closes the windows and starts afresh over the same folders.
    void restart();

    ProgramWindows& windows() const { return *m_windows; }
    TfrmMain& window() const;
    Ui::TfrmMain& ui() const;
    TfrmLog& log() const;
    TdlgOption& option() const;
    TfrmImage& image() const;
    TAboutBox& about() const;
    HelpService& help() const;
    ScriptedUserDialogs& dialogs() { return m_dialogs; }
    // Chooses the source folder with the folder button, the folder dialog answering `path`.
    void chooseSourceFolder(const QString& path);
    UnitHead& head() { return m_head; }

    // Where the runs' journals go.
    const StateFolder& state() const { return m_state; }

private:
    StateFolder m_state;
    TempFolder m_program;
    TempFolder m_documents;
    UnitHead m_head;
    ScriptedUserDialogs m_dialogs;
    std::unique_ptr<ProgramWindows> m_windows;
};

// Files for a test folder: each name gets `size` bytes.
void makeFiles(const QString& folder, const QStringList& names, qint64 size = 10);
void makeFolder(const QString& folder, const QString& name);
// The entries of a combo box's list, in order.
QStringList itemsOf(const QComboBox* box);
// The names of a list's rows, in order.
QStringList namesOf(const std::vector<FileEntry>& rows);
QStringList namesOf(const std::vector<NewNameEntry>& rows);
// Finds the window's action by name, checks that it is there and enabled, and triggers it.
void triggerAction(QWidget& window, const char* name);
// Clicks a column's caption on the list's header view.
void clickHeader(ListView& list, int column);
// Gives a control the keyboard focus, as a click or Tab would; the key then goes to
// QApplication::focusWidget(), which may be the control's focus proxy.
void focusOn(QWidget* control);
// Presses a key on the widget that has the focus.
void pressKey(Qt::Key key);
// Types `text` key by key into the focused widget, as an input method would, Japanese too.
void typeText(const QString& text);
// Focuses a combo box, selects its text and types `text` over it, key by key.
void typeInto(QComboBox* box, const QString& text);
// Does a control's toggle action through its accessibility interface, as a screen reader does.
void toggleAccessibly(QWidget* control);
// Double-clicks a row of a list with the mouse.
void doubleClickRow(ListView& list, int row);
// Clicks a button with the mouse.
void clickButton(QWidget* button);
// Drops local paths from a file manager on `target`, as real drag events.
void dropPaths(QWidget* target, const QStringList& paths);
// Drags row `from` of a list onto row `onto` (-1: below the rows) through its model.
void dragRow(ListView& list, int from, int onto);
// Selects exactly these rows of a list.
void selectRows(ListView& list, const std::vector<int>& rows);
// The rows of a list that are selected, in order.
std::vector<int> selectedRows(const ListView& list);

} // namespace zenkaru::test
