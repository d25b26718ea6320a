// The main window's conversion controls: the settings table walked to place and read them, the
// new names they make, the rules of the form and the timestamp tab.
#include "ui/TfrmMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStatusTipEvent>

#include "engine/FormRules.h"
#include "engine/NameMessages.h"
#include "engine/SettingsFields.h"
#include "engine/TimeStampRules.h"
#include "platform/Clock.h"
#include "run/ErrorReason.h"
#include "storage/ExtraSettingsFile.h"
#include "ui/ConversionRunner.h"
#include "ui/FileEntryModel.h"
#include "ui/NewNameModel.h"
#include "ui/NewNamePreview.h"
#include "ui/ShootingDateReader.h"
#include "ui/RadioGroup.h"
#include "ui/UiText.h"
#include "ui/UnitHead.h"
#include "ui/UserDialogs.h"
#include "ui_TfrmMain.h"

namespace zenkaru {

// ----- The conversion controls -----

namespace {

// Returns the text of a control that is either a combo box or a line edit. The second cast is
// unchecked, so callers may pass only controls whose field kind is Text, NumberText or Number.
QString controlText(const QWidget* control)
{
    if (const auto* box = qobject_cast<const QComboBox*>(control)) {
        return box->currentText();
    }
    return static_cast<const QLineEdit*>(control)->text();
}

} // namespace

// Walks the settings table and m_settingControls side by side: entry i of one describes entry i of
// the other, so both must keep the same order and length. The field's kind decides both the widget
// cast and the record member that is written, so a wrong kind in the table means a wrong cast
// here.
ConversionSettings TfrmMain::settingsFromControls() const
{
    ConversionSettings s;
    const std::span<const SettingsField> fields = SettingsFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const SettingsField& field = fields[i];
        const QWidget* control = m_settingControls[i];
        switch (field.kind) {
        case SettingsFieldKind::Text:
        case SettingsFieldKind::NumberText:
            s.*field.text = toStdString(controlText(control));
            break;
        case SettingsFieldKind::Number:
            // toInt gives 0 for text that is not a number, so an emptied field reads as 0 and
            // raises no error here.
            s.*field.number = controlText(control).toInt();
            break;
        case SettingsFieldKind::Item:
            s.*field.number = static_cast<const RadioGroup*>(control)->itemIndex();
            break;
        case SettingsFieldKind::Flag:
            // A Flag entry may have no member behind it. It still takes up an index, so its
            // control must be present in m_settingControls to keep the later entries aligned.
            if (field.flag != nullptr) {
                s.*field.flag = static_cast<const QAbstractButton*>(control)->isChecked();
            }
            break;
        }
    }
    return s;
}

// The reverse of settingsFromControls, over the same table. Controls whose value does not change
// send no signal, so callers that need the time switches' rules in any case run timeSwitchRules
// afterwards, inside their own Hold.
void TfrmMain::placeSettings(const ConversionSettings& s)
{
    // Each control is set in the record's order; a value that changes runs that control's rule
    // through its signal, as the user's change would. The new names are made once, at the end.
    const NewNamePreview::Hold hold(*m_preview);
    const std::span<const SettingsField> fields = SettingsFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const SettingsField& field = fields[i];
        QWidget* control = m_settingControls[i];
        switch (field.kind) {
        case SettingsFieldKind::Text:
        case SettingsFieldKind::NumberText:
        case SettingsFieldKind::Number: {
            // Only Number is stored as an integer and has to be formatted; NumberText is passed on
            // as stored, so "001" reaches the control with its leading zeros while the number 1
            // arrives as "1".
            const QString text =
                toQString(field.kind == SettingsFieldKind::Number ? std::to_string(s.*field.number) : s.*field.text);
            if (auto* box = qobject_cast<QComboBox*>(control)) {
                // Only the edit's text is replaced: the item list stays, and the value need not be
                // one of the items.
                box->setEditText(text);
            } else {
                static_cast<QLineEdit*>(control)->setText(text);
            }
            break;
        }
        case SettingsFieldKind::Item:
            static_cast<RadioGroup*>(control)->setItemIndex(s.*field.number);
            break;
        case SettingsFieldKind::Flag:
            if (field.flag != nullptr) {
                static_cast<QAbstractButton*>(control)->setChecked(s.*field.flag);
            }
            break;
        }
    }
}

void TfrmMain::MakeNewNameList()
{
    m_preview->rebuild();
}

void TfrmMain::checkConflicts()
{
    m_preview->checkConflicts();
}

