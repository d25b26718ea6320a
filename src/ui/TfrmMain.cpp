/*
 * Builds the main window and carries the user's work from choosing a folder to the log of a
 * finished run. The constructor wires the controls, lists and commands; the first show then reads
 * the stored files and lists the start folder. Edits make NewNamePreview work the names out again
 * from inputs it fetches through a callback. RenameExecute checks those names and hands them to
 * ConversionRunner, whose signals come back to drive the progress bar and fill the log.
 * setLogWindow has to be called before a run or an undo, as both use the log window.
 */
#include "ui/TfrmMain.h"

#include <algorithm>
#include <string_view>
#include <tuple>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QFont>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QGridLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollBar>
#include <QStatusTipEvent>
#include <QToolButton>

#include "engine/AddInputHistory.h"
#include "engine/DatePattern.h"
#include "engine/FormRules.h"
#include "engine/NameMessages.h"
#include "engine/NameTokens.h"
#include "engine/SettingsFields.h"
#include "engine/TimeStampRules.h"
#include "platform/Clock.h"
#include "run/ErrorReason.h"
#include "run/RunHistory.h"
#include "run/RunMessages.h"
#include "run/Undo.h"
#include "storage/ExtraSettingsFile.h"
#include "storage/OptionFile.h"
#include "storage/WindowFile.h"
#include "ui/ComboItems.h"
#include "ui/CommandIcons.h"
#include "ui/ConversionRunner.h"
#include "ui/FileEntryModel.h"
#include "ui/ListView.h"
#include "ui/LogModel.h"
#include "ui/NewNameModel.h"
#include "ui/NewNamePreview.h"
#include "ui/ShootingDateReader.h"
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
// The widest the new-name list may be while the window stands at its minimum width; FormResize
// gives the rest to the target list.
constexpr int kNewListMaximumAtMinimum = 200;

} // namespace

// The models, the preview, the runner and the menus are children of the window, so the plain
// pointers need no delete. The locations are kept because they are first used when the window is
// shown, in FormShow.
TfrmMain::TfrmMain(UnitHead& head, UserDialogs& dialogs, AppLocations locations, QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TfrmMain>()), m_head(head), m_dialogs(dialogs),
      m_locations(std::move(locations)), m_oldRows(new FileEntryModel(QStringLiteral("変換元リスト"), this)),
      m_objRows(new FileEntryModel(QStringLiteral("変換対象リスト"), this)), m_preview(new NewNamePreview(this)),
      m_runner(new ConversionRunner(this, this)), m_pMenu1(new QMenu(this)), m_pMenu2(new QMenu(this))
{
    ui->setupUi(this);
    FormCreate();
}

TfrmMain::~TfrmMain()
{
    // The base class hides the controls as it goes, and they may still signal (a list's scroll
    // range): nothing may reach this window's handlers by then.
    for (QObject* child : findChildren<QObject*>()) {
        // Lambdas connected with this window as their context are cut too, since the context
        // counts as the receiver.
        QObject::disconnect(child, nullptr, this, nullptr);
    }
}

