/*
 * Builds the windows and joins them by pointers and signals. The main window comes first, since it
 * is the parent of the others, and is then handed pointers to them. Requests from the options
 * dialog run to the main window, help requests to the one help service along with the window that
 * asked.
 */
#include "ui/ProgramWindows.h"

#include "ui/TAboutBox.h"
#include "ui/TdlgOption.h"
#include "ui/TfrmImage.h"
#include "ui/TfrmLog.h"
#include "ui/TfrmMain.h"
#include "ui_TfrmMain.h"

namespace zenkaru {

// Members are initialised in the order the header declares them, so m_main exists before the
// windows that take it as parent.
ProgramWindows::ProgramWindows(UnitHead& head, UserDialogs& dialogs, AppLocations locations)
    : m_main(std::make_unique<TfrmMain>(head, dialogs, std::move(locations))), m_about(new TAboutBox(m_main.get())),
      m_option(new TdlgOption(head, dialogs, m_main.get())), m_log(new TfrmLog(head, dialogs, m_main.get())),
      m_image(new TfrmImage(m_main.get()))
{
    m_main->setLogWindow(m_log);
    m_main->setOptionDialog(m_option);
    m_main->setImageWindow(m_image);
    m_main->setAboutBox(m_about);
    // The help service is declared before m_main and so outlives the windows that point to it.
    m_main->setHelp(&m_help);
    // The options dialog announces; the main window acts.
    TfrmMain* main = m_main.get();
    QObject::connect(main, &TfrmMain::optionSettingsLoaded, m_option,
                     qOverload<const ExtraSettings&>(&TdlgOption::placeOptionSettings));
    QObject::connect(m_option, &TdlgOption::orderSettingsChanged, main, &TfrmMain::setOrderSettings);
    QObject::connect(m_option, &TdlgOption::clearHistoryRequested, main, &TfrmMain::btnClearHistoryClick);
    QObject::connect(m_option, &TdlgOption::windowLayoutResetRequested, main, &TfrmMain::resetWindowLayout);
    // Triggers the main window's own action, so both ways run the same code.
    QObject::connect(m_option, &TdlgOption::initDataRequested, main->form()->InitData, &QAction::trigger);
    QObject::connect(m_log, &TfrmLog::helpRequested, &m_help,
                     [this](int context) { m_help.showContext(m_log, context); });
    QObject::connect(m_option, &TdlgOption::helpRequested, &m_help,
                     [this](int context) { m_help.showContext(m_option, context); });
    for (QWidget* window : std::initializer_list<QWidget*>{m_main.get(), m_log, m_option}) {
        AssignHelpContexts(*window);
    }
}

// Defined here because deleting m_main needs the complete TfrmMain, which the header only
// declares.
ProgramWindows::~ProgramWindows() = default;

} // namespace zenkaru
