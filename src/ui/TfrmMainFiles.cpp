// The main window's files: the input history and the conversion settings files.
#include "ui/TfrmMain.h"

#include <QComboBox>
#include <QFileInfo>

#include "storage/FormatFile.h"
#include "storage/HistoryFile.h"
#include "ui/ComboItems.h"
#include "ui/NewNamePreview.h"
#include "ui/UiText.h"
#include "ui/UnitHead.h"
#include "ui/UserDialogs.h"
#include "ui_TfrmMain.h"

namespace zenkaru {

// ----- Input history file -----

namespace {

// Ties a list in the history record to its combo box on the form through member pointers, so
// loading and saving walk the same table and cannot cover different boxes.
struct HistoryBox
{
    HistoryList InputHistory::*list;
    QComboBox* Ui::TfrmMain::*box;
};

// Each row names both of its members, so the order of the rows does not matter here. A new history
// box needs one row.
constexpr HistoryBox kHistoryBoxes[] = {
    {&InputHistory::cbboxOldFolder, &Ui::TfrmMain::cbboxOldFolder},
    {&InputHistory::cbboxNewFolder, &Ui::TfrmMain::cbboxNewFolder},
    {&InputHistory::cbboxExt, &Ui::TfrmMain::cbboxExt},
    {&InputHistory::cbboxFName, &Ui::TfrmMain::cbboxFName},
    {&InputHistory::cbboxBName, &Ui::TfrmMain::cbboxBName},
    {&InputHistory::cbboxNewExt, &Ui::TfrmMain::cbboxNewExt},
    {&InputHistory::cbboxOldStr, &Ui::TfrmMain::cbboxOldStr},
    {&InputHistory::cbboxNewStr, &Ui::TfrmMain::cbboxNewStr},
    {&InputHistory::cbboxSubMark, &Ui::TfrmMain::cbboxSubMark},
};

} // namespace

void TfrmMain::loadInputHistory()
{
    InputHistory history;
    // The record is filled from the boxes before the file is read, so a list that the reader
    // leaves alone goes back unchanged.
    for (const HistoryBox& entry : kHistoryBoxes) {
        const QComboBox* box = ui.get()->*entry.box;
        history.*entry.list = HistoryList{comboItems(box), toStdString(box->currentText())};
    }
    // Mode 0 reads and 1 writes. On failure the method returns before any box is touched.
    if (!zenkaru::ReadWriteHistoryFile(m_head.paths.HistoryFilePath, 0, history)) {
        m_dialogs.message(this, QStringLiteral("設定履歴ファイル\r\n") + toQString(m_head.paths.HistoryFilePath) +
                                    QStringLiteral(" がありません。\r\n初期値で設定します。"));
        return;
    }
    for (const HistoryBox& entry : kHistoryBoxes) {
        QComboBox* box = ui.get()->*entry.box;
        // Only the items come from the file. The text now in the box is passed back in, so loading
        // the history does not alter the current input.
        setComboItems(box, (history.*entry.list).items, box->currentText());
    }
}

void TfrmMain::saveInputHistory()
{
    InputHistory history;
    for (const HistoryBox& entry : kHistoryBoxes) {
        const QComboBox* box = ui.get()->*entry.box;
        history.*entry.list = HistoryList{comboItems(box), toStdString(box->currentText())};
    }
    // The folder must exist before the file can be written into it.
    ensureProgramFolder();
    if (!zenkaru::ReadWriteHistoryFile(m_head.paths.HistoryFilePath, 1, history)) {
        m_dialogs.message(this, QStringLiteral("エラーが発生しました。\r\n設定履歴ファイルを保存できません。"));
    }
}

// ----- Conversion settings files -----

bool TfrmMain::ReadWriteFormatFile(const std::string& path, int mode)
{
    // Mode 0 loads; any other value saves what the controls show at this moment.
    if (mode != 0) {
        ConversionSettings settings = settingsFromControls();
        return zenkaru::ReadWriteFormatFile(path, 1, settings);
    }
    ConversionSettings record;
    const QString extBefore = ui->cbboxExt->currentText();
    // A false result does not stop the load: the record, which started from the default settings,
    // is placed as the reader left it, and the caller learns of the failure from the return value.
    const bool whole = zenkaru::ReadWriteFormatFile(path, 0, record);
    {
        const NewNamePreview::Hold hold(*m_preview);
        placeSettings(record);
        timeSwitchRules();
        // Takes the dates from the record, not from the controls, because timeSwitchRules may just
        // have overwritten those, for example with the present time.
        applyLoadedTimes(record);
    }
    // A changed file type needs a new source listing, which also empties the target list, so an
    // unchanged type skips it.
    if (ui->cbboxExt->currentText() != extBefore) {
        btnExtClick();
    }
    return whole;
}

namespace {

const QString kFormatFilter = QStringLiteral("設定ファイル（*.fmt） (*.fmt)");

} // namespace

void TfrmMain::DataLoadExecute()
{
    const QString file = m_dialogs.openFile(this, QStringLiteral("Zenkaru 設定ファイルを開く"),
                                            toQString(m_head.paths.ProgramFolder), kFormatFilter);
    if (file.isEmpty()) {
        return;
    }
    // On failure the current settings path and the caption stay as they were.
    if (!ReadWriteFormatFile(toStdString(file), 0)) {
        m_dialogs.message(this, QStringLiteral("エラーが発生しました。\r\n変換設定データを読み込めません。"));
        return;
    }
    m_head.paths.FormatFilePath = toStdString(file);
    setCaption();
    MakeNewNameList();
}

void TfrmMain::DataSaveAsExecute()
{
    QString file = m_dialogs.saveFile(this, QStringLiteral("Zenkaru 設定ファイルの保存"),
                                      toQString(m_head.paths.ProgramFolder), kFormatFilter);
    if (file.isEmpty()) {
        return;
    }
    const QString name = QFileInfo(file).fileName();
    // The dot is looked for in the file name only, so one in a folder name does not count. The
    // comparison is case-sensitive: "a.fmt" is kept, "a" becomes "a.fmt", "a.txt" becomes
    // "a.txt.fmt" and "a.FMT" becomes "a.FMT.fmt".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || name.mid(dot) != QStringLiteral(".fmt")) {
        m_dialogs.message(this, name + QStringLiteral(".fmtで保存します。"));
        file += QStringLiteral(".fmt");
    }
    if (!ReadWriteFormatFile(toStdString(file), 1)) {
        m_dialogs.message(this, QStringLiteral("エラーが発生しました。\r\n変換設定データを保存できません。"));
        return;
    }
    // Set only after a successful write; from then on DataSaveExecute saves to this path without
    // asking.
    m_head.paths.FormatFilePath = toStdString(file);
    setCaption();
}

void TfrmMain::DataSaveExecute()
{
    // kInitialValues in place of a path marks that no settings file has been chosen yet. The
    // default file is then used and announced, and its folder is made ready first.
    if (m_head.paths.FormatFilePath == kInitialValues) {
        m_head.paths.FormatFilePath = m_head.paths.ProgramFolder + "Zenkaru.fmt";
        m_dialogs.message(this, toQString(m_head.paths.FormatFilePath) + QStringLiteral(" で保存します。"));
        ensureProgramFolder();
    }
    if (!ReadWriteFormatFile(m_head.paths.FormatFilePath, 1)) {
        m_dialogs.message(this, QStringLiteral("エラーが発生しました。\r\n変換設定データを保存できません。"));
        return;
    }
    m_dialogs.message(this, QStringLiteral("変換設定データを保存しました。"));
    setCaption();
}

} // namespace zenkaru
