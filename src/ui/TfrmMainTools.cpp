// The commands of the main window whose windows and behaviour are built apart from it: the options
// dialog and its immediate buttons, help and the version box, the date insertions of PMenu2, the
// single-file commands and the picture viewer.
#include "ui/TfrmMain.h"

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QScreen>
#include <QUrl>

#include "engine/DatePattern.h"
#include "engine/PlainName.h"
#include "platform/Clock.h"
#include "platform/FileOperations.h"
#include "platform/FolderListing.h"
#include "run/ErrorReason.h"
#include "storage/WindowFile.h"
#include "ui/FileEntryModel.h"
#include "ui/HelpService.h"
#include "ui/ListView.h"
#include "ui/TAboutBox.h"
#include "ui/TdlgOption.h"
#include "ui/TfrmImage.h"
#include "ui/UiText.h"
#include "ui/UnitHead.h"
#include "ui/UserDialogs.h"
#include "ui/WindowPlacement.h"
#include "ui_TfrmMain.h"

namespace zenkaru {
namespace {

QString reasonLine(const std::error_code& error)
{
    return QStringLiteral("\r\n") + toQString(ErrorReasonText(error));
}

QString plainNameFaultText(PlainNameFault fault)
{
    switch (fault) {
    case PlainNameFault::None:
        break;
    case PlainNameFault::Empty:
        return QStringLiteral("名前が空です。");
    case PlainNameFault::DotName:
        return QStringLiteral("「.」と「..」は名前にできません。");
    case PlainNameFault::Slash:
        return QStringLiteral("名前に「/」は使えません。");
    case PlainNameFault::Nul:
        return QStringLiteral("名前に NUL 文字は使えません。");
    }
    return {};
}

} // namespace

// ----- The options dialog and its immediate buttons -----

void TfrmMain::OptionExecute()
{
    if (m_option == nullptr) {
        return;
    }
    CentreWindowOver(*m_option, *this);
    m_dialogs.showModal(*m_option);
}

void TfrmMain::setOrderSettings(bool safeOrder, bool naturalOrder, bool showHidden)
{
    m_extra.safeOrder = safeOrder;
    m_extra.naturalOrder = naturalOrder;
    // Taken by the next listing: listing again now would empty the target list behind the user's back.
    m_extra.showHidden = showHidden;
    saveExtraSettings();
    MakeNewNameList();
}

void TfrmMain::btnClearHistoryClick()
{
    // Emptying an editable box's list empties its text too: the texts are put back as they were.
    const auto replaceItems = [](QComboBox* box, const QStringList& items) {
        const QSignalBlocker blocker(box);
        const QString text = box->currentText();
        box->clear();
        box->addItems(items);
        box->setCurrentIndex(-1);
        box->setEditText(text);
    };
    for (QComboBox* box : {ui->cbboxOldFolder, ui->cbboxNewFolder, ui->cbboxFName, ui->cbboxBName, ui->cbboxNewExt,
                           ui->cbboxOldStr, ui->cbboxNewStr}) {
        replaceItems(box, {});
    }
    replaceItems(ui->cbboxExt, {QStringLiteral("*"), QStringLiteral("FileFolder")});
    ui->cbboxExt->setEditText(QStringLiteral("*"));
    replaceItems(ui->cbboxSubMark, {QStringLiteral("-")});
    ui->cbboxSubMark->setEditText(QStringLiteral("-"));
    btnExtClick();
}

void TfrmMain::resetWindowLayout()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen != nullptr ? screen->size() : QSize(kDefaultWindowWidth, kDefaultWindowHeight);
    applyWindowLayout(DefaultWindowLayout(size.width(), size.height()));
}

// ----- Help and the version box -----

void TfrmMain::HelpExecute()
{
    if (m_help != nullptr) {
        m_help->showContents(this);
    }
}

void TfrmMain::KeywordExecute()
{
    if (m_help != nullptr) {
        m_help->showIndex(this, QStringLiteral("概要"));
    }
}

void TfrmMain::VersionExecute()
{
    if (m_about == nullptr) {
        return;
    }
    CentreWindowOver(*m_about, *this);
    m_dialogs.showModal(*m_about);
}

// ----- Date insertion -----

void TfrmMain::insertIntoTarget(const std::string& text)
{
    QComboBox* const boxes[] = {ui->cbboxFName, ui->cbboxBName, ui->cbboxOldStr, ui->cbboxNewStr};
    QComboBox* box = boxes[std::clamp(m_pMenu2Tag, 0, 3)];
    {
        // The new names are made once below, also when the text stays the same.
        const QSignalBlocker blocker(box);
        box->setEditText(toQString(text));
    }
    MakeNewNameList();
}

void TfrmMain::insertAtCursor(std::string_view token)
{
    QComboBox* const boxes[] = {ui->cbboxFName, ui->cbboxBName, ui->cbboxOldStr, ui->cbboxNewStr};
    QComboBox* box = boxes[std::clamp(m_pMenu2Tag, 0, 3)];
    // As typing would: the box's change makes the names again.
    box->lineEdit()->insert(toQString(token));
}

void TfrmMain::InsUsrFmtExecute()
{
    insertIntoTarget(FormatUserDate(m_head.UserDateFormat, m_head.userYearFormat, Clock::now()));
}

void TfrmMain::InsDateExecute()
{
    insertIntoTarget(FormatDatePattern(kInsDatePattern, Clock::now()));
}

