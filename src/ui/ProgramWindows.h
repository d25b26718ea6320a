#pragma once

#include <memory>

#include "ui/AppLocations.h"
#include "ui/HelpService.h"

namespace zenkaru {

class TAboutBox;
class TdlgOption;
class TfrmImage;
class TfrmLog;
class TfrmMain;
class UserDialogs;
struct UnitHead;

// The program's five windows, made hidden in their start-up order (the main window, the version
// box, the options dialog, the log window, the picture viewer) and wired to each other and to the
// help. The main window owns the other four; showing it starts the program.
class ProgramWindows final
{
public:
    ProgramWindows(UnitHead& head, UserDialogs& dialogs, AppLocations locations);
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    TfrmMain& main() const { return *m_main; }
    TAboutBox& about() const { return *m_about; }
    TdlgOption& option() const { return *m_option; }
    TfrmLog& log() const { return *m_log; }
    TfrmImage& image() const { return *m_image; }
    HelpService& help() { return m_help; }

private:
    HelpService m_help;
    std::unique_ptr<TfrmMain> m_main;
    TAboutBox* m_about;
    TdlgOption* m_option;
    TfrmLog* m_log;
    TfrmImage* m_image;
};

} // namespace zenkaru
