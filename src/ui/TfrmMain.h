#pragma once

#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <QMainWindow>

#include "engine/RunPlan.h"
#include "locale/TextPattern.h"
#include "run/ConversionRun.h"
#include "types/ConversionSettings.h"
#include "types/ExtraSettings.h"
#include "ui/AppLocations.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;

namespace Ui {
class TfrmMain;
}

namespace zenkaru {

class FileEntryModel;
class HelpService;
class ListView;
class NewNameModel;
class RadioGroup;
class RunJournal;
class TAboutBox;
class TdlgOption;
class TfrmImage;
class TfrmLog;
class UserDialogs;
struct UnitHead;
struct WindowLayout;

// The main window: the three lists, every conversion control, the folder boxes and the commands.
// Handlers carry the names of the events they serve and are public so that tests drive them as the
// toolkit would.
class TfrmMain final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmMain)

public:
    TfrmMain(UnitHead& head, UserDialogs& dialogs, AppLocations locations, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The log window lives beside the main window; the run and UndoRename show it.
    void setLogWindow(TfrmLog* log) { m_log = log; }
    // The other windows and the help, which the commands of TfrmMainTools.cpp show.
    void setOptionDialog(TdlgOption* option) { m_option = option; }
    void setImageWindow(TfrmImage* image) { m_image = image; }
    void setAboutBox(TAboutBox* about) { m_about = about; }
    void setHelp(HelpService* help) { m_help = help; }

    Ui::TfrmMain* form() const { return ui.get(); }
    FileEntryModel& oldRows() const { return *m_oldRows; }
    FileEntryModel& objRows() const { return *m_objRows; }
    NewNameModel& newRows() const { return *m_newRows; }
    QMenu& popupMenu1() const { return *m_pMenu1; }
    QMenu& popupMenu2() const { return *m_pMenu2; }
    QProgressBar& progressBar() const { return *m_pbarProgress; }
    QLabel& statusPanel(int index) const { return *m_statusPanels[static_cast<std::size_t>(index)]; }
    // The sort direction flag of a list: true while its next sort is descending.
    bool sortDescendingNext(const ListView& list) const;
    // True while a run works on its thread.
    bool running() const { return m_running; }

    // Start-up and shutdown
    void FormShow();
    void FormResize();
    void FormCloseQuery();

    // The conversion controls as a record, and the record put back into them with their change rules.
    ConversionSettings settingsFromControls() const;
    void placeSettings(const ConversionSettings& settings);

    // The program's own options, from Zenkaru.cfg beside the settings files.
    const ExtraSettings& extraSettings() const { return m_extra; }
    // The ones the options dialog confirms, saved at once.
    void setOrderSettings(bool safeOrder, bool naturalOrder, bool showHidden);
    // What becomes of each target row, as the new names were last checked against the destination.
    const RunPlan& runPlan() const { return m_plan; }

    // Name building and the form rules
    void MakeNewNameList();
    void ckboxRegexClick();
    void rdgpModeClick();
    void ckboxSubNoClick();
    void editSNoChange();
    void editSubSNoChange();
    void InitDataExecute();

    // Timestamp tab
    void ckboxCTimeClick();
    void ckboxCNowTimeClick();
    void ckboxCZeroClick();
    void ckboxUTimeClick();
    void ckboxUNowTimeClick();
    void ckboxUZeroClick();
    void btnTimeClick();

    // Source listing
    std::error_code ListOldFolder(const std::string& folder);
    void ShowListCounts();
    void ckboxDspFldClick();
    void cbboxExtSelect();
    void btnExtClick();
    // Enter in cbboxExt; true when the key is consumed.
    bool cbboxExtKeyPress();

    // Target list
    void AddListExecute();
    void AddListAllExecute();
    void DelListExecute();
    void DelListAllExecute();
    void MoveTopExecute();
    void MoveUpExecute();
    void MoveInsertExecute();
    void MoveDownExecute();
    void MoveBottomExecute();
    void lstvObjStartDrag();
    void lstvObjDragDrop(const QPoint& position);
    void lstvOldContextPopup(const QPoint& position);
    void lstvObjContextPopup(const QPoint& position);
    // Sets pMenu1's items for the list it opens over.
    void preparePopupMenu1(bool overSourceList);

    // Sorting
    void lstvOldColumnClick(int column);
    void lstvObjColumnClick(int column);

    // Folder choice
    void OpenOldFolderExecute();
    void OpenNewFolderExecute();
    void AddOldFolderHistory(const QString& path);
    void AddNewFolderHistory(const QString& path);
    void RefreshFromOldFolder();
    void cbboxOldFolderSelect();
    void cbboxNewFolderSelect();
    // Enter in a folder box; true when the key is consumed.
    bool cbboxOldFolderKeyPress();
    bool cbboxNewFolderKeyPress();
    // Items dropped from a file manager, as local paths.
    void WMDropFiles(const QStringList& paths);
    // The folder given on the command line, once start-up has run: listed as if chosen with the
    // folder dialog, or the message for a folder that is not there.
    void openStartFolder(const QString& folder);
    // Files chosen in a file manager (absolute paths): their one folder is listed and exactly those
    // files go into the target list, in the order given; files of several folders are refused.
    void openFiles(const QStringList& paths);

    // The run and undo
    void RenameExecute();
    // False when the run could not begin: its journal could not be made (the user was told).
    bool ExecuteConversion(ConversionOperation operation);
    void UndoRenameExecute();

    // Conversion settings files
    bool ReadWriteFormatFile(const std::string& path, int mode);
    void DataLoadExecute();
    void DataSaveAsExecute();
    void DataSaveExecute();

    void EndProgramExecute();

    // The immediate buttons of the options dialog: the input histories emptied, and the default
    // window layout centred on the screen.
    void btnClearHistoryClick();
    void resetWindowLayout();

    // Commands whose windows and behaviour live elsewhere (TfrmMainTools.cpp).
    void OptionExecute();
    void HelpExecute();
    void KeywordExecute();
    void VersionExecute();
    void FileCopyExecute();
    void FileMoveExecute();
    void FileDeleteExecute();
    void FileRenameExecute();
    void FileExecExecute();
    void lstvOldDblClick();
    void InsUsrFmtExecute();
    void InsDateExecute();
    void InsTimeExecute();
    void InsDateTimeExecute();
    // Which of cbboxFName, cbboxBName, cbboxOldStr, cbboxNewStr (0..3) opened PMenu2.
    int popupMenu2Target() const { return m_pMenu2Tag; }

signals:
    // The option settings were loaded at start-up (the options dialog shows them).
    void optionSettingsLoaded();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void FormCreate();
    void connectActions();
    void connectControls();
    void setUpLists();
    void setUpSpinButtons();
    void nameControlsForScreenReaders();
    void cbboxContextPopup(int target, QComboBox* box, const QPoint& position);
    // Puts a date text into the box PMenu2 was opened on, in place of its text.
    void insertIntoTarget(const std::string& text);
    // The first selected row of lstvOld; -1 when none is.
    int actedOnRow() const;

    void reList();
    void applyTimeStampFill(void (*fill)(ConversionSettings&, DateTime));
    void placeTimeFields(const ConversionSettings& settings);
    void applyLoadedTimes(const ConversionSettings& record);
    void startNumberChange(QLineEdit* edit);
    void moveFirstSelected(int target);
    void sortList(ListView& list, FileEntryModel& rows, bool& descendingNext, int column);
    void alignTopRow(ListView& scrolled, ListView& other);
    void applyWindowLayout(const WindowLayout& layout);
    WindowLayout currentWindowLayout() const;
    void loadInputHistory();
    void saveInputHistory();
    ConversionResult runConversion(const ConversionRequest& request, RunJournal& journal);
    void showLogWindow();
    void setCaption();
    bool ensureProgramFolder();
    void loadExtraSettings();
    void saveExtraSettings();
    // Plans the run of the current lists against the destination folder's names, read again when
    // the folder text changed or the source was listed again, and shows the rows in conflict.
    void checkConflicts();

    // Rebuilds asked for while held are made once when the hold ends.
    class RebuildHold;

    std::unique_ptr<Ui::TfrmMain> ui;
    UnitHead& m_head;
    UserDialogs& m_dialogs;
    AppLocations m_locations;
    TfrmLog* m_log = nullptr;
    TdlgOption* m_option = nullptr;
    TfrmImage* m_image = nullptr;
    TAboutBox* m_about = nullptr;
    HelpService* m_help = nullptr;

    FileEntryModel* m_oldRows;
    FileEntryModel* m_objRows;
    NewNameModel* m_newRows;
    QMenu* m_pMenu1;
    QMenu* m_pMenu2;
    int m_pMenu2Tag = 0;
    QProgressBar* m_pbarProgress = nullptr;
    std::vector<QLabel*> m_statusPanels;

    bool m_oldDescendingNext = true;
    bool m_objDescendingNext = true;
    bool m_newTag = false;
    ExtraSettings m_extra;
    std::optional<PatternError> m_patternError; // why the last rebuild built no names
    RunPlan m_plan;
    NameSet m_destinationNames;
    std::string m_destinationNamesFolder;
    bool m_destinationNamesRead = false;
    bool m_shown = false;
    bool m_running = false;
    bool m_aligning = false;
    bool m_resizing = false;
    int m_rebuildHolds = 0;
    bool m_rebuildPending = false;
};

} // namespace zenkaru
