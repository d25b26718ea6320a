#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>

#include "run/RunRecord.h"
#include "run/Undo.h"
#include "types/LogEntry.h"

namespace Ui {
class TfrmLog;
}

namespace zenkaru {

class ConversionRunner;
class LogModel;
class UserDialogs;
struct UnitHead;

// The result log: the rows of the last run, their summary, saving them and undoing the run.
class TfrmLog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmLog)

public:
    TfrmLog(UnitHead& head, UserDialogs& dialogs, QWidget* parent = nullptr);
    ~TfrmLog() override;

    Ui::TfrmLog* form() const { return ui.get(); }
    LogModel& rows() const { return *m_rows; }

    // A run's rows and its summary replace the previous run's. `copies` (one per row, or none) tell
    // undo which file each row left (RowIdentity); the journal at `journalPath` is marked when undone.
    // `reasons` (one per row, or none) say why the failed rows failed.
    void setRun(std::vector<LogEntry> rows, const QString& summary, std::vector<std::optional<RowIdentity>> copies = {},
                std::string journalPath = {}, const std::vector<RowFailure>& reasons = {});
    void clearRows();
    // How btnUndo reverses the rows: as one plan (the safe order), or from the last row.
    void setUndoOrder(UndoOrder order) { m_undoOrder = order; }
    // Undo runs through the run's controller, guarded as the run is.
    void setRunner(ConversionRunner* runner) { m_runner = runner; }
    QString summary() const;
    // Places the window centred over `owner`.
    void centreOver(const QWidget& owner);

    void btnOKClick();
    void btnSaveClick();
    void btnUndoClick();
    void HelpBtnClick();

signals:
    // The help topic of this window was asked for (help context 20).
    void helpRequested(int context);

private:
    std::unique_ptr<Ui::TfrmLog> ui;
    UnitHead& m_head;
    UserDialogs& m_dialogs;
    LogModel* m_rows;
    std::vector<std::optional<RowIdentity>> m_copies;
    std::string m_journalPath;
    UndoOrder m_undoOrder = UndoOrder::Planned;
    ConversionRunner* m_runner = nullptr;
};

} // namespace zenkaru
