// The main window's lists and the folders they show: listing the source, the target list's
// commands and drags, sorting and scrolling, and the choice of the two folders.
#include "ui/TfrmMain.h"

#include <algorithm>
#include <vector>

#include <QComboBox>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QUrl>

#include "engine/AddInputHistory.h"
#include "engine/ColumnSort.h"
#include "engine/FolderHistory.h"
#include "engine/FormRules.h"
#include "engine/NameTokens.h"
#include "engine/SourceList.h"
#include "platform/FileAttributes.h"
#include "platform/FileOperations.h"
#include "platform/FileTimes.h"
#include "platform/FolderListing.h"
#include "run/ErrorReason.h"
#include "ui/ComboItems.h"
#include "ui/FileEntryModel.h"
#include "ui/ListView.h"
#include "ui/NewNamePreview.h"
#include "ui/ShootingDateReader.h"
#include "ui/UiText.h"
#include "ui/UnitHead.h"
#include "ui/UserDialogs.h"
#include "ui_TfrmMain.h"

namespace zenkaru {
namespace {

bool isEnterKey(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// ----- Source listing -----

std::error_code TfrmMain::ListOldFolder(const std::string& folder)
{
    // Nothing of the listing before is held while the new rows are read and sorted, or a folder of a
    // million files would be held twice: the destination's names go (the folders' entries may have
    // changed; the next check reads them again), and the old rows go first, leaving their room to
    // the new ones, so that listing a folder again needs no larger vector and no copy.
    m_preview->forgetDestinationNames();
    std::vector<FileEntry> rows = m_oldRows->takeRows();
    rows.clear();
    const std::error_code failure = zenkaru::ListOldFolder(folder, toStdString(ui->cbboxExt->currentText()),
                                                           ui->ckboxDspFld->isChecked(), rows, m_extra.showHidden);
    // The room of a much larger folder listed before is given back.
    if (rows.capacity() / 2 > rows.size()) {
        rows.shrink_to_fit();
    }
    // Linux enumerates in no useful order: the name column's ascending sort, as the command line lists.
    SortByName(rows, m_extra.naturalOrder ? TextOrder::Natural : TextOrder::Plain);
    m_oldRows->setRows(std::move(rows));
    m_listedFolder = toQString(folder);
    return failure;
}

void TfrmMain::ShowListCounts()
{
    m_statusPanels[0]->setText(QStringLiteral("オブジェクト数 ") + QString::number(m_oldRows->size()));
    m_statusPanels[1]->setText(QStringLiteral("選択数 ") + QString::number(m_objRows->size()));
    // An emptied target list has nothing in conflict; any other change is counted by its rebuild.
    if (m_objRows->size() == 0) {
        showConflictCount(QString());
    }
}

void TfrmMain::reList()
{
    const QString folder = ui->cbboxOldFolder->currentText();
    m_objRows->clear();
    m_preview->clear();
    const std::error_code failure = ListOldFolder(toStdString(folder));
    ShowListCounts();
    // An empty list would look like an empty folder: say why it is empty.
    if (failure && !folder.isEmpty()) {
        m_dialogs.message(this, QStringLiteral("変換元フォルダを読み込めません。\r\n") + folder +
                                    QStringLiteral("\r\n") + toQString(ErrorReasonText(failure)));
    }
}

void TfrmMain::ckboxDspFldClick()
{
    reList();
}

void TfrmMain::cbboxExtSelect()
{
    reList();
}

void TfrmMain::btnExtClick()
{
    reList();
}

bool TfrmMain::cbboxExtKeyPress()
{
    const QString text = ui->cbboxExt->currentText();
    if (text.isEmpty()) {
        m_dialogs.message(this, QStringLiteral("ファイルの種類を指定してください。"));
        return true;
    }
    std::vector<std::string> items = comboItems(ui->cbboxExt);
    AddInputHistory(items, toStdString(text));
    setComboItems(ui->cbboxExt, items, text);
    reList();
    return true;
}

// ----- Target list -----

void TfrmMain::AddListExecute()
{
    m_objRows->appendRows(m_oldRows->takeRowsWhere(ui->lstvOld->selectedRowFlags()));
    MakeNewNameList();
    ShowListCounts();
}

void TfrmMain::AddListAllExecute()
{
    m_objRows->appendRows(m_oldRows->takeRows());
    MakeNewNameList();
    ShowListCounts();
}

void TfrmMain::DelListExecute()
{
    std::vector<FileEntry> back = m_objRows->takeRowsWhere(ui->lstvObj->selectedRowFlags());
    std::erase_if(back, [](const FileEntry& row) { return row.isPlaceholder(); });
    m_oldRows->appendRows(std::move(back));
    MakeNewNameList();
    ShowListCounts();
}

void TfrmMain::DelListAllExecute()
{
    std::vector<FileEntry> back = m_objRows->takeRows();
    std::erase_if(back, [](const FileEntry& row) { return row.isPlaceholder(); });
    m_oldRows->appendRows(std::move(back));
    MakeNewNameList();
    ShowListCounts();
}

void TfrmMain::moveFirstSelected(int target)
{
    const int from = ui->lstvObj->firstSelectedRow();
    const int last = m_objRows->size() - 1;
    if (from < 0) {
        return;
    }
    const int to = std::clamp(target == -1 ? from - 1 : target == -2 ? from + 1 : target, 0, last);
    if (to == from) {
        return;
    }
    // The selection travels with the moved row, and the other rows keep theirs.
    m_objRows->moveRow(from, to);
    MakeNewNameList();
}

void TfrmMain::MoveTopExecute()
{
    moveFirstSelected(0);
}

void TfrmMain::MoveUpExecute()
{
    moveFirstSelected(-1);
}

void TfrmMain::MoveDownExecute()
{
    moveFirstSelected(-2);
}

void TfrmMain::MoveBottomExecute()
{
    moveFirstSelected(m_objRows->size() - 1);
}

void TfrmMain::TakenOrderExecute()
{
    if (m_objRows->size() == 0) {
        return;
    }
    std::vector<std::size_t> unread;
    const std::vector<RowDates>& dates = m_preview->dateReader().rowDates(
        toStdString(ui->cbboxOldFolder->currentText()), m_objRows->rows(), true, unread);
    if (!unread.empty()) {
        // Sorted when every date is in: stand-ins waiting for their reads would sort wrongly.
        m_takenOrderPending = true;
        showDateNote(QStringLiteral("撮影日時を読み終えたら並べ替えます。"));
        return;
    }
    // Selections follow their rows; the numbers follow the new order, as after every move.
    m_objRows->reorder(ShootingDateOrder(m_objRows->rows(), dates, m_extra.naturalOrder));
    MakeNewNameList();
}

void TfrmMain::MoveInsertExecute()
{
    const int at = ui->lstvObj->firstSelectedRow();
    if (at < 0) {
        return;
    }
    m_objRows->insertRow(at, FileEntry{});
    MakeNewNameList();
    ShowListCounts();
}

void TfrmMain::lstvObjStartDrag()
{
    m_head.dragSourceIndex = ui->lstvObj->firstSelectedRow();
}

void TfrmMain::lstvObjDragDrop(int onRow)
{
    const int from = m_head.dragSourceIndex;
    if (onRow >= 0 && onRow < m_objRows->size() && from >= 0 && from < m_objRows->size() && onRow != from) {
        const int to = onRow;
        m_objRows->moveRow(from, to);
        // The dragged row lands unselected; the others keep their state.
        ui->lstvObj->selectionModel()->select(m_objRows->index(to, 0),
                                              QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
    MakeNewNameList();
}

void TfrmMain::preparePopupMenu1(bool overSourceList)
{
    for (QAction* item : {ui->pAdd, ui->pAddAll, ui->pCopy, ui->pMove, ui->pDelete, ui->pRename, ui->pExec}) {
        item->setEnabled(overSourceList);
    }
    for (QAction* item : {ui->pDel, ui->pDelAll, findChild<QAction*>(QStringLiteral("pTakenOrder"))}) {
        item->setEnabled(!overSourceList);
    }
}

void TfrmMain::lstvOldContextPopup(const QPoint& position)
{
    preparePopupMenu1(true);
    m_pMenu1->popup(ui->lstvOld->viewport()->mapToGlobal(position));
}

void TfrmMain::lstvObjContextPopup(const QPoint& position)
{
    preparePopupMenu1(false);
    m_pMenu1->popup(ui->lstvObj->viewport()->mapToGlobal(position));
}

void TfrmMain::cbboxContextPopup(int target, QComboBox* box, const QPoint& position)
{
    m_pMenu2Tag = target;
    // The searched text takes a token as typed: the file dates are offered where they are written.
    for (const char* name : {"InsTaken", "InsModified", "InsCreated"}) {
        findChild<QAction*>(QLatin1String(name))->setEnabled(target != 2);
    }
    m_pMenu2->popup(box->lineEdit()->mapToGlobal(position));
}

// ----- Sorting and scrolling -----

bool TfrmMain::sortDescendingNext(const ListView& list) const
{
    if (&list == ui->lstvOld) {
        return m_oldDescendingNext;
    }
    if (&list == ui->lstvObj) {
        return m_objDescendingNext;
    }
    return m_newTag;
}

void TfrmMain::sortList(FileEntryModel& rows, bool& descendingNext, int column)
{
    const bool descending = descendingNext;
    descendingNext = !descendingNext;
    rows.reorder(
        ColumnSortOrder(rows.rows(), column, descending, m_extra.naturalOrder ? TextOrder::Natural : TextOrder::Plain));
}

void TfrmMain::lstvOldColumnClick(int column)
{
    sortList(*m_oldRows, m_oldDescendingNext, column);
}

void TfrmMain::lstvObjColumnClick(int column)
{
    sortList(*m_objRows, m_objDescendingNext, column);
    MakeNewNameList();
}

void TfrmMain::alignTopRow(ListView& scrolled, ListView& other)
{
    // The target list and the new-name list scroll by whole rows; the other one follows to the
    // same top row, or as far as it can go.
    if (m_aligning || scrolled.model()->rowCount() == 0 || other.model()->rowCount() == 0) {
        return;
    }
    m_aligning = true;
    QScrollBar* bar = other.verticalScrollBar();
    bar->setValue(std::min(scrolled.verticalScrollBar()->value(), bar->maximum()));
    m_aligning = false;
}

// ----- Folder choice -----

void TfrmMain::AddOldFolderHistory(const QString& path)
{
    std::vector<std::string> items = comboItems(ui->cbboxOldFolder);
    const std::string top = AddFolderHistory(items, toStdString(path));
    setComboItems(ui->cbboxOldFolder, items, toQString(top));
}

void TfrmMain::AddNewFolderHistory(const QString& path)
{
    std::vector<std::string> items = comboItems(ui->cbboxNewFolder);
    const std::string top = AddFolderHistory(items, toStdString(path));
    setComboItems(ui->cbboxNewFolder, items, toQString(top));
    applyDestination();
}

void TfrmMain::RefreshFromOldFolder()
{
    if (!ui->ckboxFolder->isChecked()) {
        ui->cbboxNewFolder->setEditText(ui->cbboxOldFolder->currentText());
        AddNewFolderHistory(ui->cbboxNewFolder->currentText());
    }
    reList();
}

void TfrmMain::OpenOldFolderExecute()
{
    const QString folder =
        m_dialogs.selectFolder(this, QStringLiteral("変換元フォルダの選択"), ui->cbboxOldFolder->currentText());
    if (folder.isEmpty()) {
        return;
    }
    ui->cbboxOldFolder->setEditText(folder);
    AddOldFolderHistory(folder);
    RefreshFromOldFolder();
}

void TfrmMain::OpenNewFolderExecute()
{
    const QString folder =
        m_dialogs.selectFolder(this, QStringLiteral("変換先フォルダの選択"), ui->cbboxNewFolder->currentText());
    if (folder.isEmpty()) {
        return;
    }
    ui->cbboxNewFolder->setEditText(folder);
    AddNewFolderHistory(folder);
}

void TfrmMain::cbboxOldFolderSelect()
{
    RefreshFromOldFolder();
}

void TfrmMain::cbboxNewFolderSelect()
{
    applyDestination();
}

void TfrmMain::applyDestination()
{
    m_appliedDestination = ui->cbboxNewFolder->currentText();
    // Linux file systems keep no creation time that could be set, but for NTFS through ntfs-3g.
    OpenFolder folder;
    m_creationTimeSettable = !folder.open(toStdString(m_appliedDestination)) && CanSetCreationTime(folder);
    showCreationTimeNote();
}

void TfrmMain::showCreationTimeNote()
{
    ui->lblCTimeNote->setVisible(ui->ckboxCTime->isChecked() && !m_creationTimeSettable);
}

namespace {

bool isExistingFolder(const QString& path)
{
    return !CheckFolder(toStdString(path));
}

} // namespace

bool TfrmMain::cbboxOldFolderKeyPress()
{
    const QString text = ui->cbboxOldFolder->currentText();
    if (text.isEmpty()) {
        m_dialogs.message(this, QStringLiteral("変換元フォルダを指定してください。"));
        return false;
    }
    if (!isExistingFolder(text)) {
        m_dialogs.message(this, QStringLiteral("指定されたフォルダがありません。"));
        return false;
    }
    AddOldFolderHistory(text);
    RefreshFromOldFolder();
    return true;
}

bool TfrmMain::cbboxNewFolderKeyPress()
{
    const QString text = ui->cbboxNewFolder->currentText();
    if (text.isEmpty()) {
        m_dialogs.message(this, QStringLiteral("変換先フォルダを指定してください。"));
        return false;
    }
    if (!isExistingFolder(text)) {
        m_dialogs.message(this, QStringLiteral("指定されたフォルダがありません。"));
        return false;
    }
    AddNewFolderHistory(text);
    return true;
}

void TfrmMain::openStartFolder(const QString& folder)
{
    if (!isExistingFolder(folder)) {
        m_dialogs.message(this, QStringLiteral("指定されたフォルダがありません。"));
        return;
    }
    ui->cbboxOldFolder->setEditText(folder);
    AddOldFolderHistory(folder);
    RefreshFromOldFolder();
}

namespace {

bool isFileEntry(const QString& path)
{
    const std::uint32_t word = GetFileAttributeWord(toStdString(path));
    return word != kInvalidFileAttributes && (word & kAttributeDirectory) == 0;
}

} // namespace

void TfrmMain::openFiles(const QStringList& paths)
{
    std::vector<std::string> files;
    for (const QString& path : paths) {
        if (!isFileEntry(path)) {
            m_dialogs.message(this, QStringLiteral("指定されたファイルがありません。\r\n") + path);
            return;
        }
        files.push_back(toStdString(path));
    }
    const NamedFiles split = SplitNamedFiles(files);
    if (split.names.empty()) {
        m_dialogs.message(this, QStringLiteral("ファイルは１つのフォルダから選んでください。\r\n") +
                                    toQString(split.folder) + QStringLiteral("\r\n") + toQString(split.otherFolder));
        return;
    }
    const QString folder = toQString(split.folder);
    ui->cbboxOldFolder->setEditText(folder);
    AddOldFolderHistory(folder);
    RefreshFromOldFolder();
    // A chosen file that the listing leaves out (hidden, or of another kind) is still taken.
    std::vector<FileEntry> every;
    zenkaru::ListOldFolder(split.folder, "*", false, every, true);
    // The source rows are taken out rather than copied, and put back without the chosen ones.
    std::vector<FileEntry> source = m_oldRows->takeRows();
    std::vector<FileEntry> taken = TakeNamedRows(source, every, split.names);
    m_oldRows->setRows(std::move(source));
    m_objRows->appendRows(std::move(taken));
    MakeNewNameList();
    ShowListCounts();
}

void TfrmMain::WMDropFiles(const QStringList& paths)
{
    // Files (no folder among them) are a selection to rename; a folder keeps the rules of a drop.
    if (!paths.isEmpty() && std::all_of(paths.begin(), paths.end(), isFileEntry)) {
        openFiles(paths);
        return;
    }
    if (paths.size() >= 2) {
        m_dialogs.message(this, QStringLiteral("ドロップするフォルダは１つにしてください。"));
        return;
    }
    const QString path = paths.value(0);
    const std::uint32_t word = GetFileAttributeWord(toStdString(path));
    if (word == kAttributeDirectory || word == (kAttributeDirectory | kAttributeReadOnly)) {
        ui->cbboxOldFolder->setEditText(path);
        AddOldFolderHistory(path);
        RefreshFromOldFolder();
        return;
    }
    m_dialogs.message(this, QString::number(static_cast<std::int32_t>(word)));
    m_dialogs.message(this, path + QStringLiteral("\r\nフォルダをドロップしてください。"));
}

namespace {

QStringList droppedPaths(const QMimeData* data)
{
    QStringList paths;
    for (const QUrl& url : data->urls()) {
        paths.append(url.isLocalFile() ? url.toLocalFile() : url.toString());
    }
    return paths;
}

} // namespace

void TfrmMain::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void TfrmMain::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void TfrmMain::dropEvent(QDropEvent* event)
{
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
        WMDropFiles(droppedPaths(event->mimeData()));
    }
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    // Files dragged from a file manager go to the window, whichever control is under the pointer.
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove || event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        if (drop->mimeData()->hasUrls()) {
            drop->acceptProposedAction();
            if (event->type() == QEvent::Drop) {
                WMDropFiles(droppedPaths(drop->mimeData()));
            }
            return true;
        }
        return false;
    }
    if (watched == ui->editSNo || watched == ui->editSubSNo) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Keys held with Ctrl, Alt or Meta are the edit's commands (undo, select all), not typing;
            // the validator still keeps what they paste to digits.
            const bool command = (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
            const QString text = key->text();
            if (!command && !text.isEmpty() && text.at(0).isPrint() && !IsStartNumberKey(text.at(0).unicode())) {
                return true;
            }
        }
        return false;
    }
    if (isEnterKey(event)) {
        // The key reaches the box that has the focus, or its edit when sent there.
        const auto typedInto = [watched](const QComboBox* box) { return watched == box || watched == box->lineEdit(); };
        // Taken here whatever the outcome, so that the box around the edit does not take it again.
        if (typedInto(ui->cbboxExt)) {
            cbboxExtKeyPress();
            return true;
        }
        if (typedInto(ui->cbboxOldFolder)) {
            cbboxOldFolderKeyPress();
            return true;
        }
        if (typedInto(ui->cbboxNewFolder)) {
            cbboxNewFolderKeyPress();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace zenkaru
