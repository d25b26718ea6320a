#pragma once

#include <memory>

#include <QDialog>

#include "types/ExtraSettings.h"

class QCheckBox;
class QLineEdit;
class QToolButton;

namespace Ui {
class TdlgOption;
}

namespace zenkaru {

class UserDialogs;
struct UnitHead;

// The options dialog. Its controls hold the options while the user edits them; OK confirms them
// into the stored options and the option file, Cancel puts the stored options back, and the
// window's close box leaves the controls as they are. Handlers carry the names of the events they
// serve and are public so that tests drive them as the toolkit would.
class TdlgOption final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TdlgOption)

public:
    // The dialog places the stored options into its controls when the main window has loaded them;
    // its immediate buttons and the two order options are announced as signals.
    TdlgOption(UnitHead& head, UserDialogs& dialogs, QWidget* parent = nullptr);
    ~TdlgOption() override;

    Ui::TdlgOption* form() const { return ui.get(); }

    // The stored options into the controls, in the option file's order, each control's rule
    // running as it is set; then the user date pattern is made from them. `extra` are the
    // program's own options, which the dialog shows beside the stored ones.
    void placeOptionSettings(const ExtraSettings& extra);

    void FormShow();
    void OKBtnClick();
    void CancelBtnClick();
    void HelpBtnClick();
    void PageControl1Change() {}

    void ckboxSetFmtFileClick();
    void ckboxSetOldFolderClick();
    void ckboxSetNewFolderClick();
    void spbtnSetFmtFileClick();
    void spbtnSetOldFolderClick();
    void spbtnSetNewFolderClick();

    void ckboxYearClick();
    // The other date-format controls (month, day, the units, hour, minute, second, the year form and
    // the mark) only make the pattern again.
    void BuildUserDateFormat();

    void btnClearHistoryClick();
    void btnInitFormatClick();
    void btnInitWindowClick();

signals:
    // The help topic of this dialog was asked for (help context 158).
    void helpRequested(int context);
    // The two order options were confirmed with OK.
    void orderSettingsChanged(bool safeOrder, bool naturalOrder, bool showHidden);
    // The immediate buttons: empty the input histories, initial conversion settings, default layout.
    void clearHistoryRequested();
    void initDataRequested();
    void windowLayoutResetRequested();

protected:
    void showEvent(QShowEvent* event) override;
    // Esc presses the cancel button; the close box only hides the dialog.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void placeOptionSettings();
    void startUpBoxClick(QCheckBox* box, QToolButton* button, QLineEdit* path);
    // Puts a chosen path into its field when the option file can hold it, else says why not.
    void setStartUpPath(QLineEdit* field, const QString& path);

    std::unique_ptr<Ui::TdlgOption> ui;
    UnitHead& m_head;
    UserDialogs& m_dialogs;
    ExtraSettings m_extra;
};

} // namespace zenkaru
