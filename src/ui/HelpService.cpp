/*
 * Ties widgets to help topics and shows those topics in a single help window. A table assigns
 * numbers, which are kept as a dynamic property on the widgets; a lookup climbs the parents to the
 * nearest number. An event filter on the whole application turns F1 into that lookup. Requests go
 * through windowFor, which creates the help window when there is none and otherwise hands it to
 * the window that asks.
 */
#include "ui/HelpService.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include "ui/HelpWindow.h"
#include "ui/WindowPlacement.h"

namespace zenkaru {
namespace {

constexpr const char* kHelpContextProperty = "helpContext";

// Both names are compared with objectName; controls may share a number, as the three lists share
// 32.
struct HelpContext
{
    const char* window;
    const char* control; // nullptr for the window itself
    int context;
};

// clang-format off
constexpr HelpContext kHelpContexts[] = {
    {"TfrmMain", nullptr, 2},
    {"TfrmMain", "statBar", 18},
    {"TfrmMain", "lstvOld", 32},
    {"TfrmMain", "lstvObj", 32},
    {"TfrmMain", "lstvNew", 32},
    {"TfrmMain", "rdgpMode", 42},
    {"TfrmMain", "tsheetBase", 60},
    {"TfrmMain", "tsheetAdd", 70},
    {"TfrmMain", "rdgpOldName", 72},
    {"TfrmMain", "rdgpABCRenban", 74},
    {"TfrmMain", "rdgpABCEdaban", 74},
    {"TfrmMain", "tsheetStr", 76},
    {"TfrmMain", "tsheetTime", 78},
    {"TfrmMain", "ckboxDelete", 148},
    {"TfrmMain", "ckboxFolder", 150},
    {"TfrmMain", "ckboxDspFld", 152},
    {"TfrmMain", "lblExt", 154},
    {"TfrmMain", "cbboxExt", 154},
    {"TfrmMain", "btnExt", 154},
    {"TfrmLog", nullptr, 20},
    {"TfrmLog", "HelpBtn", 20},
    {"TfrmLog", "PanelTop", 70},
    // The dialog's own pages are its help button's topic.
    {"TdlgOption", nullptr, 158},
    {"TdlgOption", "HelpBtn", 158},
};
// clang-format on

} // namespace

void AssignHelpContexts(QWidget& window)
{
    for (const HelpContext& entry : kHelpContexts) {
        if (window.objectName() != QLatin1String(entry.window)) {
            continue;
        }
        QWidget* control =
            entry.control == nullptr ? &window : window.findChild<QWidget*>(QLatin1String(entry.control));
        if (control != nullptr) {
            control->setProperty(kHelpContextProperty, entry.context);
        }
    }
}

int HelpContextOf(const QWidget* widget)
{
    // An unset property converts to 0, so the climb goes on: a field inside tsheetTime with no
    // nearer number gives 78. It also passes from a window to its owner.
    for (; widget != nullptr; widget = widget->parentWidget()) {
        if (const int context = widget->property(kHelpContextProperty).toInt(); context > 0) {
            return context;
        }
    }
    return 0;
}

HelpService::HelpService(QObject* parent) : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

HelpService::~HelpService()
{
    // The QPointer is null if an owner was destroyed and took the help window with it, so it is
    // not deleted twice.
    delete m_window.data();
}

HelpWindow& HelpService::windowFor(QWidget* caller)
{
    QWidget* owner = caller != nullptr ? caller->window() : nullptr;
    if (m_window == nullptr) {
        m_window = new HelpWindow(owner);
        if (owner != nullptr) {
            CentreWindowOver(*m_window, *owner);
        }
    } else if (m_window->parentWidget() != owner) {
        // Owned by the window that asked: beside a modal dialog, the help is that dialog's own.
        const QRect place = m_window->geometry();
        // Passing the flags keeps it a window of its own; setParent without them would embed it in
        // the owner.
        m_window->setParent(owner, m_window->windowFlags());
        m_window->setGeometry(place);
    }
    // Needed after a change of owner too, as setParent hides the widget.
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    return *m_window;
}

void HelpService::showContents(QWidget* caller)
{
    windowFor(caller).showContents();
}

void HelpService::showIndex(QWidget* caller, const QString& keyword)
{
    windowFor(caller).showIndex(keyword);
}

void HelpService::showContext(QWidget* caller, int context)
{
    windowFor(caller).showContext(context);
}

bool HelpService::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        // An application filter also sees keys sent to objects that are not widgets; the cast
        // drops those.
        auto* widget = qobject_cast<QWidget*>(watched);
        // Within the help itself, F1 has nothing more to show.
        if (widget != nullptr && widget->window() != m_window) {
            if (const int context = HelpContextOf(widget); context > 0) {
                showContext(widget, context);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zenkaru
