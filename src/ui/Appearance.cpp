#include "ui/Appearance.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QLineEdit>
#include <QStyle>

#include "ui/CommandIcons.h"
#include "ui/UiText.h"

namespace zenkaru {
namespace {

// Fits the number fields to the font they are shown in, whichever window they are in.
class FieldFitter final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Polish || type == QEvent::FontChange || type == QEvent::StyleChange) {
            if (auto* edit = qobject_cast<QLineEdit*>(watched); edit != nullptr) {
                const QVariant chars = edit->property("chars");
                if (chars.isValid()) {
                    edit->setFixedWidth(FieldWidthForDigits(*edit, chars.toInt()));
                }
            }
        }
        return false;
    }
};

} // namespace

int FieldWidthForDigits(const QLineEdit& edit, int chars)
{
    const QMargins text = edit.textMargins();
    const int frame = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &edit);
    // The edit keeps 2 pixels either side of its text inside the frame.
    return edit.fontMetrics().horizontalAdvance(QString(chars, QLatin1Char('0'))) + text.left() + text.right() +
           2 * frame + 2 * 2 + 2;
}

void ApplyApplicationLook(QApplication& application)
{
    QApplication::setApplicationName(kApplicationTitle);
    QApplication::setApplicationDisplayName(QString());
    QApplication::setWindowIcon(ProgramIcon());
    // The desktop's face and size stay; Japanese faces come next so that kanji take their
    // Japanese forms when the desktop's face has none.
    QFont font = QApplication::font();
    QStringList families = font.families();
    if (families.isEmpty()) {
        families.append(font.family());
    }
    for (const QString& japanese : {QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans JP")}) {
        if (!families.contains(japanese)) {
            families.append(japanese);
        }
    }
    font.setFamilies(families);
    application.setFont(font);
    const QString fitterName = QStringLiteral("zenkaruFieldFitter");
    if (application.findChild<QObject*>(fitterName, Qt::FindDirectChildrenOnly) == nullptr) {
        auto* fitter = new FieldFitter(&application);
        fitter->setObjectName(fitterName);
        application.installEventFilter(fitter);
    }
}

} // namespace zenkaru
