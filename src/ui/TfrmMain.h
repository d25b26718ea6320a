#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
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
class QPushButton;

namespace Ui {
class TfrmMain;
}

namespace zenkaru {

class ConversionRunner;
class FileEntryModel;
class HelpService;
class ListView;
class NewNameModel;
class NewNamePreview;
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
// It wires: the names are made by its NewNamePreview, the run by its ConversionRunner. Handlers
// carry the names of the events they serve and are reached only through the controls.
class TfrmMain final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmMain)

public:
    TfrmMain(UnitHead& head, UserDialogs& dialogs, AppLocations locations, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The log window lives beside the main window; the run and UndoRename show it.
    void setLogWindow(TfrmLog* log);
    // The other windows and the help, which the commands of TfrmMainTools.cpp show.
    void setOptionDialog(TdlgOption* option) { m_option = option; }
    void setImageWindow(TfrmImage* image) { m_image = image; }
    void setAboutBox(TAboutBox* about) { m_about = about; }
    void setHelp(HelpService* help) { m_help = help; }

    Ui::TfrmMain* form() const { return ui.get(); }
    FileEntryModel& oldRows() const { return *m_oldRows; }
    FileEntryModel& objRows() const { return *m_objRows; }
    NewNameModel& newRows() const;
    QMenu& popupMenu1() const { return *m_pMenu1; }
    QMenu& popupMenu2() const { return *m_pMenu2; }
    QProgressBar& progressBar() const { return *m_pbarProgress; }
    // 中止 beside the progress bar, shown while a run works.
    QPushButton& stopButton() const { return *m_btnStop; }
    QLabel& statusPanel(int index) const { return *m_statusPanels[static_cast<std::size_t>(index)]; }
    // The hints of the controls and the window's notes, over the progress bar's panel between runs.
    QLabel& statusHint() const { return *m_statusHint; }
    // "競合 N 件" while target rows have new names, in the last panel.
    QString conflictCountText() const;
    // The sort direction flag of a list: true while its next sort is descending.
    bool sortDescendingNext(const ListView& list) const;
    // True while a run works on its thread.
    bool running() const;
    // The job that runs the conversions and their undo, for those who watch it.
    ConversionRunner& runner() const { return *m_runner; }
    // Which of cbboxFName, cbboxBName, cbboxOldStr, cbboxNewStr (0..3) opened PMenu2.
    int popupMenu2Target() const { return m_pMenu2Tag; }

    // The conversion controls as a record.
    ConversionSettings settingsFromControls() const;
    // The program's own options, from Zenkaru.cfg beside the settings files.
    const ExtraSettings& extraSettings() const { return m_extra; }
    // What becomes of each target row, as the new names were last checked against the destination.
    const RunPlan& runPlan() const;

    // The folder given on the command line, once start-up has run: listed as if chosen with the
    // folder dialog, or the message for a folder that is not there.
    void openStartFolder(const QString& folder);
    // Files chosen in a file manager (absolute paths): their one folder is listed and exactly those
    // files go into the target list, in the order given; files of several folders are refused.
    void openFiles(const QStringList& paths);

public slots:
    // What the options dialog asks for: its order and listing options confirmed (saved at once), the
    // input histories emptied, and the default window layout centred on the screen.
    void setOrderSettings(bool safeOrder, bool naturalOrder, bool showHidden);
    void btnClearHistoryClick();
    void resetWindowLayout();

signals:
    // The option settings were loaded at start-up (the options dialog shows them with ours).
    void optionSettingsLoaded(const ExtraSettings& extra);

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private slots:
    // Name building and the form rules
    void MakeNewNameList();
    void ckboxRegexClick();
    void ckboxTakenTimesClick();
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
    // "撮影日時順に並べ替え": the target rows by shooting date, rows of one instant by name.
    void TakenOrderExecute();
    void lstvObjStartDrag();
    // The drop on the row `onRow` of lstvObj, or beside its rows (-1).
    void lstvObjDragDrop(int onRow);
    void lstvOldContextPopup(const QPoint& position);
    void lstvObjContextPopup(const QPoint& position);

    // Sorting
    void lstvOldColumnClick(int column);
    void lstvObjColumnClick(int column);

    // Folder choice
    void OpenOldFolderExecute();
    void OpenNewFolderExecute();
    void cbboxOldFolderSelect();
    void cbboxNewFolderSelect();
    // Enter in a folder box; true when the key is consumed.
    bool cbboxOldFolderKeyPress();
    bool cbboxNewFolderKeyPress();

    // The run and undo
    void RenameExecute();
    void UndoRenameExecute();

    // Conversion settings files
    void DataLoadExecute();
    void DataSaveAsExecute();
    void DataSaveExecute();

    void EndProgramExecute();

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

private:
    // Start-up and shutdown
    void FormCreate();
    void FormShow();
    void FormResize();
    void FormCloseQuery();
    void connectActions();
    void connectControls();
    void setUpLists();
    void setUpSpinButtons();
    void setUpStatusBar();
    void nameControlsForScreenReaders();
    void cbboxContextPopup(int target, QComboBox* box, const QPoint& position);
    // Sets pMenu1's items for the list it opens over.
    void preparePopupMenu1(bool overSourceList);
    // Puts a date text into the box PMenu2 was opened on, in place of its text.
    void insertIntoTarget(const std::string& text);
    // Puts a date token into the box PMenu2 was opened on, at its cursor (over its selection).
    void insertAtCursor(std::string_view token);
    // The first selected row of lstvOld; -1 when none is.
    int actedOnRow() const;

    // The record put back into the controls with their change rules.
    void placeSettings(const ConversionSettings& settings);
    std::error_code ListOldFolder(const std::string& folder);
    void ShowListCounts();
    void AddOldFolderHistory(const QString& path);
    void AddNewFolderHistory(const QString& path);
    void RefreshFromOldFolder();
    // Items dropped from a file manager, as local paths.
    void WMDropFiles(const QStringList& paths);
    // False when the run could not begin: its journal could not be made (the user was told).
    bool ExecuteConversion(ConversionOperation operation);
    bool ReadWriteFormatFile(const std::string& path, int mode);

    void reList();
    void placeTimeFields(const ConversionSettings& settings);
    void timeSwitchRules();
    void applyLoadedTimes(const ConversionSettings& record);
    void startNumberChange(QLineEdit* edit);
    void moveFirstSelected(int target);
    void sortList(FileEntryModel& rows, bool& descendingNext, int column);
    void alignTopRow(ListView& scrolled, ListView& other);
    void applyWindowLayout(const WindowLayout& layout);
    WindowLayout currentWindowLayout() const;
    void loadInputHistory();
    void saveInputHistory();
    void showRunResult(ConversionResult& result, const std::string& journalPath);
    void showLogWindow();
    void setCaption();
    bool ensureProgramFolder();
    void loadExtraSettings();
    void saveExtraSettings();
    // Plans the run of the current lists against the destination folder's names and shows the
    // rows in conflict.
    void checkConflicts();
    void showPreviewState();
    void showConflictCount(const QString& text);
    void showStatusHint(const QString& text);
    // The progress bar shows the reading of shooting dates; an order asked for meanwhile follows it.
    void connectDateReader();
    // What a command asked for while dates are read is waiting for, or why it was refused.
    void showDateNote(const QString& text);
    // The destination as it now stands in its box is the one the run uses.
    void applyDestination();
    // The note beside ckboxCTime where the destination cannot take a creation time.
    void showCreationTimeNote();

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
    NewNamePreview* m_preview;
    ConversionRunner* m_runner;
    QMenu* m_pMenu1;
    QMenu* m_pMenu2;
    int m_pMenu2Tag = 0;
    QProgressBar* m_pbarProgress = nullptr;
    QPushButton* m_btnStop = nullptr;
    std::vector<QLabel*> m_statusPanels;
    QLabel* m_statusHint = nullptr;
    // The source folder the lists were made from, and the destination last applied.
    QString m_listedFolder;
    QString m_appliedDestination;
    bool m_creationTimeSettable = false;
    // The controls of the conversion settings, one per field of the settings table.
    std::vector<QWidget*> m_settingControls;

    bool m_oldDescendingNext = true;
    bool m_objDescendingNext = true;
    bool m_newTag = false;
    ExtraSettings m_extra;
    bool m_shown = false;
    bool m_aligning = false;
    bool m_resizing = false;
    // "撮影日時順に並べ替え" was chosen while the dates were being read.
    bool m_takenOrderPending = false;
};

} // namespace zenkaru
