/*
 * Shows help pages in a text browser beside a contents tree and a keyword list, both filled once
 * from a JSON resource. Contents entries, keywords, context numbers and the home button lead to
 * showTarget, which sets the browser's source. The browser then reports its new source and
 * followPage marks the matching contents entry, so links and the back and forward buttons keep the
 * tree in step too. m_following stops that marking from opening a page again.
 */
#include "ui/HelpWindow.h"

#include <functional>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QPalette>
#include <QPushButton>
#include <QStandardItemModel>

#include "ui_HelpWindow.h"

namespace zenkaru {
namespace {

constexpr int kTargetRole = Qt::UserRole + 1;

QUrl pageUrl(const QString& target)
{
    // Parsed as one string, so that "#anchor" in a target becomes the URL's fragment and the
    // browser scrolls to it.
    return QUrl(QStringLiteral("qrc:/help/") + target);
}

// `from` moved by `share` (0..1) towards `to`.
QString mixed(const QColor& from, const QColor& to, double share)
{
    // Adding 0.5 before the cut to int rounds to the nearest value: 255 moved by 0.18 towards 176
    // is 240.78, which gives 241.
    const auto channel = [share](int a, int b) { return static_cast<int>(a + (b - a) * share + 0.5); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()))
        .name();
}

} // namespace

HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::HelpWindow>()), m_contents(new QStandardItemModel(this)),
      m_keywords(new QStandardItemModel(this))
{
    ui->setupUi(this);
    ui->splitHelp->setSizes({240, 540});
    ui->splitHelp->setStretchFactor(0, 0);
    // Extra width goes to the second pane; the first keeps its size when the window grows.
    ui->splitHelp->setStretchFactor(1, 1);
    ui->btnBack->setAccessibleName(ui->btnBack->text());
    ui->btnForward->setAccessibleName(ui->btnForward->text());
    ui->editKeyword->setAccessibleName(QStringLiteral("キーワード"));
    ui->browser->setSearchPaths({QStringLiteral(":/help")});
    // Must come before the first page is loaded: a default style sheet affects only HTML that the
    // document reads after it is set.
    ui->browser->document()->setDefaultStyleSheet(PageColours(ui->browser->palette()));
    loadTopics();

    // The models are already filled here, as expandAll opens just the entries that exist when it
    // is called.
    ui->treeContents->setModel(m_contents);
    ui->treeContents->expandAll();
    ui->lstKeywords->setModel(m_keywords);
    // Connected after setModel, which gives the tree the selection model used here.
    connect(ui->treeContents->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (!m_following && current.isValid()) {
                    showTarget(current.data(kTargetRole).toString());
                }
            });
    connect(ui->editKeyword, &QLineEdit::textChanged, this, &HelpWindow::keywordTyped);
    connect(ui->editKeyword, &QLineEdit::returnPressed, this, &HelpWindow::showChosenKeyword);
    connect(ui->lstKeywords, &QListView::activated, this, &HelpWindow::showChosenKeyword);
    connect(ui->btnShowKeyword, &QPushButton::clicked, this, &HelpWindow::showChosenKeyword);
    ui->editKeyword->installEventFilter(this);
    ui->browser->installEventFilter(this);

    connect(ui->browser, &QTextBrowser::sourceChanged, this, &HelpWindow::followPage);
    connect(ui->browser, &QTextBrowser::backwardAvailable, ui->btnBack, &QWidget::setEnabled);
    connect(ui->browser, &QTextBrowser::forwardAvailable, ui->btnForward, &QWidget::setEnabled);
    connect(ui->btnBack, &QToolButton::clicked, ui->browser, &QTextBrowser::backward);
    connect(ui->btnForward, &QToolButton::clicked, ui->browser, &QTextBrowser::forward);
    connect(ui->btnHome, &QToolButton::clicked, this, [this] { showTarget(m_home); });
}

// Defined here, where Ui::HelpWindow is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
HelpWindow::~HelpWindow() = default;

QString HelpWindow::PageColours(const QPalette& palette)
{
    const QColor text = palette.color(QPalette::Text);
    const QColor base = palette.color(QPalette::Base);
    const QColor accent = palette.color(QPalette::Highlight);
    // %1 is used twice and takes the text colour in both places. Backgrounds move only a little
    // from the base (shares of 0.07 to 0.22) so that text stays readable on them, while headings
    // and links move further from the text colour towards the accent.
    return QStringLiteral("body { color: %1; background-color: %2; }\n"
                          "h1, h2 { color: %3; }\n"
                          "th { background-color: %4; color: %1; }\n"
                          "pre { background-color: %5; }\n"
                          ".note { background-color: %6; }\n"
                          ".see { color: %7; }\n"
                          "a { color: %8; }\n")
        .arg(text.name(), base.name(), mixed(text, accent, 0.55), mixed(base, accent, 0.22), mixed(base, text, 0.07),
             mixed(base, QColor(0xFF, 0xB0, 0x00), 0.18), mixed(text, base, 0.3), mixed(text, accent, 0.7));
}