// The count is blank when the target list is empty, when the pattern has an error and while dates
// are awaited. Otherwise it is shown even at zero, as "競合 0 件", so a blank panel means not counted
// rather than no conflicts.
void TfrmMain::showPreviewState()
{
    const std::optional<PatternError>& error = m_preview->patternError();
    ui->lblPatternError->setText(error ? toQString(PatternErrorText(*error)) : QString());
    ui->lblPatternError->setToolTip(ui->lblPatternError->text());
    // While shooting dates are read the names are not all there: the count follows when they are in.
    showConflictCount(m_objRows->size() == 0 || error || m_preview->waitingForDates()
                          ? QString()
                          : QStringLiteral("競合 %1 件").arg(m_preview->conflicts()));
}

// Panel 3 is also where conflictCountText reads the count back, so the index must stay the same in
// both.
void TfrmMain::showConflictCount(const QString& text)
{
    QLabel& panel = *m_statusPanels[3];
    panel.setText(text);
    panel.setToolTip(
        text.isEmpty()
            ? QString()
            : QStringLiteral("変換後の名前が重複しているか、既に存在するか、ファイル名として使えない行の数"));
}

QString TfrmMain::conflictCountText() const
{
    return m_statusPanels[3]->text();
}

// The hint label and the progress bar share one panel. The text is stored even when the label
// stays hidden. A bar at its minimum counts as idle: at value 3 of 10 the hint is held back, and
// once the date reader sets the bar to 0 again the next hint shows.
void TfrmMain::showStatusHint(const QString& text)
{
    m_statusHint->setText(text);
    // Over the progress bar's panel only while the bar has nothing to show.
    const bool barIdle = !m_runner->running() && m_pbarProgress->value() <= m_pbarProgress->minimum();
    m_statusHint->setVisible(!text.isEmpty() && barIdle);
}