void TfrmMain::InsTimeExecute()
{
    insertIntoTarget(FormatDatePattern(kInsTimePattern, Clock::now()));
}

void TfrmMain::InsDateTimeExecute()
{
    insertIntoTarget(FormatDatePattern(kInsDateTimePattern, Clock::now()));
}

// ----- Single-file commands -----

int TfrmMain::actedOnRow() const
{
    return ui->lstvOld->firstSelectedRow();
}

void TfrmMain::FileCopyExecute()
{
    const int row = actedOnRow();
    if (row < 0) {
        return;
    }
    const std::string name = m_oldRows->rows()[static_cast<std::size_t>(row)].Name;
    const std::string source = JoinPath(toStdString(ui->cbboxOldFolder->currentText()), name);
    const QString folder =
        m_dialogs.selectFolder(this, QStringLiteral("コピー先フォルダの選択"), ui->cbboxNewFolder->currentText());
    if (folder.isEmpty()) {
        return;
    }
    if (const std::error_code error = CopyFileNoReplace(source, JoinPath(toStdString(folder), name))) {
        m_dialogs.message(this, toQString(name) + QStringLiteral("\r\nコピーできません。") + reasonLine(error));
        return;
    }
    m_dialogs.message(this, toQString(name) + QStringLiteral("\r\nコピーしました。"));
}

void TfrmMain::FileMoveExecute()
{
    const int row = actedOnRow();
    if (row < 0) {
        return;
    }
    const std::string name = m_oldRows->rows()[static_cast<std::size_t>(row)].Name;
    const std::string source = JoinPath(toStdString(ui->cbboxOldFolder->currentText()), name);
    const QString folder =
        m_dialogs.selectFolder(this, QStringLiteral("移動先フォルダの選択"), ui->cbboxNewFolder->currentText());
    if (folder.isEmpty()) {
        return;
    }
    // A file goes whole or not at all, and never onto an existing name; folders stay where they are.
    const std::error_code error = !CheckFolder(source) ? std::make_error_code(std::errc::is_a_directory)
                                                       : MoveNoReplace(source, JoinPath(toStdString(folder), name));
    if (error) {
        m_dialogs.message(this, toQString(name) + QStringLiteral("\r\n移動できません。") + reasonLine(error));
        return;
    }
    reList();
    m_dialogs.message(this, toQString(name) + QStringLiteral("\r\n移動しました。"));
}

void TfrmMain::FileDeleteExecute()
{
    const int row = actedOnRow();
    if (row < 0) {
        return;
    }
    const std::string name = m_oldRows->rows()[static_cast<std::size_t>(row)].Name;
    const std::string source = JoinPath(toStdString(ui->cbboxOldFolder->currentText()), name);
    if (!m_dialogs.confirm(this, toQString(name) + QStringLiteral(" を削除します。"))) {
        return;
    }
    const std::error_code error = DeleteFileEntry(source);
    reList();
    // The user asked for it and confirmed it: a file that is still there is said to be.
    if (error) {
        m_dialogs.message(this, toQString(name) + QStringLiteral("\r\n削除できません。") + reasonLine(error));
    }
}

void TfrmMain::FileRenameExecute()
{
    const int row = actedOnRow();
    if (row < 0) {
        return;
    }
    const std::string name = m_oldRows->rows()[static_cast<std::size_t>(row)].Name;
    const std::optional<QString> answer =
        m_dialogs.inputText(this, QStringLiteral("名前の変更"), QStringLiteral("変更後のファイル名"), toQString(name));
    if (!answer || *answer == toQString(name)) {
        return;
    }
    const std::string newName = toStdString(*answer);
    const std::string folder = toStdString(ui->cbboxOldFolder->currentText());
    // A name with a "/" would put the file into another folder, and "." or ".." name folders.
    QString why;
    if (const PlainNameFault fault = CheckPlainName(newName); fault != PlainNameFault::None) {
        why = plainNameFaultText(fault);
    } else if (const std::error_code error = MoveNoReplace(JoinPath(folder, name), JoinPath(folder, newName))) {
        why = toQString(ErrorReasonText(error));
    } else {
        reList();
        return;
    }
    QApplication::beep();
    m_dialogs.warning(this, QStringLiteral("変更できませんでした。\r\n") + why, QStringLiteral("中止(&A)"));
}

void TfrmMain::FileExecExecute()
{
    const int row = actedOnRow();
    if (row < 0) {
        return;
    }
    const std::string& name = m_oldRows->rows()[static_cast<std::size_t>(row)].Name;
    // The desktop's program for the file's kind; whatever it does is its own to report.
    QDesktopServices::openUrl(
        QUrl::fromLocalFile(toQString(JoinPath(toStdString(ui->cbboxOldFolder->currentText()), name))));
}

// ----- The picture viewer -----

void TfrmMain::lstvOldDblClick()
{
    const int row = actedOnRow();
    if (row < 0 || m_image == nullptr) {
        return;
    }
    const std::string& name = m_oldRows->rows()[static_cast<std::size_t>(row)].Name;
    const bool opening = !m_image->isVisible();
    m_image->show();
    // Once shown it has its frame, which the middle is reckoned with.
    if (opening) {
        CentreWindowOver(*m_image, *this);
    }
    m_image->raise();
    m_image->activateWindow();
    m_image->showFile(JoinPath(toStdString(ui->cbboxOldFolder->currentText()), name), toQString(name));
}

} // namespace zenkaru
