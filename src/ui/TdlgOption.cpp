/*
 * Edits the program's options, holding them in the widgets until OK copies them to m_head.options
 * and m_extra. placeOptionSettings fills the widgets from the confirmed values, and CancelBtnClick
 * calls it again to undo edits. The date pattern does not wait for OK: BuildUserDateFormat writes
 * it to m_head at each change, together with the preview, so Cancel must place the old values to
 * rebuild the old pattern. Picked paths and the typed mark are measured against the option file's
 * limits before they are taken.
 */
#include "ui/TdlgOption.h"

#include <algorithm>
#include <utility>

#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QValidator>

#include "engine/DatePattern.h"
#include "storage/OptionFile.h"
#include "storage/RecordCodec.h"
#include "types/ExtraSettings.h"
#include "ui/CommandIcons.h"
#include "ui/RadioGroup.h"
#include "ui/UiText.h"
#include "ui/UnitHead.h"
#include "ui/UserDialogs.h"
#include "ui_TdlgOption.h"

namespace zenkaru {
namespace {

// 31 January 2009, 10:20:30: the instant the preview writes.
const DateTime kPreviewInstant = *EncodeDateTime(2009, 1, 31, 10, 20, 30);

enum class OptionTextFit { Fits, TooLong, NotEncodable };

// Whether a text comes back unchanged from the option file, whose texts are code page 932 bytes
// of a fixed capacity.
OptionTextFit FitOfOptionText(const QString& text, int capacity)
{
    // Capacity counts code page 932 bytes, not characters: 年 is three bytes in UTF-8 but two here,
    // so ten of them need a capacity of 20.
    const std::string utf8 = toStdString(text);
    const std::string stored = Utf8ToCp932(utf8);
    // This test comes before the length: a text with a replaced character still has a length, and
    // that length may well fit.
    if (Cp932ToUtf8(stored) != utf8) {
        return OptionTextFit::NotEncodable;
    }
    return stored.size() <= static_cast<std::size_t>(capacity) ? OptionTextFit::Fits : OptionTextFit::TooLong;
}

// The mark takes only what the option file keeps of it, so that the pattern in force is the one
// that is stored.
class MarkValidator final : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        // Invalid rather than Intermediate makes the line edit refuse the keystroke at once,
        // instead of letting the user type on and correct it later.
        return FitOfOptionText(input, kOptionMarkCapacity) == OptionTextFit::Fits ? Acceptable : Invalid;
    }
};

void setQuietly(QCheckBox* box, bool on)
{
    // Holds back the toggled connections made in the constructor, so that eight boxes placed in a
    // row do not build patterns from half-placed values.
    const QSignalBlocker blocker(box);
    box->setChecked(on);
}

} // namespace