// Runs once, after setupUi. The order of the steps matters: m_settingControls is filled before
// setUpSpinButtons reads it by index, and nameControlsForScreenReaders comes last because it
// passes names along the buddy links that setUpSpinButtons makes.
void TfrmMain::FormCreate()
{
    setMinimumWidth(kMinimumWidth);

    // The folder boxes stand after their buttons on the tool bars.
    for (auto [bar, button] :
         {std::pair{ui->tbarMenu4, ui->OpenOldFolder}, std::pair{ui->tbarMenu5, ui->OpenNewFolder}}) {
        // The action is taken out and put before whatever is then first on the bar. On a bar left
        // empty value(0) is null, and inserting before null appends.
        bar->removeAction(button);
        bar->insertAction(bar->actions().value(0), button);
    }
    // An editable combo box starts with a completer that fills in typed text from its items. Here
    // that would change a name or a folder while it is being typed, so no box keeps one.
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
    // F5 lists the folder again, as in file managers.
    ui->btnExt->setShortcut(QKeySequence(Qt::Key_F5));

    // The settings table names each control; of our own options only "regex" has one on this window.
    for (const SettingsField& field : SettingsFields()) {
        QWidget* control = field.extraFlag == nullptr                ? findChild<QWidget*>(QLatin1String(field.name))
                           : std::string_view(field.name) == "regex" ? ui->ckboxRegex
                                                                     : nullptr;
        Q_ASSERT(control != nullptr || field.extraFlag != nullptr);
        // Null is stored as well, for the program's own options without a control here, so that an
        // index into SettingsFields() also fits m_settingControls. The assertion above allows null
        // for those options alone: a stored field whose control is not found by name is a mistake
        // in the form or the table.
        m_settingControls.push_back(control);
    }
    setUpLists();
    setUpSpinButtons();
    connectActions();
    connectControls();

    // The status bar: the two counts, the progress bar's panel, and the rows in conflict. The counts
    // and the conflicts start at their designed widths and grow with their texts, so that they are
    // never cut; the progress bar's panel takes what they leave and shows a control's hint while no
    // run works, so that a hint never hides them.
    const int widths[] = {150, 150, 400, 50};
    const QString texts[] = {QStringLiteral("オブジェクト数"), QStringLiteral("選択数"), QString(), QString()};
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QLabel(texts[i], ui->statBar);
        panel->setObjectName(QStringLiteral("statPanel%1").arg(i));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        if (i != 2) {
            panel->setMinimumWidth(widths[i]);
            // A fixed policy holds the label at its size hint, which follows its text, with the
            // minimum width as the floor: a short count stays 150 wide and a longer text widens
            // its panel.
            panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        }
        ui->statBar->addWidget(panel, i == 2 ? 1 : 0);
        m_statusPanels.push_back(panel);
    }
    m_pbarProgress = new QProgressBar(m_statusPanels[2]);
    m_pbarProgress->setObjectName(QStringLiteral("pbarProgress"));
    m_pbarProgress->setAccessibleName(QStringLiteral("進行状況"));
    m_pbarProgress->setMinimum(0);
    m_pbarProgress->setValue(0);
    m_pbarProgress->setTextVisible(false);
    m_pbarProgress->setAlignment(Qt::AlignCenter);
    // Stops a run after its current row; Esc does the same. It takes no focus, so that a run's end
    // finds the focus where it was.
    m_btnStop = new QPushButton(QStringLiteral("中止"), m_statusPanels[2]);
    m_btnStop->setObjectName(QStringLiteral("btnStop"));
    m_btnStop->setFocusPolicy(Qt::NoFocus);
    m_btnStop->setToolTip(QStringLiteral("今のファイルの処理を終えたところで変換処理を止めます（Esc）"));
    m_btnStop->hide();
    m_runner->setStopControl(m_btnStop);
    connect(m_btnStop, &QPushButton::clicked, m_runner, &ConversionRunner::cancel);
    m_statusHint = new QLabel(m_statusPanels[2]);
    m_statusHint->setObjectName(QStringLiteral("statHint"));
    // A long hint is cut at the panel's end instead of widening the window.
    m_statusHint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The hint lies in the same grid cells as the progress bar, so it has to paint its own
    // background or the bar would show through.
    m_statusHint->setAutoFillBackground(true);
    m_statusHint->hide();
    // 中止 at the left end of the bar while a run works; the hint over both between runs.
    auto* progressLayout = new QGridLayout(m_statusPanels[2]);
    progressLayout->setContentsMargins(1, 1, 1, 1);
    progressLayout->setSpacing(2);
    progressLayout->addWidget(m_btnStop, 0, 0);
    progressLayout->addWidget(m_pbarProgress, 0, 1);
    progressLayout->addWidget(m_statusHint, 0, 0, 1, 2);
    progressLayout->setColumnStretch(1, 1);

    // The pattern's error stands in the strip under the replacement boxes, a little smaller than
    // the controls' text so that it fits.
    QPalette warning = ui->lblPatternError->palette();
    warning.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x00));
    ui->lblPatternError->setPalette(warning);
    QFont small = ui->lblPatternError->font();
    // A font sized in pixels reports a point size of -1, so its pixel size is scaled instead. The
    // division is in whole numbers: 15 pixels become 13, and the floor of 1 keeps the size valid
    // for a tiny font.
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
        // A drag goes to the child under the pointer when that child accepts drops, so the window
        // has to see the event there first. The target list and its viewport are left out because
        // they handle dragged rows themselves.
        const bool takesText = qobject_cast<QLineEdit*>(child) != nullptr;
        if ((takesText || child->acceptDrops()) && child != ui->lstvObj->viewport() && child != ui->lstvObj) {
            child->installEventFilter(this);
        }
    }

    setTabOrder(ui->cbboxOldFolder, ui->cbboxNewFolder);
    setTabOrder(ui->cbboxNewFolder, ui->cbboxFName);
    nameControlsForScreenReaders();
}

void TfrmMain::setUpLists()
{
    ui->lstvOld->setModel(m_oldRows);
    ui->lstvObj->setModel(m_objRows);
    ui->lstvNew->setModel(&m_preview->model());
    ui->lstvObj->setRowDragging(true);
    m_objRows->setRowDragging(true);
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
    // Extra width goes to the three lists alike.
    ui->Splitter1->setStretchFactor(0, 1);
    // The second part of Splitter1 holds two lists and so takes two shares against one. If the
    // window grows by 300 pixels, the source list gains about 100 and the other part about 200,
    // which Splitter2 halves.
    ui->Splitter1->setStretchFactor(1, 2);
    ui->Splitter2->setStretchFactor(0, 1);
    ui->Splitter2->setStretchFactor(1, 1);

    connect(ui->lstvOld->header(), &QHeaderView::sectionClicked, this, &TfrmMain::lstvOldColumnClick);
    connect(ui->lstvObj->header(), &QHeaderView::sectionClicked, this, &TfrmMain::lstvObjColumnClick);
    connect(ui->lstvOld, &QWidget::customContextMenuRequested, this, &TfrmMain::lstvOldContextPopup);
    connect(ui->lstvObj, &QWidget::customContextMenuRequested, this, &TfrmMain::lstvObjContextPopup);
    connect(ui->lstvOld, &QAbstractItemView::doubleClicked, this, &TfrmMain::lstvOldDblClick);
    connect(m_objRows, &FileEntryModel::rowDragStarted, this, &TfrmMain::lstvObjStartDrag);
    connect(m_objRows, &FileEntryModel::rowDropped, this, &TfrmMain::lstvObjDragDrop);
    // Each of the two lists moves the other when it is scrolled. This comes to rest because a
    // scroll bar signals only a changed value: once both show the same top row, the answering call
    // changes nothing.
    connect(ui->lstvObj->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { alignTopRow(*ui->lstvObj, *ui->lstvNew); });
    connect(ui->lstvNew->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { alignTopRow(*ui->lstvNew, *ui->lstvObj); });
    // While the new-name list is being refilled its scroll range can be too short to reach the
    // target list's top row. When the range changes, the position is therefore taken from the
    // target list once more.
    connect(ui->lstvNew->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { alignTopRow(*ui->lstvObj, *ui->lstvNew); });
}

