#include "ui/TfrmMain.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QFont>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include "engine/AddInputHistory.h"
#include "engine/ColumnSort.h"
#include "engine/DatePattern.h"
#include "engine/FolderHistory.h"
#include "engine/FormRules.h"
#include "engine/NameMessages.h"
#include "engine/NewNameBuilder.h"
#include "engine/TimeStampRules.h"
#include "platform/Clock.h"
#include "platform/FileAttributes.h"
#include "platform/FolderListing.h"
#include "run/ErrorReason.h"
#include "run/RunHistory.h"
#include "run/RunJournal.h"
#include "run/RunMessages.h"
#include "run/Undo.h"
#include "storage/ExtraSettingsFile.h"
#include "storage/FormatFile.h"
#include "storage/HistoryFile.h"
#include "storage/OptionFile.h"
#include "storage/WindowFile.h"
#include "ui/CommandIcons.h"
#include "ui/FileEntryModel.h"
#include "ui/ListView.h"
#include "ui/LogModel.h"
#include "ui/NewNameModel.h"
#include "ui/RadioGroup.h"
#include "ui/TfrmLog.h"
#include "ui/UiText.h"
#include "ui/UnitHead.h"
#include "ui/UpDown.h"
#include "ui/UserDialogs.h"
#include "ui_TfrmMain.h"

namespace zenkaru {
namespace {

constexpr int kMinimumWidth = kDefaultWindowWidth;
constexpr int kNewListMaximumAtMinimum = 200;
constexpr int kProgressInterval = 30; // ms between repaints of the progress bar during a run

std::vector<std::string> comboItems(const QComboBox* box)
{
    std::vector<std::string> items;
    items.reserve(static_cast<std::size_t>(box->count()));
    for (int i = 0; i < box->count(); ++i) {
        items.push_back(toStdString(box->itemText(i)));
    }
    return items;
}

// Replaces a box's items and text without letting the item changes reach its text's handlers:
// only a text that ends up different counts as a change, and the caller runs its rule then.
void setComboItems(QComboBox* box, const std::vector<std::string>& items, const QString& text)
{
    const QSignalBlocker blocker(box);
    box->clear();
    QStringList list;
    list.reserve(static_cast<qsizetype>(items.size()));
    for (const std::string& item : items) {
        list.append(toQString(item));
    }
    box->addItems(list);
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

int numberOf(const QLineEdit* edit)
{
    return edit->text().toInt();
}

QString number(int value)
{
    return QString::number(value);
}

bool isEnterKey(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

// Swallows the user's input while a run works on its thread: the window keeps painting but takes
// no command, as the run's outcome must be the one its inputs gave when it started.
class InputBlocker final : public QObject
{
public:
    explicit InputBlocker(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    ~InputBlocker() override { qApp->removeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(InputBlocker)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (isUserInput(event->type())) {
            return true;
        }
        if (event->type() == QEvent::Close && watched == m_window) {
            event->ignore();
            return true;
        }
        return false;
    }

private:
    QWidget* m_window;
};

} // namespace

class TfrmMain::RebuildHold
{
public:
    explicit RebuildHold(TfrmMain& window) : m_window(window) { ++m_window.m_rebuildHolds; }
    ~RebuildHold()
    {
        if (--m_window.m_rebuildHolds == 0 && m_window.m_rebuildPending) {
            m_window.m_rebuildPending = false;
            m_window.MakeNewNameList();
        }
    }
    RebuildHold(const RebuildHold&) = delete;
    RebuildHold& operator=(const RebuildHold&) = delete;

private:
    TfrmMain& m_window;
};

TfrmMain::TfrmMain(UnitHead& head, UserDialogs& dialogs, AppLocations locations, QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TfrmMain>()), m_head(head), m_dialogs(dialogs),
      m_locations(std::move(locations)), m_oldRows(new FileEntryModel(QStringLiteral("変換元リスト"), this)),
      m_objRows(new FileEntryModel(QStringLiteral("変換対象リスト"), this)), m_newRows(new NewNameModel(this)),
      m_pMenu1(new QMenu(this)), m_pMenu2(new QMenu(this))
{
    ui->setupUi(this);
    FormCreate();
}

TfrmMain::~TfrmMain()
{
    // The base class hides the controls as it goes, and they may still signal (a list's scroll
    // range): nothing may reach this window's handlers by then.
    for (QObject* child : findChildren<QObject*>()) {
        QObject::disconnect(child, nullptr, this, nullptr);
    }
}

void TfrmMain::FormCreate()
{
    setMinimumWidth(kMinimumWidth);

    // The folder boxes stand after their buttons on the tool bars.
    for (auto [bar, button] :
         {std::pair{ui->tbarMenu4, ui->OpenOldFolder}, std::pair{ui->tbarMenu5, ui->OpenNewFolder}}) {
        bar->removeAction(button);
        bar->insertAction(bar->actions().value(0), button);
    }
    for (QComboBox* box : findChildren<QComboBox*>()) {
        box->setCompleter(nullptr);
    }
    for (QComboBox* box : {ui->cbboxOldFolder, ui->cbboxNewFolder, ui->cbboxExt}) {
        box->setAttribute(Qt::WA_InputMethodEnabled, false);
        box->lineEdit()->setAttribute(Qt::WA_InputMethodEnabled, false);
    }
    ui->cbboxOldFolder->setMinimumWidth(330);
    ui->cbboxNewFolder->setMinimumWidth(330);
    ui->PageControl1->setCurrentIndex(0);

    setUpLists();
    setUpSpinButtons();
    connectActions();
    connectControls();

    // The status bar: two counts, the progress bar over the third panel, and the rows in conflict.
    const int widths[] = {150, 150, 340, 110};
    const QString texts[] = {QStringLiteral("オブジェクト数"), QStringLiteral("選択数"), QString(), QString()};
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QLabel(texts[i], ui->statBar);
        panel->setObjectName(QStringLiteral("statPanel%1").arg(i));
        panel->setFixedWidth(widths[i]);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        ui->statBar->addWidget(panel);
        m_statusPanels.push_back(panel);
    }
    m_pbarProgress = new QProgressBar(m_statusPanels[2]);
    m_pbarProgress->setObjectName(QStringLiteral("pbarProgress"));
    m_pbarProgress->setAccessibleName(QStringLiteral("進行状況"));
    m_pbarProgress->setMinimum(0);
    m_pbarProgress->setValue(0);
    m_pbarProgress->setTextVisible(false);
    m_pbarProgress->setGeometry(2, 2, widths[2] - 2, m_statusPanels[2]->sizeHint().height() - 2);
    m_statusPanels[2]->setMinimumHeight(m_pbarProgress->height() + 4);
    m_statusPanels[3]->setToolTip(
        QStringLiteral("変換後の名前が重複しているか、既に存在するか、ファイル名として使えない行の数"));

    // The pattern's error stands in the strip under the replacement boxes, a little smaller than
    // the controls' text so that it fits.
    QPalette warning = ui->lblPatternError->palette();
    warning.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x00));
    ui->lblPatternError->setPalette(warning);
    QFont small = ui->lblPatternError->font();
    if (small.pointSizeF() > 0) {
        small.setPointSizeF(small.pointSizeF() * 0.9);
    } else {
        small.setPixelSize(std::max(1, small.pixelSize() * 9 / 10));
    }
    ui->lblPatternError->setFont(small);
    ui->statBar->setSizeGripEnabled(true);