TdlgOption::TdlgOption(UnitHead& head, UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TdlgOption>()), m_head(head), m_dialogs(dialogs)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // The designed sizes, or more where the desktop's font needs it.
    const std::pair<QPushButton*, int> buttonWidths[] = {
        {ui->btnClearHistory, 100}, {ui->btnInitFormat, 100}, {ui->btnInitWindow, 100}, {ui->OKBtn, 90},
        {ui->CancelBtn, 90},        {ui->HelpBtn, 90},
    };
    for (const auto& [button, width] : buttonWidths) {
        button->setMinimumWidth(std::max(width, button->sizeHint().width()));
    }
    // Comes after the button widths, which count in the minimum size. Each side is taken by
    // itself: 400 by 300 against a minimum of 420 by 280 gives 420 by 300.
    setFixedSize(size().expandedTo(minimumSizeHint()));
    setModal(true);

    ui->spbtnSetFmtFile->setIcon(CommandIcon(0));
    ui->spbtnSetOldFolder->setIcon(CommandIcon(15));
    ui->spbtnSetNewFolder->setIcon(CommandIcon(16));
    for (QToolButton* button : {ui->spbtnSetFmtFile, ui->spbtnSetOldFolder, ui->spbtnSetNewFolder}) {
        button->setAccessibleName(button->toolTip());
    }
    ui->EditMark->setValidator(new MarkValidator(ui->EditMark));
    ui->EditPreview->setAccessibleName(ui->Label3->text());

    // toggled, not clicked, since the rules must also run when the program changes a box:
    // OKBtnClick relies on setChecked(false) to clear the path and disable the button.
    connect(ui->ckboxSetFmtFile, &QCheckBox::toggled, this, &TdlgOption::ckboxSetFmtFileClick);
    connect(ui->ckboxSetOldFolder, &QCheckBox::toggled, this, &TdlgOption::ckboxSetOldFolderClick);
    connect(ui->ckboxSetNewFolder, &QCheckBox::toggled, this, &TdlgOption::ckboxSetNewFolderClick);
    connect(ui->spbtnSetFmtFile, &QToolButton::clicked, this, &TdlgOption::spbtnSetFmtFileClick);
    connect(ui->spbtnSetOldFolder, &QToolButton::clicked, this, &TdlgOption::spbtnSetOldFolderClick);
    connect(ui->spbtnSetNewFolder, &QToolButton::clicked, this, &TdlgOption::spbtnSetNewFolderClick);
    connect(ui->ckboxYear, &QCheckBox::toggled, this, &TdlgOption::ckboxYearClick);
    // ckboxYear is left out of this loop because its own slot already ends in BuildUserDateFormat.
    for (QCheckBox* box : {ui->ckboxMonth, ui->ckboxDay, ui->ckboxUnitDate, ui->ckboxHour, ui->ckboxMin, ui->ckboxSec,
                           ui->ckboxUnitTime}) {
        connect(box, &QCheckBox::toggled, this, &TdlgOption::BuildUserDateFormat);
    }
    connect(ui->rdgpYearFmt, &RadioGroup::itemChanged, this, &TdlgOption::BuildUserDateFormat);
    connect(ui->EditMark, &QLineEdit::textChanged, this, &TdlgOption::BuildUserDateFormat);
    connect(ui->btnClearHistory, &QPushButton::clicked, this, &TdlgOption::btnClearHistoryClick);
    connect(ui->btnInitFormat, &QPushButton::clicked, this, &TdlgOption::btnInitFormatClick);
    connect(ui->btnInitWindow, &QPushButton::clicked, this, &TdlgOption::btnInitWindowClick);
    connect(ui->PageControl1, &QTabWidget::currentChanged, this, &TdlgOption::PageControl1Change);
    connect(ui->OKBtn, &QPushButton::clicked, this, &TdlgOption::OKBtnClick);
    connect(ui->CancelBtn, &QPushButton::clicked, this, &TdlgOption::CancelBtnClick);
    connect(ui->HelpBtn, &QPushButton::clicked, this, &TdlgOption::HelpBtnClick);
}

TdlgOption::~TdlgOption() = default;

void TdlgOption::placeOptionSettings(const ExtraSettings& extra)
{
    // Kept before the widgets are filled, as the other overload reads m_extra, and so does a later
    // Cancel.
    m_extra = extra;
    placeOptionSettings();
}

void TdlgOption::placeOptionSettings()
{
    const OptionSettings& o = m_head.options;
    // Setting a box runs its rule only when the box changes, as a click would; each rule is run
    // once more after its value is placed so that the end state never depends on the state before.
    ui->ckboxSetFmtFile->setChecked(o.ckboxSetFmtFile);
    // The rule goes before the text: with the box off it empties the field, so run afterwards it
    // would wipe the stored path just placed.
    ckboxSetFmtFileClick();
    ui->editSetFmtFile->setText(toQString(o.editSetFmtFile));
    ui->ckboxSetOldFolder->setChecked(o.ckboxSetOldFolder);
    ckboxSetOldFolderClick();
    ui->editSetOldFolder->setText(toQString(o.editSetOldFolder));
    ui->ckboxSetNewFolder->setChecked(o.ckboxSetNewFolder);
    ckboxSetNewFolderClick();
    ui->editSetNewFolder->setText(toQString(o.editSetNewFolder));
    ui->ckboxSetWindow->setChecked(o.ckboxSetWindow);
    ui->ckboxHistory->setChecked(o.ckboxHistory);

    const DateFormatOptions& d = o.dateFormat;
    const std::pair<QCheckBox*, bool> dateBoxes[] = {
        {ui->ckboxYear, d.ckboxYear},         {ui->ckboxMonth, d.ckboxMonth},       {ui->ckboxDay, d.ckboxDay},
        {ui->ckboxUnitDate, d.ckboxUnitDate}, {ui->ckboxHour, d.ckboxHour},         {ui->ckboxMin, d.ckboxMin},
        {ui->ckboxSec, d.ckboxSec},           {ui->ckboxUnitTime, d.ckboxUnitTime},
    };
    for (const auto& [box, on] : dateBoxes) {
        setQuietly(box, on);
    }
    // Not silenced: a changed year choice builds a pattern here with the old mark still in its
    // field. ckboxYearClick below builds it again once the mark is in, so that call must stay the
    // last of the date steps.
    ui->rdgpYearFmt->setItemIndex(d.rdgpYearFmt);
    {
        const QSignalBlocker blocker(ui->EditMark);
        ui->EditMark->setText(toQString(d.EditMark));
    }
    ckboxYearClick();

    // Ours, from Zenkaru.cfg: placed, confirmed and put back with the rest.
    ui->ckboxSafeOrder->setChecked(m_extra.safeOrder);
    ui->ckboxNaturalOrder->setChecked(m_extra.naturalOrder);
    ui->ckboxShowHidden->setChecked(m_extra.showHidden);
}