void TfrmMain::setUpSpinButtons()
{
    // Each number field has its spin buttons, named after it, with the field's range.
    const QList<UpDown*> updowns = findChildren<UpDown*>();
    // The table and m_settingControls are walked by the same index, so this has to run after
    // FormCreate has filled the latter.
    const std::span<const SettingsField> fields = SettingsFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const SettingsField& field = fields[i];
        if (field.kind != SettingsFieldKind::Number && field.kind != SettingsFieldKind::NumberText) {
            continue;
        }
        // The first four letters of the field's name are replaced: a field editKeta looks for the
        // spin buttons updownKeta. The comparison ignores case, so the two names may differ in
        // that.
        const QString name = QStringLiteral("updown") + QLatin1String(field.name).mid(4);
        const auto it = std::find_if(updowns.begin(), updowns.end(), [&](const UpDown* updown) {
            return updown->objectName().compare(name, Qt::CaseInsensitive) == 0;
        });
        // A number field without matching spin buttons is simply left alone. For the others the
        // cast is not checked, so the control found for the field has to be a QLineEdit.
        if (it != updowns.end()) {
            (*it)->setBuddy(static_cast<QLineEdit*>(m_settingControls[i]));
            (*it)->setRange(field.minValue, field.maxValue);
        }
    }
    // The typed start numbers take digits only, also when pasted.
    for (QLineEdit* edit : {ui->editSNo, ui->editSubSNo}) {
        // The expression has to match the whole text. The star lets the field be empty while it is
        // edited, and leading zeros stay as typed: 007 is accepted, 7a is not.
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
        // The icon's number comes from a dynamic property of the form's action. An action without
        // the property asks for number 0, so a new command needs its own imageIndex in the form.
        action->setIcon(CommandIcon(action->property("imageIndex").toInt()));
        // The handler is captured by value because the table is local and gone when this function
        // returns. The lambda also drops the checked flag that triggered carries.
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    }

    // Menu items that show a command under a caption of their own.
    for (QAction* item : findChildren<QAction*>()) {
        // The dynamic property target holds the object name of the command an item stands for.
        // Items without it, or naming an action that does not exist, keep their own icon and tips
        // and are not connected here.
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
        // Items whose name begins with m follow their command's enabled state from now on. The
        // others take it once, above, and are then enabled or disabled on their own.
        if (item->objectName().startsWith(QLatin1Char('m'))) {
            connect(target, &QAction::changed, item, [item, target] { item->setEnabled(target->isEnabled()); });
        }
    }
    // Set after the loop, which copies the command's tips over those of the item.
    ui->mKeyword->setToolTip(QStringLiteral("ヘルプインデックスの表示"));
    ui->mKeyword->setStatusTip(QStringLiteral("ヘルプインデックスの表示"));
    for (QMenu* menu : ui->mMenu->findChildren<QMenu*>()) {
        menu->setToolTipsVisible(true);
    }

    m_pMenu1->setObjectName(QStringLiteral("pMenu1"));
    m_pMenu1->addActions({ui->pAdd, ui->pAddAll});
    m_pMenu1->addSeparator();
    m_pMenu1->addActions({ui->pDel, ui->pDelAll});
    // The sixth order command, over the target list and in the list menu; each menu keeps its own
    // enabled state, as the other items do.
    auto* takenOrder = new QAction(QStringLiteral("撮影日時順に並べ替え"), this);
    takenOrder->setObjectName(QStringLiteral("TakenOrder"));
    takenOrder->setToolTip(QStringLiteral("変換対象リストを撮影日時順に並べ替え"));
    takenOrder->setStatusTip(takenOrder->toolTip());
    connect(takenOrder, &QAction::triggered, this, &TfrmMain::TakenOrderExecute);
    for (const char* name : {"pTakenOrder", "mTakenOrder"}) {
        auto* item = new QAction(QStringLiteral("撮影日時順に並べ替え(&O)"), this);
        item->setObjectName(QLatin1String(name));
        item->setToolTip(takenOrder->toolTip());
        item->setStatusTip(takenOrder->toolTip());
        // Both items trigger the one action, so the sorting has a single handler, while each item
        // can be disabled without the other.
        connect(item, &QAction::triggered, takenOrder, &QAction::trigger);
        if (name[0] == 'p') {
            m_pMenu1->addAction(item);
        } else {
            ui->mList->addSeparator();
            ui->mList->addAction(item);
        }
    }
    m_pMenu1->addSeparator();
    m_pMenu1->addActions({ui->pCopy, ui->pMove, ui->pDelete, ui->pRename});
    m_pMenu1->addSeparator();
    m_pMenu1->addAction(ui->pExec);

    m_pMenu2->setObjectName(QStringLiteral("PMenu2"));
    m_pMenu2->addAction(ui->InsUsrFmt);
    m_pMenu2->addSeparator()->setObjectName(QStringLiteral("p2N1"));
    m_pMenu2->addActions({ui->InsDate, ui->InsTime, ui->InsDateTime});
    // Each file's own date, written per row when the names are made.
    m_pMenu2->addSeparator()->setObjectName(QStringLiteral("p2N2"));
    const std::tuple<const char*, std::string_view, QString> tokenEntries[] = {
        {"InsTaken", kTakenToken, QStringLiteral("撮影日時(&S)")},
        {"InsModified", kModifiedToken, QStringLiteral("更新日時(&M)")},
        {"InsCreated", kCreatedToken, QStringLiteral("作成日時(&C)")},
    };
    for (const auto& [name, token, text] : tokenEntries) {
        auto* action = new QAction(text, this);
        action->setObjectName(QLatin1String(name));
        // The caption is cut at the bracket that holds its access key: 撮影日時(&S) gives 撮影日時, and
        // the tip reads 各ファイルの撮影日時をカーソル位置に挿入. A caption added to the table needs that bracket in
        // the same place.
        const QString tip = QStringLiteral("各ファイルの") + text.left(text.indexOf(QLatin1Char('('))) +
                            QStringLiteral("をカーソル位置に挿入");
        action->setToolTip(tip);
        action->setStatusTip(tip);
        // The token is captured as a view, so the text behind it has to outlive the action. The
        // constants in the table do; a string built here would not.
        connect(action, &QAction::triggered, this, [this, token] { insertAtCursor(token); });
        m_pMenu2->addAction(action);
    }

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
            // A bar returns null for an action it does not carry, so the whole table can be tried
            // on every bar without saying which command stands where.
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
        // The default action gives the button its icon, tips, enabled state and click, and keeps
        // them in step. The accessible name is set separately, from the tool tip as it is now.
        button->setDefaultAction(action);
        button->setAccessibleName(action->toolTip());
    }
}

