#include "ui/Appearance.h"

#include <QApplication>
#include <QFont>

#include "ui/CommandIcons.h"
#include "ui/UiText.h"

namespace zenkaru {

void ApplyApplicationLook(QApplication& application)
{
    QApplication::setApplicationName(kApplicationTitle);
    QApplication::setApplicationDisplayName(QString());
    QApplication::setWindowIcon(ProgramIcon());
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setFamilies(
        {QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans JP"), QStringLiteral("sans-serif")});
    font.setPixelSize(12);
    application.setFont(font);
}

} // namespace zenkaru