    // Folders dropped from a file manager anywhere on the window.
    setAcceptDrops(true);
    for (QWidget* child : findChildren<QWidget*>()) {
        const bool takesText = qobject_cast<QLineEdit*>(child) != nullptr;
        if ((takesText || child->acceptDrops()) && child != ui->lstvObj->viewport() && child != ui->lstvObj) {
            child->installEventFilter(this);
        }
    }

    nameControlsForScreenReaders();
}

void TfrmMain::setUpLists()
{
    ui->lstvOld->setModel(m_oldRows);
    ui->lstvObj->setModel(m_objRows);
    ui->lstvNew->setModel(m_newRows);
    ui->lstvObj->setRowDragging(true);
    ui->lstvNew->setSelectionMode(QAbstractItemView::ExtendedSelection);

    const int fileWidths[] = {170, 65, 65, 130, 130};
    for (int c = 0; c < 5; ++c) {
        ui->lstvOld->header()->resizeSection(c, fileWidths[c]);
        ui->lstvObj->header()->resizeSection(c, fileWidths[c]);
    }
    // The target list carries size and kind for the run without showing them.
    ui->lstvObj->setColumnHidden(1, true);
    ui->lstvObj->setColumnHidden(2, true);
    const int newWidths[] = {170, 130, 130};
    for (int c = 0; c < 3; ++c) {
        ui->lstvNew->header()->resizeSection(c, newWidths[c]);
    }
    ui->lstvNew->header()->setSectionsClickable(false);

    ui->Splitter1->setSizes({300, 464});
    ui->Splitter2->setSizes({264, 200});
    ui->Splitter1->setStretchFactor(0, 0);
    ui->Splitter1->setStretchFactor(1, 1);
    ui->Splitter2->setStretchFactor(0, 1);
    ui->Splitter2->setStretchFactor(1, 0);

    connect(ui->lstvOld->header(), &QHeaderView::sectionClicked, this, &TfrmMain::lstvOldColumnClick);
    connect(ui->lstvObj->header(), &QHeaderView::sectionClicked, this, &TfrmMain::lstvObjColumnClick);
    connect(ui->lstvOld, &QWidget::customContextMenuRequested, this, &TfrmMain::lstvOldContextPopup);
    connect(ui->lstvObj, &QWidget::customContextMenuRequested, this, &TfrmMain::lstvObjContextPopup);
    connect(ui->lstvOld, &QAbstractItemView::doubleClicked, this, &TfrmMain::lstvOldDblClick);
    connect(ui->lstvObj, &ListView::rowDragStarted, this, &TfrmMain::lstvObjStartDrag);
    connect(ui->lstvObj, &ListView::rowDropped, this, &TfrmMain::lstvObjDragDrop);
    connect(ui->lstvObj->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { alignTopRow(*ui->lstvObj, *ui->lstvNew); });
    connect(ui->lstvNew->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { alignTopRow(*ui->lstvNew, *ui->lstvObj); });
    connect(ui->lstvNew->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { alignTopRow(*ui->lstvObj, *ui->lstvNew); });
}

void TfrmMain::setUpSpinButtons()
{
    struct Spin
    {
        UpDown* updown;
        QLineEdit* edit;
        int minimum;
        int maximum;
    };
    const Spin spins[] = {
        {ui->updownSNo, ui->editSNo, 0, kMaxStartNumber},
        {ui->updownKeta, ui->editKeta, 1, 6},
        {ui->updownCup, ui->editCup, 1, 100},
        {ui->updownSubSNo, ui->editSubSNo, 0, kMaxStartNumber},
        {ui->updownSubKeta, ui->editSubKeta, 1, 6},
        {ui->updownSubNum, ui->editSubNum, 1, 100},
        {ui->updownCYear, ui->editCYear, 2000, 3000},
        {ui->updownCMonth, ui->editCMonth, 1, 12},
        {ui->updownCDay, ui->editCDay, 1, 31},
        {ui->updownCHour, ui->editCHour, 0, 23},
        {ui->updownCMin, ui->editCMin, 0, 59},
        {ui->updownCSec, ui->editCSec, 0, 59},
        {ui->updownUyear, ui->editUYear, 2000, 3000},
        {ui->updownUMonth, ui->editUMonth, 1, 12},
        {ui->updownUDay, ui->editUDay, 1, 31},
        {ui->updownUHour, ui->editUHour, 0, 23},
        {ui->updownUMin, ui->editUMin, 0, 59},
        {ui->updownUSec, ui->editUSec, 0, 59},
    };
    for (const Spin& spin : spins) {
        spin.updown->setBuddy(spin.edit);
        spin.updown->setRange(spin.minimum, spin.maximum);
    }
    // The typed start numbers take digits only, also when pasted.
    for (QLineEdit* edit : {ui->editSNo, ui->editSubSNo}) {
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
        edit->installEventFilter(this);
    }
}

void TfrmMain::connectActions()
{
    const std::pair<QAction*, void (TfrmMain::*)()> handlers[] = {
        {ui->OpenOldFolder, &TfrmMain::OpenOldFolderExecute},
        {ui->OpenNewFolder, &TfrmMain::OpenNewFolderExecute},
        {ui->EndProgram, &TfrmMain::EndProgramExecute},
        {ui->FileCopy, &TfrmMain::FileCopyExecute},
        {ui->FileMove, &TfrmMain::FileMoveExecute},
        {ui->FileDelete, &TfrmMain::FileDeleteExecute},
        {ui->FileRename, &TfrmMain::FileRenameExecute},
        {ui->FileExec, &TfrmMain::FileExecExecute},
        {ui->AddList, &TfrmMain::AddListExecute},
        {ui->AddListAll, &TfrmMain::AddListAllExecute},
        {ui->DelList, &TfrmMain::DelListExecute},
        {ui->DelListAll, &TfrmMain::DelListAllExecute},
        {ui->MoveTop, &TfrmMain::MoveTopExecute},
        {ui->MoveUp, &TfrmMain::MoveUpExecute},
        {ui->MoveInsert, &TfrmMain::MoveInsertExecute},
        {ui->MoveDown, &TfrmMain::MoveDownExecute},
        {ui->MoveBottom, &TfrmMain::MoveBottomExecute},
        {ui->Rename, &TfrmMain::RenameExecute},
        {ui->UndoRename, &TfrmMain::UndoRenameExecute},
        {ui->Option, &TfrmMain::OptionExecute},
        {ui->InitData, &TfrmMain::InitDataExecute},
        {ui->DataLoad, &TfrmMain::DataLoadExecute},
        {ui->DataSaveAs, &TfrmMain::DataSaveAsExecute},
        {ui->DataSave, &TfrmMain::DataSaveExecute},
        {ui->InsUsrFmt, &TfrmMain::InsUsrFmtExecute},
        {ui->InsDate, &TfrmMain::InsDateExecute},
        {ui->InsTime, &TfrmMain::InsTimeExecute},
        {ui->InsDateTime, &TfrmMain::InsDateTimeExecute},
        {ui->Help, &TfrmMain::HelpExecute},
        {ui->Keyword, &TfrmMain::KeywordExecute},
        {ui->Version, &TfrmMain::VersionExecute},
    };
    for (const auto& [action, handler] : handlers) {
        action->setIcon(CommandIcon(action->property("imageIndex").toInt()));
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    }

    // Menu items that show a command under a caption of their own.
    for (QAction* item : findChildren<QAction*>()) {
        const QString targetName = item->property("target").toString();
        if (targetName.isEmpty()) {
            continue;
        }
        auto* target = findChild<QAction*>(targetName);
        if (target == nullptr) {
            continue;
        }
        item->setIcon(target->icon());
        item->setToolTip(target->toolTip());
        item->setStatusTip(target->statusTip());
        item->setEnabled(target->isEnabled());
        connect(item, &QAction::triggered, target, &QAction::trigger);
        if (item->objectName().startsWith(QLatin1Char('m'))) {
            connect(target, &QAction::changed, item, [item, target] { item->setEnabled(target->isEnabled()); });
        }
    }
    ui->mKeyword->setToolTip(QStringLiteral("ヘルプインデックスの表示"));
    ui->mKeyword->setStatusTip(QStringLiteral("ヘルプインデックスの表示"));
    for (QMenu* menu : ui->mMenu->findChildren<QMenu*>()) {
        menu->setToolTipsVisible(true);
    }

    m_pMenu1->setObjectName(QStringLiteral("pMenu1"));
    m_pMenu1->addActions({ui->pAdd, ui->pAddAll});
    m_pMenu1->addSeparator();
    m_pMenu1->addActions({ui->pDel, ui->pDelAll});
    m_pMenu1->addSeparator();
    m_pMenu1->addActions({ui->pCopy, ui->pMove, ui->pDelete, ui->pRename});
    m_pMenu1->addSeparator();
    m_pMenu1->addAction(ui->pExec);

    m_pMenu2->setObjectName(QStringLiteral("PMenu2"));
    m_pMenu2->addAction(ui->InsUsrFmt);
    m_pMenu2->addSeparator()->setObjectName(QStringLiteral("p2N1"));
    m_pMenu2->addActions({ui->InsDate, ui->InsTime, ui->InsDateTime});

    // Tool buttons named after the commands they carry.
    const std::pair<QAction*, const char*> toolButtons[] = {
        {ui->FileCopy, "tbtnCopy"},
        {ui->FileMove, "tbtnMove"},
        {ui->FileDelete, "tbtnDelete"},
        {ui->FileRename, "tbtnRename"},
        {ui->Option, "tbtnOption"},
        {ui->InitData, "tbtnInitData"},
        {ui->DataLoad, "tbtnDataLoad"},
        {ui->DataSaveAs, "tbtnDataSaveAs"},
        {ui->DataSave, "tbtnDataSave"},
        {ui->UndoRename, "tbtnRefresh"},
        {ui->Rename, "tbtnExec"},
        {ui->Help, "tbtnHelp"},
        {ui->Version, "tbtnVersion"},
        {ui->EndProgram, "tbtnExit"},
        {ui->OpenOldFolder, "tbtnOpenOldFolder"},
        {ui->OpenNewFolder, "tbtnOpenNewFolder"},
    };
    for (QToolBar* bar : {ui->tbarMenu1, ui->tbarMenu2, ui->tbarMenu3, ui->tbarMenu4, ui->tbarMenu5}) {
        for (const auto& [action, name] : toolButtons) {
            if (QWidget* button = bar->widgetForAction(action)) {
                button->setObjectName(QLatin1String(name));
            }
        }
    }

    // The flat buttons beside the target list.
    const std::pair<QToolButton*, QAction*> flatButtons[] = {
        {ui->spbtnAddObj, ui->AddList},       {ui->spbtnDelObj, ui->DelList},    {ui->spbtnAddObjAll, ui->AddListAll},
        {ui->spbtnDelObjAll, ui->DelListAll}, {ui->spbtnMoveTop, ui->MoveTop},   {ui->spbtnMoveUp, ui->MoveUp},
        {ui->spbtnInsert, ui->MoveInsert},    {ui->spbtnMoveDown, ui->MoveDown}, {ui->spbtnMoveBottom, ui->MoveBottom},
    };
    for (const auto& [button, action] : flatButtons) {
        button->setDefaultAction(action);
        button->setAccessibleName(action->toolTip());
    }
}

void TfrmMain::connectControls()
{
    connect(ui->rdgpMode, &RadioGroup::itemClicked, this, &TfrmMain::rdgpModeClick);
    for (QComboBox* box :
         {ui->cbboxFName, ui->cbboxBName, ui->cbboxNewExt, ui->cbboxOldStr, ui->cbboxNewStr, ui->cbboxSubMark}) {
        connect(box, &QComboBox::editTextChanged, this, &TfrmMain::MakeNewNameList);
    }
    connect(ui->editSNo, &QLineEdit::textChanged, this, &TfrmMain::editSNoChange);
    connect(ui->editSubSNo, &QLineEdit::textChanged, this, &TfrmMain::editSubSNoChange);
    for (QLineEdit* edit : {ui->editKeta, ui->editCup, ui->editSubKeta, ui->editSubNum}) {
        connect(edit, &QLineEdit::textChanged, this, &TfrmMain::MakeNewNameList);
    }
    connect(ui->ckboxSubNo, &QCheckBox::toggled, this, &TfrmMain::ckboxSubNoClick);
    connect(ui->ckboxRegex, &QCheckBox::toggled, this, &TfrmMain::ckboxRegexClick);
    // What the new names may collide with depends on the destination and on the operation.
    connect(ui->cbboxNewFolder, &QComboBox::editTextChanged, this, &TfrmMain::checkConflicts);
    connect(ui->ckboxDelete, &QCheckBox::toggled, this, &TfrmMain::checkConflicts);
    for (RadioGroup* group : {ui->rdgpOldName, ui->rdgpABCRenban, ui->rdgpABCEdaban, ui->rdgpName, ui->rdgpExt}) {
        connect(group, &RadioGroup::itemClicked, this, &TfrmMain::MakeNewNameList);
    }

    connect(ui->ckboxCTime, &QCheckBox::toggled, this, &TfrmMain::ckboxCTimeClick);
    connect(ui->ckboxCNowTime, &QCheckBox::toggled, this, &TfrmMain::ckboxCNowTimeClick);
    connect(ui->ckboxCZero, &QCheckBox::toggled, this, &TfrmMain::ckboxCZeroClick);
    connect(ui->ckboxUTime, &QCheckBox::toggled, this, &TfrmMain::ckboxUTimeClick);
    connect(ui->ckboxUNowTime, &QCheckBox::toggled, this, &TfrmMain::ckboxUNowTimeClick);
    connect(ui->ckboxUZero, &QCheckBox::toggled, this, &TfrmMain::ckboxUZeroClick);
    connect(ui->btnTime, &QPushButton::clicked, this, &TfrmMain::btnTimeClick);

    connect(ui->ckboxDspFld, &QCheckBox::toggled, this, &TfrmMain::ckboxDspFldClick);
    connect(ui->cbboxExt, &QComboBox::activated, this, &TfrmMain::cbboxExtSelect);
    connect(ui->btnExt, &QPushButton::clicked, this, &TfrmMain::btnExtClick);
    connect(ui->cbboxOldFolder, &QComboBox::activated, this, &TfrmMain::cbboxOldFolderSelect);
    connect(ui->cbboxNewFolder, &QComboBox::activated, this, &TfrmMain::cbboxNewFolderSelect);
    for (QComboBox* box : {ui->cbboxExt, ui->cbboxOldFolder, ui->cbboxNewFolder}) {
        box->lineEdit()->installEventFilter(this);
    }

    const std::pair<QComboBox*, int> insertionTargets[] = {
        {ui->cbboxFName, 0}, {ui->cbboxBName, 1}, {ui->cbboxOldStr, 2}, {ui->cbboxNewStr, 3}};
    for (const auto& [box, target] : insertionTargets) {
        box->lineEdit()->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(
            box->lineEdit(), &QWidget::customContextMenuRequested, this,
            [this, box = box, target = target](const QPoint& position) { cbboxContextPopup(target, box, position); });
    }
}

void TfrmMain::nameControlsForScreenReaders()
{
    // A label's text names the control it stands beside.
    for (QLabel* label : findChildren<QLabel*>()) {
        QWidget* buddy = label->buddy();
        if (buddy != nullptr && buddy->accessibleName().isEmpty()) {
            buddy->setAccessibleName(label->text().remove(QLatin1Char('&')));
        }
    }
    ui->cbboxOldFolder->setAccessibleName(QStringLiteral("変換元フォルダ"));
    ui->cbboxNewFolder->setAccessibleName(QStringLiteral("変換先フォルダ"));
    ui->lstvOld->setAccessibleName(QStringLiteral("変換元リスト"));
    ui->lstvObj->setAccessibleName(QStringLiteral("変換対象リスト"));
    ui->lstvNew->setAccessibleName(QStringLiteral("変換後リスト"));

    // The date and time fields stand in a row under one label each for the date and the time.
    const QString parts[] = {QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("日"),
                             QStringLiteral("時"), QStringLiteral("分"), QStringLiteral("秒")};
    const QLineEdit* const creation[] = {ui->editCYear, ui->editCMonth, ui->editCDay,
                                         ui->editCHour, ui->editCMin,   ui->editCSec};
    const QLineEdit* const modification[] = {ui->editUYear, ui->editUMonth, ui->editUDay,
                                             ui->editUHour, ui->editUMin,   ui->editUSec};
    for (int i = 0; i < 6; ++i) {
        const_cast<QLineEdit*>(creation[i])->setAccessibleName(ui->ckboxCTime->text() + QLatin1Char(' ') + parts[i]);
        const_cast<QLineEdit*>(modification[i])
            ->setAccessibleName(ui->ckboxUTime->text() + QLatin1Char(' ') + parts[i]);
    }
    for (UpDown* updown : findChildren<UpDown*>()) {
        if (updown->buddy() != nullptr) {
            updown->setFieldName(updown->buddy()->accessibleName());
        }
    }
    // The edit inside an editable combo box is what a screen reader lands on.
    for (QComboBox* box : findChildren<QComboBox*>()) {
        if (box->lineEdit() != nullptr && box->lineEdit()->accessibleName().isEmpty()) {
            box->lineEdit()->setAccessibleName(box->accessibleName());
        }
    }
    // The buttons a bar shows when it is too narrow for all its items.
    for (QToolBar* bar : findChildren<QToolBar*>()) {
        if (auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
            more->setAccessibleName(QStringLiteral("その他のボタン"));
        }
    }
    if (auto* more = ui->mMenu->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"))) {
        more->setAccessibleName(QStringLiteral("その他のメニュー"));
    }
}

// ----- Start-up and shutdown -----

void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmMain::FormShow()
{
    AppPaths& paths = m_head.paths;
    paths.ProgramFolder = toStdString(m_locations.programFolder);
    const std::string documents = toStdString(m_locations.documentsFolder);
    paths.HelpFilePath = paths.ProgramFolder + "Zenkaru.chm";
    paths.WindowFilePath = paths.ProgramFolder + "Zenkaru.dat";
    paths.OptionFilePath = paths.ProgramFolder + "Zenkaru.opt";
    paths.HistoryFilePath = paths.ProgramFolder + "Zenkaru.his";
    paths.FormatFilePath = paths.ProgramFolder + "Zenkaru.fmt";

    const QString missing = QStringLiteral(" がありません。\r\n");
    const QString initial = QStringLiteral("初期値で設定します。");

    if (!zenkaru::ReadWriteOptionFile(paths.OptionFilePath, 0, m_head.options)) {
        m_dialogs.message(this, QStringLiteral("オプション設定ファイル\r\n") + toQString(paths.OptionFilePath) +
                                    missing + initial);
    }
    m_head.UserDateFormat = BuildUserDateFormat(m_head.options.dateFormat);
    m_head.userYearFormat = m_head.options.dateFormat.rdgpYearFmt;
    // The options dialog shows the program's own options beside the stored ones.
    loadExtraSettings();
    emit optionSettingsLoaded();

    WindowLayout layout;
    const QSize screen = QGuiApplication::primaryScreen() != nullptr ? QGuiApplication::primaryScreen()->size()
                                                                     : QSize(kDefaultWindowWidth, kDefaultWindowHeight);
    const bool layoutRead = zenkaru::ReadWriteWindowFile(paths.WindowFilePath, 0, layout, m_head.options.ckboxSetWindow,
                                                         screen.width(), screen.height());
    applyWindowLayout(layout);
    if (!layoutRead) {
        m_dialogs.message(this, QStringLiteral("システム設定ファイル\r\n") + toQString(paths.WindowFilePath) + missing +
                                    initial);
    }

    bool formatLoaded = false;
    if (m_head.options.ckboxSetFmtFile) {
        const std::string startFile = m_head.options.editSetFmtFile;
        if (ReadWriteFormatFile(startFile, 0)) {
            paths.FormatFilePath = startFile;
            setCaption();
            formatLoaded = true;
        } else {
            m_dialogs.message(this, QStringLiteral("ユーザ変換設定ファイル\r\n") + toQString(startFile) + missing +
                                        toQString(paths.FormatFilePath) + QStringLiteral("で設定します。"));
        }
    }
    if (!formatLoaded) {
        if (ReadWriteFormatFile(paths.FormatFilePath, 0)) {
            setCaption();
        } else {
            m_dialogs.message(this, QStringLiteral("デフォルト変換設定ファイル \r\n") +
                                        toQString(paths.FormatFilePath) + missing + initial);
            paths.FormatFilePath = kInitialValues;
            setCaption();
        }
    }

    if (m_head.options.ckboxHistory) {
        loadInputHistory();
    }

    const std::string startSource = m_head.options.ckboxSetOldFolder ? m_head.options.editSetOldFolder : documents;
    ui->cbboxOldFolder->setEditText(toQString(startSource));
    const std::error_code listing = ListOldFolder(startSource);
    ui->cbboxNewFolder->setEditText(
        toQString(m_head.options.ckboxSetNewFolder ? m_head.options.editSetNewFolder : startSource));
    AddOldFolderHistory(ui->cbboxOldFolder->currentText());
    AddNewFolderHistory(ui->cbboxNewFolder->currentText());

    m_objRows->clear();
    m_newRows->clear();
    ShowListCounts();
    m_oldDescendingNext = true;
    m_objDescendingNext = true;
    m_newTag = false;
    rdgpModeClick();
    ShowListCounts();
    if (listing && !startSource.empty()) {
        m_dialogs.message(this, QStringLiteral("変換元フォルダを読み込めません。\r\n") + toQString(startSource) +
                                    QStringLiteral("\r\n") + toQString(ErrorReasonText(listing)));
    }
}

void TfrmMain::applyWindowLayout(const WindowLayout& layout)
{
    setWindowState(Qt::WindowNoState);
    move(layout.Left, layout.Top);
    resize(layout.Width, layout.Height);
    const int oldWidth = std::max(layout.lstvOldWidth, 1);
    const int newWidth = std::max(layout.lstvNewWidth, 1);
    const int rest = std::max(width() - oldWidth, 1);
    ui->Splitter1->setSizes({oldWidth, rest});
    ui->Splitter2->setSizes({std::max(rest - newWidth, 1), newWidth});
    FormResize();
    if (layout.WindowState == 1) {
        setWindowState(Qt::WindowMinimized);
    } else if (layout.WindowState == 2) {
        setWindowState(Qt::WindowMaximized);
    }
}

WindowLayout TfrmMain::currentWindowLayout() const
{
    WindowLayout layout;
    layout.WindowState = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    // A maximised or minimised window keeps the bounds it returns to.
    const QRect bounds = layout.WindowState == 0 ? geometry() : normalGeometry();
    const QPoint origin = layout.WindowState == 0 ? pos() : bounds.topLeft();
    layout.Top = origin.y();
    layout.Left = origin.x();
    layout.Height = bounds.height();
    layout.Width = bounds.width();
    layout.lstvOldWidth = ui->lstvOld->width();
    layout.lstvNewWidth = ui->lstvNew->width();
    return layout;
}

void TfrmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TfrmMain::FormResize()
{
    if (m_resizing || width() > kMinimumWidth) {
        return;
    }
    m_resizing = true;
    if (width() < kMinimumWidth) {
        resize(kMinimumWidth, height());
    }
    if (ui->lstvNew->width() > kNewListMaximumAtMinimum) {
        QList<int> sizes = ui->Splitter2->sizes();
        const int spare = sizes[1] - kNewListMaximumAtMinimum;
        sizes[1] = kNewListMaximumAtMinimum;
        sizes[0] += spare;
        ui->Splitter2->setSizes(sizes);
    }
    m_resizing = false;
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    if (m_running) {
        event->ignore();
        return;
    }
    FormCloseQuery();
    event->accept();
}

void TfrmMain::FormCloseQuery()
{
    if (m_head.options.ckboxSetWindow) {
        ensureProgramFolder();
        WindowLayout layout = currentWindowLayout();
        const QSize screen = QGuiApplication::primaryScreen() != nullptr
                                 ? QGuiApplication::primaryScreen()->size()
                                 : QSize(kDefaultWindowWidth, kDefaultWindowHeight);
        if (!zenkaru::ReadWriteWindowFile(m_head.paths.WindowFilePath, 1, layout, true, screen.width(),
                                          screen.height())) {
            m_dialogs.message(this, QStringLiteral("エラーが発生しました。\r\nシステム設定ファイルを保存できません。"));
        }
    }
    if (m_head.options.ckboxHistory) {
        saveInputHistory();
    }
}

void TfrmMain::EndProgramExecute()
{
    close();
}

void TfrmMain::setCaption()
{
    setWindowTitle(kApplicationTitle + QStringLiteral(" - ") + toQString(m_head.paths.FormatFilePath));
}

bool TfrmMain::ensureProgramFolder()
{
    return QDir().mkpath(toQString(m_head.paths.ProgramFolder));
}

// ----- Input history file -----

namespace {

struct HistoryBox
{
    HistoryList InputHistory::*list;
    QComboBox* Ui::TfrmMain::*box;
};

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
    for (const HistoryBox& entry : kHistoryBoxes) {
        const QComboBox* box = ui.get()->*entry.box;
        history.*entry.list = HistoryList{comboItems(box), toStdString(box->currentText())};
    }
    if (!zenkaru::ReadWriteHistoryFile(m_head.paths.HistoryFilePath, 0, history)) {
        m_dialogs.message(this, QStringLiteral("設定履歴ファイル\r\n") + toQString(m_head.paths.HistoryFilePath) +
                                    QStringLiteral(" がありません。\r\n初期値で設定します。"));
        return;
    }
    for (const HistoryBox& entry : kHistoryBoxes) {
        QComboBox* box = ui.get()->*entry.box;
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
    ensureProgramFolder();
    if (!zenkaru::ReadWriteHistoryFile(m_head.paths.HistoryFilePath, 1, history)) {
        m_dialogs.message(this, QStringLiteral("エラーが発生しました。\r\n設定履歴ファイルを保存できません。"));
    }
}

// ----- The conversion controls -----

ConversionSettings TfrmMain::settingsFromControls() const
{
    ConversionSettings s;
    s.rdgpMode = ui->rdgpMode->itemIndex();
    s.ckboxDelete = ui->ckboxDelete->isChecked();
    s.ckboxFolder = ui->ckboxFolder->isChecked();
    s.ckboxDspFld = ui->ckboxDspFld->isChecked();
    s.cbboxExt = toStdString(ui->cbboxExt->currentText());
    s.cbboxFName = toStdString(ui->cbboxFName->currentText());
    s.editSNo = toStdString(ui->editSNo->text());
    s.editKeta = toStdString(ui->editKeta->text());
    s.editCup = toStdString(ui->editCup->text());
    s.cbboxBName = toStdString(ui->cbboxBName->currentText());
    s.cbboxNewExt = toStdString(ui->cbboxNewExt->currentText());
    s.cbboxOldStr = toStdString(ui->cbboxOldStr->currentText());
    s.cbboxNewStr = toStdString(ui->cbboxNewStr->currentText());
    s.ckboxSubNo = ui->ckboxSubNo->isChecked();
    s.cbboxSubMark = toStdString(ui->cbboxSubMark->currentText());
    s.editSubSNo = toStdString(ui->editSubSNo->text());
    s.editSubKeta = toStdString(ui->editSubKeta->text());
    s.editSubNum = toStdString(ui->editSubNum->text());
    s.rdgpOldName = ui->rdgpOldName->itemIndex();
    s.rdgpABCRenban = ui->rdgpABCRenban->itemIndex();
    s.rdgpABCEdaban = ui->rdgpABCEdaban->itemIndex();
    s.rdgpName = ui->rdgpName->itemIndex();
    s.rdgpExt = ui->rdgpExt->itemIndex();
    s.ckboxCTime = ui->ckboxCTime->isChecked();
    s.editCYear = numberOf(ui->editCYear);
    s.editCMonth = numberOf(ui->editCMonth);
    s.editCDay = numberOf(ui->editCDay);
    s.editCHour = numberOf(ui->editCHour);
    s.editCMin = numberOf(ui->editCMin);
    s.editCSec = numberOf(ui->editCSec);
    s.ckboxCNowTime = ui->ckboxCNowTime->isChecked();
    s.ckboxCZero = ui->ckboxCZero->isChecked();
    s.ckboxUTime = ui->ckboxUTime->isChecked();
    s.editUYear = numberOf(ui->editUYear);
    s.editUMonth = numberOf(ui->editUMonth);
    s.editUDay = numberOf(ui->editUDay);
    s.editUHour = numberOf(ui->editUHour);
    s.editUMin = numberOf(ui->editUMin);
    s.editUSec = numberOf(ui->editUSec);
    s.ckboxUNowTime = ui->ckboxUNowTime->isChecked();
    s.ckboxUZero = ui->ckboxUZero->isChecked();
    return s;
}

void TfrmMain::placeSettings(const ConversionSettings& s)
{
    // Each control is set in the record's order; a value that changes runs that control's rule,
    // as the user's change would. The new names are made once, at the end.
    const RebuildHold hold(*this);
    const auto setRadio = [this](RadioGroup* group, int index, void (TfrmMain::*rule)()) {
        if (group->itemIndex() != index) {
            group->setItemIndex(index);
            (this->*rule)();
        }
    };
    setRadio(ui->rdgpMode, s.rdgpMode, &TfrmMain::rdgpModeClick);
    ui->ckboxDelete->setChecked(s.ckboxDelete);
    ui->ckboxFolder->setChecked(s.ckboxFolder);
    ui->ckboxDspFld->setChecked(s.ckboxDspFld);
    ui->cbboxExt->setEditText(toQString(s.cbboxExt));
    ui->cbboxFName->setEditText(toQString(s.cbboxFName));
    ui->editSNo->setText(toQString(s.editSNo));
    ui->editKeta->setText(toQString(s.editKeta));
    ui->editCup->setText(toQString(s.editCup));
    ui->cbboxBName->setEditText(toQString(s.cbboxBName));
    ui->cbboxNewExt->setEditText(toQString(s.cbboxNewExt));
    ui->cbboxOldStr->setEditText(toQString(s.cbboxOldStr));
    ui->cbboxNewStr->setEditText(toQString(s.cbboxNewStr));
    ui->ckboxSubNo->setChecked(s.ckboxSubNo);
    ui->cbboxSubMark->setEditText(toQString(s.cbboxSubMark));
    ui->editSubSNo->setText(toQString(s.editSubSNo));
    ui->editSubKeta->setText(toQString(s.editSubKeta));
    ui->editSubNum->setText(toQString(s.editSubNum));
    setRadio(ui->rdgpOldName, s.rdgpOldName, &TfrmMain::MakeNewNameList);
    setRadio(ui->rdgpABCRenban, s.rdgpABCRenban, &TfrmMain::MakeNewNameList);
    setRadio(ui->rdgpABCEdaban, s.rdgpABCEdaban, &TfrmMain::MakeNewNameList);
    setRadio(ui->rdgpName, s.rdgpName, &TfrmMain::MakeNewNameList);
    setRadio(ui->rdgpExt, s.rdgpExt, &TfrmMain::MakeNewNameList);
    ui->editCYear->setText(number(s.editCYear));
    ui->editCMonth->setText(number(s.editCMonth));
    ui->editCDay->setText(number(s.editCDay));
    ui->editCHour->setText(number(s.editCHour));
    ui->editCMin->setText(number(s.editCMin));
    ui->editCSec->setText(number(s.editCSec));
    ui->ckboxCTime->setChecked(s.ckboxCTime);
    ui->ckboxCNowTime->setChecked(s.ckboxCNowTime);
    ui->ckboxCZero->setChecked(s.ckboxCZero);
    ui->editUYear->setText(number(s.editUYear));
    ui->editUMonth->setText(number(s.editUMonth));
    ui->editUDay->setText(number(s.editUDay));
    ui->editUHour->setText(number(s.editUHour));
    ui->editUMin->setText(number(s.editUMin));
    ui->editUSec->setText(number(s.editUSec));
    ui->ckboxUTime->setChecked(s.ckboxUTime);
    ui->ckboxUNowTime->setChecked(s.ckboxUNowTime);
    ui->ckboxUZero->setChecked(s.ckboxUZero);
}

void TfrmMain::MakeNewNameList()
{
    if (m_rebuildHolds > 0) {
        m_rebuildPending = true;
        return;
    }
    const ConversionSettings settings = settingsFromControls();
    const std::vector<FileEntry>& targets = m_objRows->rows();
    std::optional<PatternError> error;
    m_newRows->update([&](std::vector<NewNameEntry>& rows) {
        error = zenkaru::MakeNewNameList(targets, settings, m_extra, m_head.NewCreationTime, m_head.NewModificationTime,
                                         rows);
    });
    m_patternError = std::move(error);
    ui->lblPatternError->setText(m_patternError ? toQString(PatternErrorText(*m_patternError)) : QString());
    ui->lblPatternError->setToolTip(ui->lblPatternError->text());
    checkConflicts();
}

void TfrmMain::checkConflicts()
{
    if (m_rebuildHolds > 0) {
        m_rebuildPending = true;
        return;
    }
    const std::string source = toStdString(ui->cbboxOldFolder->currentText());
    const std::string destination = toStdString(ui->cbboxNewFolder->currentText());
    if (!m_destinationNamesRead || destination != m_destinationNamesFolder) {
        // Once per listing or change of folder, never per keystroke. A folder that cannot be read has
        // no entries to collide with; the run tells why its rows fail.
        std::vector<std::string> names;
        ListFolderNames(destination, names);
        m_destinationNames = NameSet(std::move(names));
        m_destinationNamesFolder = destination;
        m_destinationNamesRead = true;
    }
    if (m_patternError) {
        // No names were built: the pattern's error says why, and there is nothing to check.
        m_plan = RunPlan{};
    } else {
        PlanConversion(m_objRows->rows(), m_newRows->rows(),
                       ChooseOperation(ui->ckboxDelete->isChecked(), source, destination), source == destination,
                       m_destinationNames, m_plan);
    }
    m_newRows->setStates(m_plan.states);
    m_statusPanels[3]->setText(
        m_objRows->size() == 0 || m_patternError ? QString() : QStringLiteral("競合 %1 件").arg(m_plan.conflicts));
}

void TfrmMain::ckboxRegexClick()
{
    m_extra.regex = ui->ckboxRegex->isChecked();
    saveExtraSettings();
    MakeNewNameList();
}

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
            text += QStringLiteral("%1 行目: %2 の値 \"%3\" は正しくありません (0 か 1)。\r\n")
                        .arg(bad.line)
                        .arg(toQString(bad.key), toQString(bad.value));
        }
        m_dialogs.message(this, text + QStringLiteral("初期値で設定します。"));
    }
    const QSignalBlocker blocker(ui->ckboxRegex);
    ui->ckboxRegex->setChecked(m_extra.regex);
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
        const RebuildHold hold(*this);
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
    const bool on = ui->ckboxSubNo->isEnabled() && ui->ckboxSubNo->isChecked();
    for (QWidget* control :
         std::initializer_list<QWidget*>{ui->cbboxSubMark, ui->editSubSNo, ui->editSubKeta, ui->editSubNum,
                                         ui->updownSubSNo, ui->updownSubKeta, ui->updownSubNum, ui->rdgpABCEdaban}) {
        control->setEnabled(on);
    }
    MakeNewNameList();
}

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
        const RebuildHold hold(*this);
        placeSettings(ConversionSettings{});
        ckboxCTimeClick();
        ckboxCNowTimeClick();
        ckboxCZeroClick();
        ckboxUTimeClick();
        ckboxUNowTimeClick();
        ckboxUZeroClick();
        m_head.NewCreationTime = kInitialAppliedTime;
        m_head.NewModificationTime = kInitialAppliedTime;
        // The list is made again with the switches as they now stand, whichever settings changed.
        MakeNewNameList();
    }
    if (ui->cbboxExt->currentText() != extBefore) {
        btnExtClick();
    }
}