void HelpWindow::loadTopics()
{
    QFile file(QStringLiteral(":/help/help.json"));
    file.open(QIODevice::ReadOnly);
    const QJsonObject topics = QJsonDocument::fromJson(file.readAll()).object();
    // Without a title in the file the form's own title stays; without a home page, overview.html
    // is used.
    setWindowTitle(topics.value(QStringLiteral("title")).toString(windowTitle()));
    m_home = topics.value(QStringLiteral("home")).toString(QStringLiteral("overview.html"));
    addContents(m_contents->invisibleRootItem(), topics.value(QStringLiteral("contents")).toArray());
    for (const QJsonValue& value : topics.value(QStringLiteral("keywords")).toArray()) {
        const QJsonObject entry = value.toObject();
        auto* item = new QStandardItem(entry.value(QStringLiteral("keyword")).toString());
        item->setData(entry.value(QStringLiteral("target")).toString(), kTargetRole);
        m_keywords->appendRow(item);
    }
    const QJsonObject contexts = topics.value(QStringLiteral("contexts")).toObject();
    for (auto it = contexts.begin(); it != contexts.end(); ++it) {
        // JSON keys are text, so "32" is converted to the number 32 that showContext looks up.
        m_contexts[it.key().toInt()] = it.value().toString();
    }
}

void HelpWindow::addContents(QStandardItem* parent, const QJsonArray& entries)
{
    for (const QJsonValue& value : entries) {
        const QJsonObject entry = value.toObject();
        auto* item = new QStandardItem(entry.value(QStringLiteral("title")).toString());
        item->setData(entry.value(QStringLiteral("target")).toString(), kTargetRole);
        parent->appendRow(item);
        // The recursion ends at an entry without children, as a missing value converts to an empty
        // array.
        addContents(item, entry.value(QStringLiteral("children")).toArray());
    }
}

void HelpWindow::showContents()
{
    ui->tabsNavigation->setCurrentWidget(ui->tabContents);
    // A page already open is kept, so asking for the contents does not lose the reader's place.
    if (ui->browser->source().isEmpty()) {
        showTarget(m_home);
    }
}

void HelpWindow::showIndex(const QString& keyword)
{
    ui->tabsNavigation->setCurrentWidget(ui->tabIndex);
    ui->editKeyword->setText(keyword);
    // Called directly because setText emits textChanged only when the text differs; the same
    // keyword asked for twice must still be chosen again.
    keywordTyped(keyword);
    showChosenKeyword();
    ui->editKeyword->setFocus();
}

void HelpWindow::showContext(int context)
{
    const auto found = m_contexts.find(context);
    showTarget(found != m_contexts.end() ? found->second : m_home);
}

void HelpWindow::showTarget(const QString& target)
{
    ui->browser->setSource(pageUrl(target));
}

QUrl HelpWindow::currentPage() const
{
    return ui->browser->source();
}

void HelpWindow::keywordTyped(const QString& text)
{
    // The first keyword that starts with what was typed, as an index is read.
    for (int row = 0; row < m_keywords->rowCount(); ++row) {
        // An empty text is a prefix of every keyword and so chooses the first; when nothing
        // matches, the choice stays as it was.
        if (m_keywords->item(row)->text().startsWith(text, Qt::CaseInsensitive)) {
            const QModelIndex index = m_keywords->index(row, 0);
            ui->lstKeywords->setCurrentIndex(index);
            ui->lstKeywords->scrollTo(index, QAbstractItemView::PositionAtTop);
            return;
        }
    }
}

void HelpWindow::showChosenKeyword()
{
    const QModelIndex chosen = ui->lstKeywords->currentIndex();
    if (chosen.isValid()) {
        showTarget(chosen.data(kTargetRole).toString());
    }
}

void HelpWindow::followPage(const QUrl& page)
{
    // The file name leaves out the anchor, so a link to "page.html#anchor" marks the entry of
    // "page.html".
    const QString file = page.fileName();
    // Searches depth first, each entry before its children, so the topmost match wins. It is a
    // std::function so that the lambda can call itself.
    const std::function<QModelIndex(const QModelIndex&)> find = [&](const QModelIndex& parent) -> QModelIndex {
        for (int row = 0; row < m_contents->rowCount(parent); ++row) {
            const QModelIndex index = m_contents->index(row, 0, parent);
            if (QUrl(index.data(kTargetRole).toString()).fileName() == file) {
                return index;
            }
            if (const QModelIndex inner = find(index); inner.isValid()) {
                return inner;
            }
        }
        return {};
    };
    const QModelIndex entry = find({});
    if (entry.isValid()) {
        // setCurrentIndex emits currentChanged before it returns, so the flag has to be set only
        // around this call.
        m_following = true;
        ui->treeContents->setCurrentIndex(entry);
        m_following = false;
    }
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A theme switched while the help is open: the page is laid out again in the new colours.
    if (watched == ui->browser && event->type() == QEvent::PaletteChange) {
        ui->browser->document()->setDefaultStyleSheet(PageColours(ui->browser->palette()));
        // The text already laid out keeps its old colours until it is read again; before the first
        // page there is nothing to reload.
        if (!ui->browser->source().isEmpty()) {
            ui->browser->reload();
        }
    }
    // Up and down in the keyword field move through the index, as they would in the list.
    if (watched == ui->editKeyword && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            // The list gets its own copy of the key while the focus stays in the field, and
            // returning true keeps the original from the field. Moving this way only changes the
            // chosen keyword; its page opens on Enter or the button.
            QKeyEvent copy(QEvent::KeyPress, key, static_cast<QKeyEvent*>(event)->modifiers());
            QCoreApplication::sendEvent(ui->lstKeywords, &copy);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zenkaru