bool TfrmMain::event(QEvent* event)
{
    // A control's hint goes into the progress bar's panel instead of over the other panels.
    if (event->type() == QEvent::StatusTip) {
        // Qt sends an empty tip when the pointer leaves a control, which hides the label again.
        showStatusHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

NewNameModel& TfrmMain::newRows() const
{
    return m_preview->model();
}

const RunPlan& TfrmMain::runPlan() const
{
    return m_preview->plan();
}

bool TfrmMain::running() const
{
    return m_runner->running();
}

// m_extra is set first because saveExtraSettings writes that record and does not look at the
// checkbox. A failed save only shows a message: the choice stays in force and the names are still
// rebuilt.
void TfrmMain::ckboxRegexClick()
{
    m_extra.regex = ui->ckboxRegex->isChecked();
    saveExtraSettings();
    MakeNewNameList();
}

// Each now and zero rule reads the fields back from the controls, so it works on what the rule
// before it wrote. Changing the order can change the date that ends up in the fields.
void TfrmMain::timeSwitchRules()
{
    // Placed values set no signal off when unchanged: the switches' rules are run once for all.
    ckboxCTimeClick();
    ckboxCNowTimeClick();
    ckboxCZeroClick();
    ckboxUTimeClick();
    ckboxUNowTimeClick();
    ckboxUZeroClick();
}

void TfrmMain::ckboxTakenTimesClick()
{
    m_extra.takenTimes = ui->ckboxTakenTimes->isChecked();
    saveExtraSettings();
    MakeNewNameList();
}

// An unreadable file and bad lines in a readable one are reported differently, but neither ends
// the method: the checkboxes are then set from whatever m_extra holds.
void TfrmMain::loadExtraSettings()
{
    const std::string path = m_head.paths.ProgramFolder + kExtraSettingsFileName;
    std::vector<ExtraSettingsError> errors;
    if (const std::error_code error = ReadExtraSettingsFile(path, m_extra, errors)) {
        m_dialogs.message(this, QStringLiteral("設定ファイル\r\n") + toQString(path) +
                                    QStringLiteral(" を読み込めません。\r\n") + toQString(ErrorReasonText(error)) +
                                    QStringLiteral("\r\n初期値で設定します。"));
    } else if (!errors.empty()) {
        QString text = QStringLiteral("設定ファイル\r\n") + toQString(path) + QStringLiteral("\r\n");
        for (const ExtraSettingsError& bad : errors) {
            // Key and value go through one two-argument arg call, which replaces both in a single
            // pass, so a "%3" inside the file's own text is not taken for a placeholder.
            text += QStringLiteral("%1 行目: %2 の値 \"%3\" は正しくありません (0 か 1)。\r\n")
                        .arg(bad.line)
                        .arg(toQString(bad.key), toQString(bad.value));
        }
        m_dialogs.message(this, text + QStringLiteral("初期値で設定します。"));
    }
    // Showing the loaded values must not run the click rules, which would write the file just read
    // and rebuild the names. The blockers last until the method returns.
    const QSignalBlocker blocker(ui->ckboxRegex);
    ui->ckboxRegex->setChecked(m_extra.regex);
    const QSignalBlocker takenBlocker(ui->ckboxTakenTimes);
    ui->ckboxTakenTimes->setChecked(m_extra.takenTimes);
}

void TfrmMain::saveExtraSettings()
{
    const std::string path = m_head.paths.ProgramFolder + kExtraSettingsFileName;
    ensureProgramFolder();
    if (const std::error_code error = WriteExtraSettingsFile(path, m_extra)) {
        m_dialogs.error(this, QStringLiteral("エラーが発生しました。\r\n設定ファイル\r\n") + toQString(path) +
                                  QStringLiteral(" を保存できません。\r\n") + toQString(ErrorReasonText(error)));
    }
}

// EnabledControlsForMode decides what each mode allows; this method only applies its answer to the
// controls. Values are left alone, so a disabled field keeps its content for when its mode is
// chosen again.
void TfrmMain::rdgpModeClick()
{
    const ModeControls on = EnabledControlsForMode(ui->rdgpMode->itemIndex());
    ui->cbboxFName->setEnabled(on.cbboxFName);
    ui->editSNo->setEnabled(on.numbers);
    ui->editKeta->setEnabled(on.numbers);
    ui->editCup->setEnabled(on.numbers);
    ui->cbboxBName->setEnabled(on.cbboxBName);
    ui->cbboxNewExt->setEnabled(on.cbboxNewExt);
    ui->cbboxOldStr->setEnabled(on.replacement);
    ui->cbboxNewStr->setEnabled(on.replacement);
    ui->ckboxRegex->setEnabled(on.replacement);
    {
        // ckboxSubNoClick asks for a rebuild of its own, as does the end of this block. The Hold
        // covers both, so one change of mode makes the names once.
        const NewNamePreview::Hold hold(*m_preview);
        // This must come before ckboxSubNoClick, which tests whether the box is enabled.
        ui->ckboxSubNo->setEnabled(on.ckboxSubNo);
        ckboxSubNoClick();
        ui->rdgpOldName->setEnabled(on.rdgpOldName);
        ui->rdgpABCRenban->setEnabled(on.rdgpABCRenban);
        ui->rdgpABCEdaban->setEnabled(on.ckboxSubNo && ui->ckboxSubNo->isChecked());
        ui->rdgpName->setEnabled(on.rdgpName);
        ui->rdgpExt->setEnabled(on.rdgpExt);
        MakeNewNameList();
    }
}

void TfrmMain::ckboxSubNoClick()
{
    // A box that is ticked but disabled counts as off. Its tick survives a mode without
    // sub-numbers, and the fields open again when a mode that has them returns.
    const bool on = ui->ckboxSubNo->isEnabled() && ui->ckboxSubNo->isChecked();
    for (QWidget* control :
         std::initializer_list<QWidget*>{ui->cbboxSubMark, ui->editSubSNo, ui->editSubKeta, ui->editSubNum,
                                         ui->updownSubSNo, ui->updownSubKeta, ui->updownSubNum, ui->rdgpABCEdaban}) {
        control->setEnabled(on);
    }
    MakeNewNameList();
}

// CheckStartNumber returns a fix only when the text has to be replaced. The replacement must
// itself pass the check, since it is the second run, started by setText, that reaches the rebuild.
void TfrmMain::startNumberChange(QLineEdit* edit)
{
    if (const std::optional<StartNumberFix> fix = CheckStartNumber(toStdString(edit->text()))) {
        if (fix->tooLarge) {
            m_dialogs.message(this, QStringLiteral("10001以上は入力できません。"));
        }
        // Setting the text is a change of its own, which runs this rule again and rebuilds.
        edit->setText(toQString(fix->text));
        return;
    }
    MakeNewNameList();
}

void TfrmMain::editSNoChange()
{
    startNumberChange(ui->editSNo);
}

void TfrmMain::editSubSNoChange()
{
    startNumberChange(ui->editSubSNo);
}

void TfrmMain::InitDataExecute()
{
    const QString extBefore = ui->cbboxExt->currentText();
    {
        const NewNamePreview::Hold hold(*m_preview);
        placeSettings(ConversionSettings{});
        timeSwitchRules();
        // placeSettings resets the date fields but not the applied times, which btnTimeClick and
        // applyLoadedTimes fill from them, so these are reset separately.
        m_head.NewCreationTime = kInitialAppliedTime;
        m_head.NewModificationTime = kInitialAppliedTime;
        // The list is made again with the switches as they now stand, whichever settings changed.
        MakeNewNameList();
    }
    // Listing again also empties the target list, so it is done only when the file type really
    // changed.
    if (ui->cbboxExt->currentText() != extBefore) {
        btnExtClick();
    }
}

// ----- Timestamp tab -----

void TfrmMain::ckboxCTimeClick()
{
    // The note depends on this box as well as on the destination folder, so it is refreshed here
    // and in applyDestination.
    showCreationTimeNote();
    const bool on = ui->ckboxCTime->isChecked();
    for (QWidget* control :
         std::initializer_list<QWidget*>{ui->editCYear, ui->editCMonth, ui->editCDay, ui->editCHour, ui->editCMin,
                                         ui->editCSec, ui->ckboxCNowTime, ui->ckboxCZero}) {
        control->setEnabled(on);
    }
}

void TfrmMain::ckboxUTimeClick()
{
    const bool on = ui->ckboxUTime->isChecked();
    for (QWidget* control :
         std::initializer_list<QWidget*>{ui->editUYear, ui->editUMonth, ui->editUDay, ui->editUHour, ui->editUMin,
                                         ui->editUSec, ui->ckboxUNowTime, ui->ckboxUZero}) {
        control->setEnabled(on);
    }
}

// Fields are picked by kind alone, so each Number entry in the table is rewritten. The cast is
// unchecked: their controls must be line edits, although placeSettings would also accept a combo
// box.
void TfrmMain::placeTimeFields(const ConversionSettings& s)
{
    const std::span<const SettingsField> fields = SettingsFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].kind == SettingsFieldKind::Number) {
            static_cast<QLineEdit*>(m_settingControls[i])->setText(QString::number(s.*fields[i].number));
        }
    }
}