void TdlgOption::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TdlgOption::keyPressEvent(QKeyEvent* event)
{
    // QDialog would answer Escape with reject alone, leaving the edits in the widgets and their
    // pattern in m_head; CancelBtnClick puts both back first.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        CancelBtnClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TdlgOption::FormShow()
{
    // Runs at each show event, so the preview and the pattern in m_head match the widgets whenever
    // the dialog appears.
    BuildUserDateFormat();
}

// Ticking only enables the button and leaves the path to be picked; unticking throws the path
// away, so ticking again starts from an empty field.
void TdlgOption::startUpBoxClick(QCheckBox* box, QToolButton* button, QLineEdit* path)
{
    button->setEnabled(box->isChecked());
    if (!box->isChecked()) {
        path->clear();
    }
}

void TdlgOption::ckboxSetFmtFileClick()
{
    startUpBoxClick(ui->ckboxSetFmtFile, ui->spbtnSetFmtFile, ui->editSetFmtFile);
}

void TdlgOption::ckboxSetOldFolderClick()
{
    startUpBoxClick(ui->ckboxSetOldFolder, ui->spbtnSetOldFolder, ui->editSetOldFolder);
}

void TdlgOption::ckboxSetNewFolderClick()
{
    startUpBoxClick(ui->ckboxSetNewFolder, ui->spbtnSetNewFolder, ui->editSetNewFolder);
}

// A refused path leaves the field as it was, so the earlier choice outlives the message.
void TdlgOption::setStartUpPath(QLineEdit* field, const QString& path)
{
    // A path the option file would cut or garble would name another file at the next start.
    switch (FitOfOptionText(path, kOptionPathCapacity)) {
    case OptionTextFit::Fits:
        field->setText(path);
        return;
    case OptionTextFit::TooLong:
        m_dialogs.message(this, path + QStringLiteral("\r\nパスが長すぎるため設定できません。") +
                                    QStringLiteral("（Shift_JIS で %1 バイトまで）").arg(kOptionPathCapacity));
        return;
    case OptionTextFit::NotEncodable:
        m_dialogs.message(this, path + QStringLiteral("\r\nパスに Shift_JIS で表せない文字があるため設定できません。"));
        return;
    }
}

void TdlgOption::spbtnSetFmtFileClick()
{
    const QString file =
        m_dialogs.openFile(this, QStringLiteral("Zenkaru 設定ファイルを開く"), toQString(m_head.paths.ProgramFolder),
                           QStringLiteral("設定ファイル（*.fmt） (*.fmt)"));
    if (!file.isEmpty()) {
        setStartUpPath(ui->editSetFmtFile, file);
    }
}

void TdlgOption::spbtnSetOldFolderClick()
{
    const QString folder =
        m_dialogs.selectFolder(this, QStringLiteral("変換元フォルダの選択"), ui->editSetOldFolder->text());
    if (!folder.isEmpty()) {
        setStartUpPath(ui->editSetOldFolder, folder);
    }
}

void TdlgOption::spbtnSetNewFolderClick()
{
    const QString folder =
        m_dialogs.selectFolder(this, QStringLiteral("変換先フォルダの選択"), ui->editSetNewFolder->text());
    if (!folder.isEmpty()) {
        setStartUpPath(ui->editSetNewFolder, folder);
    }
}

void TdlgOption::ckboxYearClick()
{
    // Only the group is disabled; its chosen item stays and still goes into the pattern options,
    // so ticking the year again brings the same choice back.
    ui->rdgpYearFmt->setEnabled(ui->ckboxYear->isChecked());
    BuildUserDateFormat();
}

void TdlgOption::BuildUserDateFormat()
{
    // Read from the widgets, not from m_head.options, which keeps the last confirmed values for
    // Cancel.
    DateFormatOptions options;
    options.ckboxYear = ui->ckboxYear->isChecked();
    options.ckboxMonth = ui->ckboxMonth->isChecked();
    options.ckboxDay = ui->ckboxDay->isChecked();
    options.ckboxUnitDate = ui->ckboxUnitDate->isChecked();
    options.ckboxHour = ui->ckboxHour->isChecked();
    options.ckboxMin = ui->ckboxMin->isChecked();
    options.ckboxSec = ui->ckboxSec->isChecked();
    options.ckboxUnitTime = ui->ckboxUnitTime->isChecked();
    options.rdgpYearFmt = ui->rdgpYearFmt->itemIndex();
    options.EditMark = toStdString(ui->EditMark->text());
    // The qualified name reaches the free function; without it the name finds this method, which
    // takes no arguments.
    m_head.UserDateFormat = zenkaru::BuildUserDateFormat(options);
    m_head.userYearFormat = options.rdgpYearFmt;
    ui->EditPreview->setText(toQString(FormatUserDate(m_head.UserDateFormat, options.rdgpYearFmt, kPreviewInstant)));
}

void TdlgOption::OKBtnClick()
{
    // A start-up box without its path is switched off, with what its click does.
    const std::pair<QCheckBox*, const QLineEdit*> startUp[] = {{ui->ckboxSetFmtFile, ui->editSetFmtFile},
                                                               {ui->ckboxSetOldFolder, ui->editSetOldFolder},
                                                               {ui->ckboxSetNewFolder, ui->editSetNewFolder}};
    for (const auto& [box, path] : startUp) {
        if (box->isChecked() && path->text().isEmpty()) {
            // setChecked fires toggled, and startUpBoxClick runs before the values are read below:
            // a ticked box with no file picked is stored as off.
            box->setChecked(false);
        }
    }

    OptionSettings& o = m_head.options;
    o.ckboxSetFmtFile = ui->ckboxSetFmtFile->isChecked();
    o.editSetFmtFile = toStdString(ui->editSetFmtFile->text());
    o.ckboxSetOldFolder = ui->ckboxSetOldFolder->isChecked();
    o.editSetOldFolder = toStdString(ui->editSetOldFolder->text());
    o.ckboxSetNewFolder = ui->ckboxSetNewFolder->isChecked();
    o.editSetNewFolder = toStdString(ui->editSetNewFolder->text());
    o.ckboxSetWindow = ui->ckboxSetWindow->isChecked();
    o.ckboxHistory = ui->ckboxHistory->isChecked();
    DateFormatOptions& d = o.dateFormat;
    d.ckboxYear = ui->ckboxYear->isChecked();
    d.ckboxMonth = ui->ckboxMonth->isChecked();
    d.ckboxDay = ui->ckboxDay->isChecked();
    d.ckboxUnitDate = ui->ckboxUnitDate->isChecked();
    d.ckboxHour = ui->ckboxHour->isChecked();
    d.ckboxMin = ui->ckboxMin->isChecked();
    d.ckboxSec = ui->ckboxSec->isChecked();
    d.ckboxUnitTime = ui->ckboxUnitTime->isChecked();
    d.rdgpYearFmt = ui->rdgpYearFmt->itemIndex();
    d.EditMark = toStdString(ui->EditMark->text());

    QDir().mkpath(toQString(m_head.paths.ProgramFolder));
    // The new values are already in m_head, so after a failed write they still hold there; the
    // message is shown and the dialog goes on to close as accepted.
    if (!ReadWriteOptionFile(m_head.paths.OptionFilePath, 1, o)) {
        m_dialogs.message(this, QStringLiteral("エラーが発生しました。\r\nオプション設定データを保存できません。"));
    }
    // These three are not in the option settings written above; they leave by the signal, which is
    // sent at each OK, changed or not.
    m_extra.safeOrder = ui->ckboxSafeOrder->isChecked();
    m_extra.naturalOrder = ui->ckboxNaturalOrder->isChecked();
    m_extra.showHidden = ui->ckboxShowHidden->isChecked();
    emit orderSettingsChanged(m_extra.safeOrder, m_extra.naturalOrder, m_extra.showHidden);
    accept();
}

void TdlgOption::CancelBtnClick()
{
    // Placing comes before reject and rebuilds the pattern, so m_head is back to the confirmed one
    // by the time the dialog reports its result.
    placeOptionSettings();
    reject();
}

void TdlgOption::HelpBtnClick()
{
    emit helpRequested(158);
}

// This request and the two below go out at the click, without waiting for OK, and CancelBtnClick
// has no step that takes them back.
void TdlgOption::btnClearHistoryClick()
{
    emit clearHistoryRequested();
}

void TdlgOption::btnInitFormatClick()
{
    emit initDataRequested();
}

void TdlgOption::btnInitWindowClick()
{
    emit windowLayoutResetRequested();
}

} // namespace zenkaru