// ----- Timestamp tab -----

void TfrmMain::ckboxCTimeClick()
{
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

void TfrmMain::placeTimeFields(const ConversionSettings& s)
{
    ui->editCYear->setText(number(s.editCYear));
    ui->editCMonth->setText(number(s.editCMonth));
    ui->editCDay->setText(number(s.editCDay));
    ui->editCHour->setText(number(s.editCHour));
    ui->editCMin->setText(number(s.editCMin));
    ui->editCSec->setText(number(s.editCSec));
    ui->editUYear->setText(number(s.editUYear));
    ui->editUMonth->setText(number(s.editUMonth));
    ui->editUDay->setText(number(s.editUDay));
    ui->editUHour->setText(number(s.editUHour));
    ui->editUMin->setText(number(s.editUMin));
    ui->editUSec->setText(number(s.editUSec));
}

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
    NewTimes times{m_head.NewCreationTime, m_head.NewModificationTime};
    const std::optional<TimeFieldsError> error = ApplyTimeFields(settingsFromControls(), times);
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
    if (errors.creation) {
        m_dialogs.message(this, invalidDateMessage(*errors.creation));
    } else if (errors.modification) {
        m_dialogs.message(this, invalidDateMessage(*errors.modification));
    }
}

// ----- Source listing -----