void TfrmMain::setLogWindow(TfrmLog* log)
{
    m_log = log;
    m_log->setRunner(m_runner);
}

void TfrmMain::connectControls()
{
    // The preview calls this when it needs its inputs, so each call reads the controls and the
    // stored times as they are at that moment. The rows go as a pointer into the target model
    // together with its revision number, by which a changed list can be told from an unchanged
    // one. The pointer refers to the model's own rows, not to a copy.
    m_preview->setFeed([this] {
        return PreviewInputs{&m_objRows->rows(),
                             m_objRows->revision(),
                             settingsFromControls(),
                             m_extra,
                             m_head.NewCreationTime,
                             m_head.NewModificationTime,
                             toStdString(ui->cbboxOldFolder->currentText()),
                             toStdString(ui->cbboxNewFolder->currentText()),
                             m_head.UserDateFormat,
                             m_head.userYearFormat};
    });
    connect(m_preview, &NewNamePreview::checked, this, &TfrmMain::showPreviewState);
    connectDateReader();
    connect(m_runner, &ConversionRunner::journalNotCreated, this,
            [this](std::error_code failure, const std::string& folder) {
                m_dialogs.error(this, QStringLiteral("エラーが発生しました。\r\n") + toQString(kJournalNotCreatedText) +
                                          QStringLiteral("\r\n") + toQString(folder) + QStringLiteral("\r\n") +
                                          toQString(ErrorReasonText(failure)));
            });
    connect(m_runner, &ConversionRunner::foldersBusy, this, [this](int holder, const std::string& folder) {
        m_dialogs.error(this, QStringLiteral("エラーが発生しました。\r\n") + toQString(folder) +
                                  QStringLiteral("\r\n") + toQString(FolderBusyText(holder)));
    });
    // The maximum is the number of rows, so progressed can pass its count straight to the bar. The
    // hint is emptied because it lies over the bar. Clearing the log here means that once a new
    // run has begun, the previous one can no longer be undone from the log window.
    connect(m_runner, &ConversionRunner::started, this, [this](int rows) {
        m_pbarProgress->setMaximum(rows);
        m_pbarProgress->setValue(0);
        m_btnStop->show();
        showStatusHint(QString());
        m_log->centreOver(*this);
        m_log->clearRows();
    });
    connect(m_runner, &ConversionRunner::progressed, this, [this](int done) { m_pbarProgress->setValue(done); });
    connect(m_runner, &ConversionRunner::finished, this, &TfrmMain::showRunResult);

    connect(ui->rdgpMode, &RadioGroup::itemChanged, this, &TfrmMain::rdgpModeClick);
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
    connect(ui->ckboxTakenTimes, &QCheckBox::toggled, this, &TfrmMain::ckboxTakenTimesClick);
    // What the new names may collide with depends on the destination and on the operation.
    connect(ui->cbboxNewFolder, &QComboBox::editTextChanged, this, &TfrmMain::checkConflicts);
    connect(ui->ckboxDelete, &QCheckBox::toggled, this, &TfrmMain::checkConflicts);
    for (RadioGroup* group : {ui->rdgpOldName, ui->rdgpABCRenban, ui->rdgpABCEdaban, ui->rdgpName, ui->rdgpExt}) {
        connect(group, &RadioGroup::itemChanged, this, &TfrmMain::MakeNewNameList);
    }

    connect(ui->ckboxCTime, &QCheckBox::toggled, this, &TfrmMain::ckboxCTimeClick);
    connect(ui->ckboxCNowTime, &QCheckBox::toggled, this, &TfrmMain::ckboxCNowTimeClick);
    connect(ui->ckboxCZero, &QCheckBox::toggled, this, &TfrmMain::ckboxCZeroClick);
    connect(ui->ckboxUTime, &QCheckBox::toggled, this, &TfrmMain::ckboxUTimeClick);
    connect(ui->ckboxUNowTime, &QCheckBox::toggled, this, &TfrmMain::ckboxUNowTimeClick);
    connect(ui->ckboxUZero, &QCheckBox::toggled, this, &TfrmMain::ckboxUZeroClick);
    connect(ui->btnTime, &QPushButton::clicked, this, &TfrmMain::btnTimeClick);

    connect(ui->ckboxDspFld, &QCheckBox::toggled, this, &TfrmMain::ckboxDspFldClick);
    // activated is sent for a user's pick, not when code sets the text. Filling these boxes at
    // start-up therefore does not list a folder or apply a filter by itself.
    connect(ui->cbboxExt, &QComboBox::activated, this, &TfrmMain::cbboxExtSelect);
    connect(ui->btnExt, &QPushButton::clicked, this, &TfrmMain::btnExtClick);
    connect(ui->cbboxOldFolder, &QComboBox::activated, this, &TfrmMain::cbboxOldFolderSelect);
    connect(ui->cbboxNewFolder, &QComboBox::activated, this, &TfrmMain::cbboxNewFolderSelect);
    for (QComboBox* box : {ui->cbboxExt, ui->cbboxOldFolder, ui->cbboxNewFolder}) {
        // The box and its edit both get the filter, since the edit inside receives the typed keys.
        // Installing the same filter a second time only moves it to the front, so no event is
        // handled twice.
        box->installEventFilter(this);
        box->lineEdit()->installEventFilter(this);
        // Leaving a box whose text is one of its items would count as picking that item (and list
        // the folder again, emptying the target list): only a pick from the list, or Enter, applies.
        QObject::disconnect(box->lineEdit(), &QLineEdit::editingFinished, box, nullptr);
    }

    const std::pair<QComboBox*, int> insertionTargets[] = {
        {ui->cbboxFName, 0}, {ui->cbboxBName, 1}, {ui->cbboxOldStr, 2}, {ui->cbboxNewStr, 3}};
    for (const auto& [box, target] : insertionTargets) {
        // With this policy the edit asks for a menu instead of opening its own editing menu. The
        // number from 0 to 3 travels with the request and tells the handler which of the four
        // boxes it came from.
        box->lineEdit()->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(
            box->lineEdit(), &QWidget::customContextMenuRequested, this,
            [this, box = box, target = target](const QPoint& position) { cbboxContextPopup(target, box, position); });
    }
}