// Reads the whole form into a record, lets the engine's rule of the same name change it, and
// writes the number fields back. The namespace prefix is required: without it the name would find
// this member, which takes no arguments.
void TfrmMain::ckboxCNowTimeClick()
{
    ConversionSettings settings = settingsFromControls();
    zenkaru::ckboxCNowTimeClick(settings, Clock::now());
    placeTimeFields(settings);
}

void TfrmMain::ckboxCZeroClick()
{
    ConversionSettings settings = settingsFromControls();
    zenkaru::ckboxCZeroClick(settings);
    placeTimeFields(settings);
}

void TfrmMain::ckboxUNowTimeClick()
{
    ConversionSettings settings = settingsFromControls();
    zenkaru::ckboxUNowTimeClick(settings, Clock::now());
    placeTimeFields(settings);
}

void TfrmMain::ckboxUZeroClick()
{
    ConversionSettings settings = settingsFromControls();
    zenkaru::ckboxUZeroClick(settings);
    placeTimeFields(settings);
}

namespace {

// Numbers are not padded, so the fields 2023, 2, 30, 1, 5, 0 appear as "2023/2/30 1:5:0".
QString invalidDateMessage(const TimeFieldsError& error)
{
    const DateTimeFields& f = error.fields;
    const QString row = error.row == TimeStampRow::Creation ? QStringLiteral("作成日時") : QStringLiteral("更新日時");
    return row + QStringLiteral("の設定が正しい日時ではありません。\r\n") +
           QStringLiteral("%1/%2/%3 %4:%5:%6")
               .arg(f.year)
               .arg(f.month)
               .arg(f.day)
               .arg(f.hour)
               .arg(f.minute)
               .arg(f.second);
}

} // namespace

void TfrmMain::btnTimeClick()
{
    // Starts from the times now applied, so one that ApplyTimeFields leaves untouched keeps its
    // value.
    NewTimes times{m_head.NewCreationTime, m_head.NewModificationTime};
    const std::optional<TimeFieldsError> error = ApplyTimeFields(settingsFromControls(), times);
    // Copied back before the error is examined: whatever was changed is kept even when a message
    // follows, but the names are then not rebuilt.
    m_head.NewCreationTime = times.newCreationTime;
    m_head.NewModificationTime = times.newModificationTime;
    if (error) {
        m_dialogs.message(this, invalidDateMessage(*error));
        return;
    }
    MakeNewNameList();
}

void TfrmMain::applyLoadedTimes(const ConversionSettings& record)
{
    // A stored date that does not exist keeps the applied time it would have replaced, and says so.
    NewTimes times{m_head.NewCreationTime, m_head.NewModificationTime};
    const StoredTimeErrors errors = ApplyStoredTimeFields(record, times);
    m_head.NewCreationTime = times.newCreationTime;
    m_head.NewModificationTime = times.newModificationTime;
    // At most one message appears, and the creation date comes first when both are wrong.
    if (errors.creation) {
        m_dialogs.message(this, invalidDateMessage(*errors.creation));
    } else if (errors.modification) {
        m_dialogs.message(this, invalidDateMessage(*errors.modification));
    }
}

} // namespace zenkaru