std::error_code TfrmMain::ListOldFolder(const std::string& folder)
{
    std::vector<FileEntry> rows;
    const std::error_code failure =
        zenkaru::ListOldFolder(folder, toStdString(ui->cbboxExt->currentText()), ui->ckboxDspFld->isChecked(), rows);
    m_oldRows->setRows(std::move(rows));
    // The folders' entries may have changed: the next check reads the destination's names again.
    m_destinationNamesRead = false;
    return failure;
}

void TfrmMain::ShowListCounts()
{
    m_statusPanels[0]->setText(QStringLiteral("オブジェクト数 ") + QString::number(m_oldRows->size()));
    m_statusPanels[1]->setText(QStringLiteral("選択数 ") + QString::number(m_objRows->size()));
    // An emptied target list has nothing in conflict; any other change is counted by its rebuild.
    if (m_objRows->size() == 0) {
        m_statusPanels[3]->clear();
    }
}

void TfrmMain::reList()
{
    const QString folder = ui->cbboxOldFolder->currentText();
    const std::error_code failure = ListOldFolder(toStdString(folder));
    m_objRows->clear();
    m_newRows->clear();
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

void TfrmMain::lstvObjDragDrop(const QPoint& position)
{
    const QModelIndex under = ui->lstvObj->indexAt(position);
    const int from = m_head.dragSourceIndex;
    if (under.isValid() && from >= 0 && from < m_objRows->size() && under.row() != from) {
        const int to = under.row();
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
    for (QAction* item : {ui->pDel, ui->pDelAll}) {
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

void TfrmMain::sortList(ListView&, FileEntryModel& rows, bool& descendingNext, int column)
{
    const bool descending = descendingNext;
    descendingNext = !descendingNext;
    rows.reorder(
        ColumnSortOrder(rows.rows(), column, descending, m_extra.naturalOrder ? TextOrder::Natural : TextOrder::Plain));
}

void TfrmMain::lstvOldColumnClick(int column)
{
    sortList(*ui->lstvOld, *m_oldRows, m_oldDescendingNext, column);
}

void TfrmMain::lstvObjColumnClick(int column)
{
    sortList(*ui->lstvObj, *m_objRows, m_objDescendingNext, column);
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
    const QString folder = m_dialogs.selectFolder(this, QStringLiteral("変換元フォルダの選択"));
    if (folder.isEmpty()) {
        return;
    }
    ui->cbboxOldFolder->setEditText(folder);
    AddOldFolderHistory(folder);
    RefreshFromOldFolder();
}

void TfrmMain::OpenNewFolderExecute()
{
    const QString folder = m_dialogs.selectFolder(this, QStringLiteral("変換先フォルダの選択"));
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

void TfrmMain::cbboxNewFolderSelect() {}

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

void TfrmMain::WMDropFiles(const QStringList& paths)
{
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
            const QString text = static_cast<QKeyEvent*>(event)->text();
            if (!text.isEmpty() && text.at(0).isPrint() && !IsStartNumberKey(text.at(0).unicode())) {
                return true;
            }
        }
        return false;
    }
    if (isEnterKey(event)) {
        if (watched == ui->cbboxExt->lineEdit()) {
            return cbboxExtKeyPress();
        }
        if (watched == ui->cbboxOldFolder->lineEdit()) {
            return cbboxOldFolderKeyPress();
        }
        if (watched == ui->cbboxNewFolder->lineEdit()) {
            return cbboxNewFolderKeyPress();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ----- The run and undo -----

void TfrmMain::RenameExecute()
{
    if (m_objRows->size() == 0) {
        m_dialogs.message(this, QStringLiteral("変換対象ファイルが選択されていません。"));
        return;
    }
    if (m_patternError) {
        m_dialogs.message(this, toQString(PatternErrorText(*m_patternError)));
        return;
    }
    // Checked once more against the destination as it is now, and asked once.
    m_destinationNamesRead = false;
    checkConflicts();
    if (m_plan.conflicts > 0 && !m_dialogs.confirm(this, toQString(ConflictQuestionText(m_plan.conflicts)))) {
        return;
    }
    for (QComboBox* box :
         {ui->cbboxFName, ui->cbboxBName, ui->cbboxNewExt, ui->cbboxOldStr, ui->cbboxNewStr, ui->cbboxSubMark}) {
        const QString text = box->currentText();
        if (text.isEmpty()) {
            continue;
        }
        std::vector<std::string> items = comboItems(box);
        AddInputHistory(items, toStdString(text));
        setComboItems(box, items, toQString(items.front()));
    }
    if (!ExecuteConversion(ChooseOperation(ui->ckboxDelete->isChecked(), toStdString(ui->cbboxOldFolder->currentText()),
                                           toStdString(ui->cbboxNewFolder->currentText())))) {
        return;
    }
    m_objRows->clear();
    m_newRows->clear();
    ListOldFolder(toStdString(ui->cbboxOldFolder->currentText()));
    ShowListCounts();
}

ConversionResult TfrmMain::runConversion(const ConversionRequest& request, RunJournal& journal)
{
    // The run works on its own thread while the window stays painted and takes no input; the
    // progress bar is brought up to date on a timer, not once per row.
    std::atomic<int> done{0};
    ConversionResult result;
    QEventLoop loop;
    QTimer progress;
    progress.setInterval(kProgressInterval);
    connect(&progress, &QTimer::timeout, this, [&] { m_pbarProgress->setValue(done.load(std::memory_order_relaxed)); });
    const InputBlocker blocker(this);
    m_running = true;
    progress.start();
    std::thread worker([&] {
        result = zenkaru::ExecuteConversion(request, journal, [&] { done.fetch_add(1, std::memory_order_relaxed); });
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    progress.stop();
    m_running = false;
    m_pbarProgress->setValue(done.load());
    return result;
}

bool TfrmMain::ExecuteConversion(ConversionOperation operation)
{
    // The run is recorded as it goes in the history folder the command line uses too, so that it can
    // be undone after a crash or a restart; a place where that can't be done refuses the run.
    RunJournal journal;
    const std::string journalFolder = RunJournalFolder();
    if (const std::error_code failure = CreateRunJournal(journal, Clock::now(), journalFolder)) {
        m_dialogs.error(this, QStringLiteral("エラーが発生しました。\r\n") + toQString(kJournalNotCreatedText) +
                                  QStringLiteral("\r\n") + toQString(journalFolder) + QStringLiteral("\r\n") +
                                  toQString(ErrorReasonText(failure)));
        return false;
    }
    m_pbarProgress->setMaximum(m_objRows->size());
    m_pbarProgress->setValue(0);
    m_log->centreOver(*this);
    m_log->clearRows();

    ConversionRequest request;
    request.targets = m_objRows->rows();
    request.newNames = m_newRows->rows();
    request.sourceFolder = toStdString(ui->cbboxOldFolder->currentText());
    request.destinationFolder = toStdString(ui->cbboxNewFolder->currentText());
    request.operation = operation;
    request.ckboxCTime = ui->ckboxCTime->isChecked();
    request.ckboxUTime = ui->ckboxUTime->isChecked();
    request.newCreationTime = m_head.NewCreationTime;
    request.newModificationTime = m_head.NewModificationTime;
    request.safeOrder = m_extra.safeOrder;
    ConversionResult result = runConversion(request, journal);
    if (result.stopped) {
        m_dialogs.error(this, toQString(kJournalStoppedText) + QStringLiteral("\r\n") + toQString(journal.path()) +
                                  QStringLiteral("\r\n") + toQString(ErrorReasonText(result.journalError)));
    }

    const QString summary = toQString(RunSummaryText(result));
    m_log->setRun(std::move(result.log), summary, std::move(result.identities), journal.path());
    m_log->setUndoOrder(m_extra.safeOrder ? UndoOrder::Planned : UndoOrder::LastToFirst);
    m_dialogs.showModal(*m_log);
    m_pbarProgress->setValue(0);
    return true;
}

void TfrmMain::UndoRenameExecute()
{
    if (m_log->rows().size() == 0) {
        m_dialogs.message(this, QStringLiteral("元に戻せる変換ログがありません。"));
        return;
    }
    m_log->centreOver(*this);
    m_dialogs.showModal(*m_log);
    m_objRows->clear();
    m_newRows->clear();
    ListOldFolder(toStdString(ui->cbboxOldFolder->currentText()));
    ShowListCounts();
}

// ----- Conversion settings files -----

bool TfrmMain::ReadWriteFormatFile(const std::string& path, int mode)
{
    if (mode != 0) {
        ConversionSettings settings = settingsFromControls();
        return zenkaru::ReadWriteFormatFile(path, 1, settings);
    }
    ConversionSettings record;
    const QString extBefore = ui->cbboxExt->currentText();
    const bool whole = zenkaru::ReadWriteFormatFile(path, 0, record);
    {
        const RebuildHold hold(*this);
        placeSettings(record);
        ckboxCTimeClick();
        ckboxCNowTimeClick();
        ckboxCZeroClick();
        ckboxUTimeClick();
        ckboxUNowTimeClick();
        ckboxUZeroClick();
        applyLoadedTimes(record);
    }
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
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || name.mid(dot) != QStringLiteral(".fmt")) {
        m_dialogs.message(this, name + QStringLiteral(".fmtで保存します。"));
        file += QStringLiteral(".fmt");
    }
    if (!ReadWriteFormatFile(toStdString(file), 1)) {
        m_dialogs.message(this, QStringLiteral("エラーが発生しました。\r\n変換設定データを保存できません。"));
        return;
    }
    m_head.paths.FormatFilePath = toStdString(file);
    setCaption();
}

void TfrmMain::DataSaveExecute()
{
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
