/*
 * Shows the rows of one finished run in a modal dialog, writes them to a log file and reverses the
 * run. setRun replaces the rows, the row identities and the journal path together and clearRows
 * drops them together, because an undo needs all three to belong to the same run. btnUndoClick
 * works from the journal when a path is held and from the rows otherwise. An undo that is refused
 * or stops early leaves the rows in the list, while a completed one empties it.
 */
#include "ui/TfrmLog.h"

#include <algorithm>

#include <QDir>
#include <QHeaderView>
#include <QPushButton>

#include "platform/Clock.h"
#include "platform/UserFolders.h"
#include "run/ErrorReason.h"
#include "run/ResultLog.h"
#include "run/RunJournal.h"
#include "run/RunMessages.h"
#include "run/Undo.h"
#include "run/UndoLog.h"
#include "ui/ConversionRunner.h"
#include "ui/LogModel.h"
#include "ui/UiText.h"
#include "ui/UnitHead.h"
#include "ui/UserDialogs.h"
#include "ui/WindowPlacement.h"
#include "ui_TfrmLog.h"

namespace zenkaru {

TfrmLog::TfrmLog(UnitHead& head, UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmLog>()), m_head(head), m_dialogs(dialogs), m_rows(new LogModel(this))
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);

    ui->lstvLog->setModel(m_rows);
    ui->lstvLog->setAccessibleName(QStringLiteral("変換処理結果"));
    // A path cut at the right loses its file name: cut its folder in the middle instead, and show
    // the whole in the tool tip.
    ui->lstvLog->setTextElideMode(Qt::ElideMiddle);
    // A view does not take ownership of a column's delegate, so each one is made a child of the
    // list and goes with it.
    for (const int column : {4, 7}) {
        ui->lstvLog->setItemDelegateForColumn(column, new PathDelegate(ui->lstvLog));
    }
    // One width for each of the model's eleven columns. The loop runs to the model's own count, so
    // a column added there needs a width here, or the read goes past the array's end.
    const int widths[] = {24, 70, 70, 24, 170, 130, 130, 170, 130, 130, 200};
    for (int column = 0; column < m_rows->columnCount(); ++column) {
        ui->lstvLog->header()->resizeSection(column, widths[column]);
    }

    // Shown, the log has its OK button focused: Enter returns to the main window, Tab reaches the others.
    ui->btnOK->setFocus();
    setTabOrder(ui->btnOK, ui->btnSave);
    setTabOrder(ui->btnSave, ui->btnUndo);
    setTabOrder(ui->btnUndo, ui->HelpBtn);
    connect(ui->btnOK, &QPushButton::clicked, this, &TfrmLog::btnOKClick);
    connect(ui->btnSave, &QPushButton::clicked, this, &TfrmLog::btnSaveClick);
    connect(ui->btnUndo, &QPushButton::clicked, this, &TfrmLog::btnUndoClick);
    connect(ui->HelpBtn, &QPushButton::clicked, this, &TfrmLog::HelpBtnClick);
}

TfrmLog::~TfrmLog() = default;

void TfrmLog::setRun(std::vector<LogEntry> rows, const QString& summary, std::vector<std::optional<RowIdentity>> copies,
                     std::string journalPath, const std::vector<RowFailure>& reasons)
{
    std::vector<QString> texts;
    texts.reserve(reasons.size());
    for (const RowFailure& reason : reasons) {
        texts.push_back(toQString(RowFailureText(reason)));
    }
    // A row without a failure has an empty text, so the reason column is widened only when at
    // least one row has something to say.
    const bool failed = std::any_of(texts.begin(), texts.end(), [](const QString& text) { return !text.isEmpty(); });
    m_rows->setReasons(std::move(texts));
    m_rows->setRows(std::move(rows));
    // The reasons are sentences: their column takes the longest whole, not cut in the middle.
    if (failed) {
        ui->lstvLog->resizeColumnToContents(LogModel::kReasonColumn);
    }
    // Both are replaced even when the caller gives none: a journal path left from the previous run
    // would make the undo button reverse that run instead of the one shown.
    m_copies = std::move(copies);
    m_journalPath = std::move(journalPath);
    ui->lblLog->setText(summary);
}

void TfrmLog::clearRows()
{
    // The summary label keeps its text; what goes is the rows and everything an undo would work
    // from.
    m_rows->clear();
    m_rows->setReasons({});
    m_copies.clear();
    m_journalPath.clear();
}

QString TfrmLog::summary() const
{
    return ui->lblLog->text();
}

void TfrmLog::centreOver(const QWidget& owner)
{
    CentreWindowOver(*this, owner);
}

void TfrmLog::btnOKClick()
{
    close();
}

void TfrmLog::btnSaveClick()
{
    const std::string folder = m_head.paths.ProgramFolder;
    // The name is joined on without a separator, so ProgramFolder has to end in one.
    const std::string path = folder + LogFileName(Clock::now());
    m_head.paths.LogFilePath = path;
    // The result is not looked at here: a folder that could not be made shows up as the failure of
    // the write that follows.
    QDir().mkpath(toQString(folder));
    if (const std::error_code failure = WriteLogFile(path, m_rows->rows())) {
        m_dialogs.error(this, QStringLiteral("エラーが発生しました。\r\n変換処理結果を保存できません。\r\n") +
                                  toQString(path) + QStringLiteral("\r\n") + toQString(ErrorReasonText(failure)));
        return;
    }
    m_dialogs.message(this, QStringLiteral("変換処理結果を保存しました。"));
}

void TfrmLog::btnUndoClick()
{
    // A run's own journal is undone from the journal: step by step, written ahead, resumable.
    if (!m_journalPath.empty()) {
        UndoLogRequest request;
        request.path = m_journalPath;
        request.stateFolder = UserStateFolder();
        // Without a runner the journal is undone by a direct call. If the undo stops, the rows,
        // identities and path all stay, so the button can be pressed again for the same journal.
        const UndoLogOutcome undo = m_runner != nullptr ? m_runner->undoJournal(request) : UndoLogFile(request);
        if (undo.stop != UndoLogStop::None) {
            m_dialogs.error(this, toQString(UndoLogStopText(m_journalPath, undo)));
            return;
        }
        // The returned rows are dropped; the call serves to empty the list. With the path cleared
        // as well, a second press cannot undo the same journal again.
        m_rows->takeRows();
        m_copies.clear();
        m_journalPath.clear();
        QString text = toQString(UndoResultText(undo.result));
        if (undo.result.recordError) {
            text += QStringLiteral("\r\n") + toQString(kUndoNotRecordedText);
        }
        m_dialogs.message(this, text);
        return;
    }
    // The rows leave the model while the undo works on them, and both failure branches put them
    // back. m_copies is left alone until success, since its entries match the rows by position.
    std::vector<LogEntry> rows = m_rows->takeRows();
    const UndoResult result =
        m_runner != nullptr ? m_runner->undo(rows, m_copies, m_undoOrder) : UndoConversion(rows, m_copies, m_undoOrder);
    if (result.refusal != UndoRefusal::None) {
        m_rows->setRows(std::move(rows));
        m_dialogs.error(this, toQString(UndoRefusalText(result.refusal)));
        return;
    }
    if (result.stopped) {
        m_rows->setRows(std::move(rows));
        m_dialogs.error(this, QStringLiteral("変換前の日時を読み取れません。\r\n") + toQString(result.badText));
        return;
    }
    m_copies.clear();
    m_dialogs.message(this, toQString(UndoResultText(result)));
}

void TfrmLog::HelpBtnClick()
{
    emit helpRequested(20);
}

} // namespace zenkaru