// Names are handed on in steps: from labels to their buddies, from fields to their spin buttons,
// from combo boxes to the edits inside them. Each step reads names given by an earlier one, so
// their order has to stay. The label and combo steps leave a name that is already set.
void TfrmMain::nameControlsForScreenReaders()
{
    // A label's text names the control it stands beside.
    for (QLabel* label : findChildren<QLabel*>()) {
        QWidget* buddy = label->buddy();
        if (buddy != nullptr && buddy->accessibleName().isEmpty()) {
            // text() returns a copy, so removing the access-key mark from the name leaves the
            // label itself unchanged.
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
        // Each field is named by its check box's caption and its own unit, because the bare unit
        // would be the same for the creation and the modification row.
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
        // The button is found by the object name Qt gives it internally. Should the name not be
        // found, the button merely goes without this accessible name.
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
    // A window can be shown more than once, but the start-up work belongs to the first time. The
    // flag is set before FormShow because that opens message boxes and changes the window's state,
    // which may bring another show event while it is still working.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

// Reads the stored files and brings the window to its starting state. The options come first
// because the later steps ask them whether to restore the window, which settings file to open,
// whether to load the histories and which folders to start in. A missing file is reported and the
// start goes on with initial values.
void TfrmMain::FormShow()
{
    AppPaths& paths = m_head.paths;
    // The file names below are joined on directly, so the folder has to end in a separator.
    paths.ProgramFolder = toStdString(m_locations.programFolder);
    const std::string documents = toStdString(m_locations.documentsFolder);
    paths.HelpFilePath = paths.ProgramFolder + "Zenkaru.chm";
    paths.WindowFilePath = paths.ProgramFolder + "Zenkaru.dat";
    paths.OptionFilePath = paths.ProgramFolder + "Zenkaru.opt";
    paths.HistoryFilePath = paths.ProgramFolder + "Zenkaru.his";
    paths.FormatFilePath = paths.ProgramFolder + "Zenkaru.fmt";

    const QString missing = QStringLiteral(" がありません。\r\n");
    const QString initial = QStringLiteral("初期値で設定します。");

    // The second argument of these ReadWrite functions chooses the direction: 0 reads, as here,
    // and 1 writes, as in FormCloseQuery.
    if (!zenkaru::ReadWriteOptionFile(paths.OptionFilePath, 0, m_head.options)) {
        m_dialogs.message(this, QStringLiteral("オプション設定ファイル\r\n") + toQString(paths.OptionFilePath) +
                                    missing + initial);
    }
    m_head.UserDateFormat = BuildUserDateFormat(m_head.options.dateFormat);
    m_head.userYearFormat = m_head.options.dateFormat.rdgpYearFmt;
    // The options dialog shows the program's own options beside the stored ones.
    loadExtraSettings();
    emit optionSettingsLoaded(m_extra);

    WindowLayout layout;
    const QSize screen = QGuiApplication::primaryScreen() != nullptr ? QGuiApplication::primaryScreen()->size()
                                                                     : QSize(kDefaultWindowWidth, kDefaultWindowHeight);
    const bool layoutRead = zenkaru::ReadWriteWindowFile(paths.WindowFilePath, 0, layout, m_head.options.ckboxSetWindow,
                                                         screen.width(), screen.height());
    // Applied even when the file could not be read; the layout then holds initial values, as the
    // message after it tells the user. The window is placed first so that the message appears over
    // it.
    applyWindowLayout(layout);
    if (!layoutRead) {
        m_dialogs.message(this, QStringLiteral("システム設定ファイル\r\n") + toQString(paths.WindowFilePath) + missing +
                                    initial);
    }

    // Up to three sources are tried in turn: the file named in the options, the default file, and
    // the built-in initial values. The path is changed only after the start file has been read, so
    // a failure there leaves the default path for the second try and for the message.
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
            // No file stands behind the settings now, so this text takes the place of a path and
            // the caption shows it.
            paths.FormatFilePath = kInitialValues;
            setCaption();
        }
    }

    if (m_head.options.ckboxHistory) {
        loadInputHistory();
    }

    // Without a start folder in the options the documents folder is used. The destination further
    // down falls back to this same value, so by default files are converted where they are.
    const std::string startSource = m_head.options.ckboxSetOldFolder ? m_head.options.editSetOldFolder : documents;
    ui->cbboxOldFolder->setEditText(toQString(startSource));
    // The error is kept and reported at the very end, when the lists, the mode and the focus are
    // already in place behind the message.
    const std::error_code listing = ListOldFolder(startSource);
    ui->cbboxNewFolder->setEditText(
        toQString(m_head.options.ckboxSetNewFolder ? m_head.options.editSetNewFolder : startSource));
    // Comes after the stored histories have been loaded, so that the start folders join those
    // entries.
    AddOldFolderHistory(ui->cbboxOldFolder->currentText());
    AddNewFolderHistory(ui->cbboxNewFolder->currentText());

    m_objRows->clear();
    m_preview->clear();
    ShowListCounts();
    m_oldDescendingNext = true;
    m_objDescendingNext = true;
    m_newTag = false;
    // Called directly because the group signals a change of item: if the loaded mode is the one
    // already selected, no signal would come and the controls would not be set for it.
    rdgpModeClick();
    ShowListCounts();
    // A folder is the first thing to choose; from it Tab leads to the destination and the new name.
    ui->cbboxOldFolder->setFocus();
    // An empty start folder is not reported, as there is no folder to name in the message.
    if (listing && !startSource.empty()) {
        m_dialogs.message(this, QStringLiteral("変換元フォルダを読み込めません。\r\n") + toQString(startSource) +
                                    QStringLiteral("\r\n") + toQString(ErrorReasonText(listing)));
    }
}

void TfrmMain::applyWindowLayout(const WindowLayout& layout)
{
    // The state is made normal before the bounds are set, so that they become the bounds the
    // window returns to after the minimised or maximised state set at the end.
    setWindowState(Qt::WindowNoState);
    // The place of the client area, as saved: the frame around it is the desktop's to add.
    setGeometry(layout.Left, layout.Top, layout.Width, layout.Height);
    // A splitter hides a part whose size is 0, so a stored width of 0 is raised to 1. The sizes
    // worked out below have the same floor, for stored widths that exceed the window.
    const int oldWidth = std::max(layout.lstvOldWidth, 1);
    const int newWidth = std::max(layout.lstvNewWidth, 1);
    // The lists share the splitters' real widths, so that no stretch rounds the stored widths.
    QMainWindow::layout()->activate();
    // The handles take room of their own. With a splitter 770 wide, handles of 6, and stored
    // widths of 300 and 200, the right part gets 770 - 6 - 300 = 464, and the target list inside
    // it 464 - 6 - 200 = 258.
    const int rest = std::max(ui->Splitter1->width() - ui->Splitter1->handleWidth() - oldWidth, 1);
    ui->Splitter1->setSizes({oldWidth, rest});
    ui->Splitter2->setSizes({std::max(rest - ui->Splitter2->handleWidth() - newWidth, 1), newWidth});
    // Called by hand because bounds equal to the present ones bring no resize event, and moving
    // the splitters does not bring one to the window either.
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
    // The numbers are those applyWindowLayout reads: 1 minimised, 2 maximised, 0 normal. Minimised
    // is asked first, so a maximised window that has been minimised is stored as 1.
    layout.WindowState = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    // A maximised or minimised window keeps the bounds it returns to.
    const QRect bounds = layout.WindowState == 0 ? geometry() : normalGeometry();
    // The same client rectangle that is restored: saving the frame's corner would move the window
    // by the frame's width and title bar at every start.
    layout.Top = bounds.top();
    layout.Left = bounds.left();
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
    // A larger desktop font needs a wider window to keep the settings whole.
    const int least = std::max(kMinimumWidth, centralWidget()->minimumSizeHint().width());
    // The minimum is set only when it differs, since setting it may lay the window out again and
    // lead back here.
    if (minimumWidth() != least) {
        setMinimumWidth(least);
    }
    // The resize below sends a resize event, which calls this method again; the flag ends that
    // inner call. A window wider than the minimum needs no limit on its lists.
    if (m_resizing || width() > kMinimumWidth) {
        return;
    }
    m_resizing = true;
    if (width() < kMinimumWidth) {
        resize(kMinimumWidth, height());
    }
    if (ui->lstvNew->width() > kNewListMaximumAtMinimum) {
        QList<int> sizes = ui->Splitter2->sizes();
        // What the new-name list gives up goes to the target list, so the sum stays the same:
        // sizes of 264 and 260 become 324 and 200.
        const int spare = sizes[1] - kNewListMaximumAtMinimum;
        sizes[1] = kNewListMaximumAtMinimum;
        sizes[0] += spare;
        ui->Splitter2->setSizes(sizes);
    }
    m_resizing = false;
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // The window refuses to close while files are being worked on; the run has to end or be
    // stopped first.
    if (m_runner->running()) {
        event->ignore();
        return;
    }
    FormCloseQuery();
    // Pictures still being read are left unread; the file in hand is the last.
    m_preview->dateReader().forget();
    event->accept();
}

// Saves what the options ask to be kept. Despite its name it cannot hold the window open: a failed
// save is reported and closing goes on.
void TfrmMain::FormCloseQuery()
{
    if (m_head.options.ckboxSetWindow) {
        // The folder may not exist yet when nothing has been saved before. If it cannot be made,
        // the write below fails and the user is told then.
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
    // The same option decides in FormShow whether the histories are loaded.
    if (m_head.options.ckboxHistory) {
        saveInputHistory();
    }
}

void TfrmMain::EndProgramExecute()
{
    close();
}

// The caption does not follow FormatFilePath by itself: whoever changes the path calls this
// afterwards.
void TfrmMain::setCaption()
{
    setWindowTitle(kApplicationTitle + QStringLiteral(" - ") + toQString(m_head.paths.FormatFilePath));
}

bool TfrmMain::ensureProgramFolder()
{
    return QDir().mkpath(toQString(m_head.paths.ProgramFolder));
}

// ----- The run and undo -----

void TfrmMain::RenameExecute()
{
    // The run works on the folders the lists were made from and the user applied. A folder typed
    // but not applied with Enter is applied now, as Enter would, and the run waits for a look at it.
    if (ui->cbboxOldFolder->currentText() != m_listedFolder) {
        if (cbboxOldFolderKeyPress()) {
            showStatusHint(QStringLiteral("変換元フォルダを読み込み直しました。変換処理は行っていません。"));
        }
        // Left in either case: a folder that could not be applied must not be run on, and one just
        // applied has given the user a list not yet looked at.
        return;
    }
    if (ui->cbboxNewFolder->currentText() != m_appliedDestination) {
        if (cbboxNewFolderKeyPress()) {
            showStatusHint(QStringLiteral("変換先フォルダを設定しました。変換処理は行っていません。"));
        }
        return;
    }
    // Tested after the folders, because applying a source folder lists it anew and may change what
    // there is to convert.
    if (m_objRows->size() == 0) {
        m_dialogs.message(this, QStringLiteral("変換対象ファイルが選択されていません。"));
        return;
    }
    // Names still waiting for their shooting dates, or an order still to come: a run now would use
    // names nobody has seen.
    if (m_preview->waitingForDates() || m_takenOrderPending) {
        showDateNote(QStringLiteral("撮影日時を読み込み中です。新しい名前がそろってから変換処理を行ってください。"));
        return;
    }
    if (const std::optional<PatternError>& error = m_preview->patternError()) {
        m_dialogs.message(this, toQString(PatternErrorText(*error)));
        return;
    }
    // Checked once more against the destination as it is now, and asked once.
    m_preview->forgetDestinationNames();
    // conflicts() gives the count this check leaves behind. Without forgetting the destination's
    // names first, files that appeared there since the last check would be missed.
    checkConflicts();
    // With no conflict the question is skipped; with some the user may still go on, so a conflict
    // is a warning and does not block the run.
    if (const int conflicts = m_preview->conflicts();
        conflicts > 0 && !m_dialogs.confirm(this, toQString(ConflictQuestionText(conflicts)))) {
        return;
    }
    for (QComboBox* box :
         {ui->cbboxFName, ui->cbboxBName, ui->cbboxNewExt, ui->cbboxOldStr, ui->cbboxNewStr, ui->cbboxSubMark}) {
        const QString text = box->currentText();
        if (text.isEmpty()) {
            continue;
        }
        // The items are taken out, changed and put back as a whole, with the front item as the
        // box's text. This happens once the user has agreed to the run, so a run given up at the
        // question leaves the histories as they were.
        std::vector<std::string> items = comboItems(box);
        AddInputHistory(items, toStdString(text));
        setComboItems(box, items, toQString(items.front()));
    }
    if (!ExecuteConversion(ChooseOperation(ui->ckboxDelete->isChecked(), toStdString(ui->cbboxOldFolder->currentText()),
                                           toStdString(ui->cbboxNewFolder->currentText())))) {
        return;
    }
    // Reached only when the run was carried out. The rows may now name files that have been
    // renamed or moved, so both lists are emptied and the folder is read again. After a false
    // return above they stay, and the user can try once more.
    m_objRows->clear();
    m_preview->clear();
    ListOldFolder(toStdString(ui->cbboxOldFolder->currentText()));
    ShowListCounts();
}

// Gathers everything the run needs into one request. Rows belong together by position: the new
// name in row n is for the target in row n, so both lists have to be complete and in the same
// order when this is called.
bool TfrmMain::ExecuteConversion(ConversionOperation operation)
{
    ConversionRequest request;
    request.targets = m_objRows->rows();
    request.newNames = m_preview->model().rows();
    request.sourceFolder = toStdString(ui->cbboxOldFolder->currentText());
    request.destinationFolder = toStdString(ui->cbboxNewFolder->currentText());
    request.operation = operation;
    request.ckboxCTime = ui->ckboxCTime->isChecked();
    request.ckboxUTime = ui->ckboxUTime->isChecked();
    request.newCreationTime = m_head.NewCreationTime;
    request.newModificationTime = m_head.NewModificationTime;
    // Each file's own shooting date, in both times, as the new-name list shows them.
    if (m_extra.takenTimes) {
        // Set after the two check boxes have been read, so that this option wins over them: both
        // times are changed even where a box is off.
        request.ckboxCTime = true;
        request.ckboxUTime = true;
        request.rowTimes = true;
    }
    request.safeOrder = m_extra.safeOrder;
    // The run is recorded in the history folder the command line uses too.
    return m_runner->start(std::move(request), RunJournalFolder());
}

void TfrmMain::showRunResult(ConversionResult& result, const std::string& journalPath)
{
    m_btnStop->hide();
    // A run stopped by 中止 is reported by its summary; only a journal that failed is an error.
    if (result.stopped && !result.cancelled) {
        m_dialogs.error(this, toQString(kJournalStoppedText) + QStringLiteral("\r\n") + toQString(journalPath) +
                                  QStringLiteral("\r\n") + toQString(ErrorReasonText(result.journalError)));
    }
    // Made while the result is still whole; setRun further down moves the log and the identities
    // out of it.
    QString summary = toQString(RunSummaryText(result));
    // The new names' list showed a creation time that this file system could not be given.
    if (ui->ckboxCTime->isChecked() && !m_creationTimeSettable && result.rows > result.placeholders) {
        // The note needs at least one row that is not a placeholder: a run of 5 rows with 5
        // placeholders says nothing here, one with 4 does.
        summary += QStringLiteral("    作成日時は変換先で変更できないため変更していません");
    }
    if (result.cancelled) {
        summary += QStringLiteral("    中止しました");
    }
    m_log->setRun(std::move(result.log), summary, std::move(result.identities), journalPath, result.reasons);
    // Taken from the option as it stands when the run ends: the safe order is undone as one plan,
    // the plain order from the last row back to the first.
    m_log->setUndoOrder(m_extra.safeOrder ? UndoOrder::Planned : UndoOrder::LastToFirst);
    m_dialogs.showModal(*m_log);
    // The bar keeps its last position behind the log window and goes back to 0 when showModal
    // returns.
    m_pbarProgress->setValue(0);
}

// Only opens the log; the undoing is done by the button there. Whether it was pressed is not
// asked, so the target list is emptied and the source folder listed again even if the user just
// closed the window.
void TfrmMain::UndoRenameExecute()
{
    if (m_log->rows().size() == 0) {
        m_dialogs.message(this, QStringLiteral("元に戻せる変換ログがありません。"));
        return;
    }
    m_log->centreOver(*this);
    m_dialogs.showModal(*m_log);
    m_objRows->clear();
    m_preview->clear();
    ListOldFolder(toStdString(ui->cbboxOldFolder->currentText()));
    ShowListCounts();
}

} // namespace zenkaru
