/*
 * Shows each box or dialog modally and turns the user's answer into a plain value: a bool, an
 * optional text, or a path that is empty after a cancel. A call returns only once its window is
 * closed, but events are still handled meanwhile, so timers and signals can run before the caller
 * goes on.
 */
#include "ui/QtUserDialogs.h"

#include <algorithm>

#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include "ui/FolderDialog.h"
#include "ui/UiText.h"

namespace zenkaru {
namespace {

// The messages are written with "\r\n" line breaks; a label wants "\n".
QString displayText(const QString& text)
{
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return shown;
}

void showBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text, const QString& button)
{
    QMessageBox box(icon, title, displayText(text), QMessageBox::NoButton, parent);
    // As the only button it is also the escape button, so the Escape key closes the box.
    box.addButton(button, QMessageBox::AcceptRole);
    box.exec();
}

} // namespace

void QtUserDialogs::message(QWidget* parent, const QString& text)
{
    showBox(parent, QMessageBox::NoIcon, kApplicationTitle, text, QStringLiteral("OK"));
}

void QtUserDialogs::error(QWidget* parent, const QString& text)
{
    showBox(parent, QMessageBox::Critical, kApplicationTitle, text, QStringLiteral("OK"));
}

bool QtUserDialogs::confirm(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("確認"), displayText(text), QMessageBox::NoButton, parent);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    box.setDefaultButton(ok);
    // Escape or closing the box counts as a cancel, and confirm() then returns false.
    box.setEscapeButton(cancel);
    box.exec();
    // The clicked button is compared because exec() returns no meaningful code for buttons added
    // by hand.
    return box.clickedButton() == ok;
}

void QtUserDialogs::warning(QWidget* parent, const QString& text, const QString& button)
{
    showBox(parent, QMessageBox::Warning, QStringLiteral("警告"), text, button);
}

std::optional<QString> QtUserDialogs::inputText(QWidget* parent, const QString& caption, const QString& prompt,
                                                const QString& initial)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(initial);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("キャンセル"));
    // A long file name shows whole, as far as the screen allows.
    if (auto* edit = dialog.findChild<QLineEdit*>(); edit != nullptr) {
        const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
        // Four fifths of the usable width, multiplied first to stay in whole numbers: 1920 gives
        // 1536. Without a screen, 1000 pixels are assumed.
        const int room = screen != nullptr ? screen->availableGeometry().width() * 4 / 5 : 1000;
        // The text and two wide letters to spare, the margins inside the field, and 16 pixels
        // more.
        const int wanted = edit->fontMetrics().horizontalAdvance(initial + QStringLiteral("MM")) +
                           edit->textMargins().left() + edit->textMargins().right() + 16;
        // The field's own minimum is the lower bound and the screen's room the upper one, which
        // wins: a wanted 2000 becomes 1536 on the screen above.
        edit->setMinimumWidth(std::min(std::max(wanted, edit->minimumSizeHint().width()), room));
    }
    if (dialog.exec() != QDialog::Accepted) {
        // Kept apart from an empty text, which the user can accept with OK.
        return std::nullopt;
    }
    return dialog.textValue();
}

QString QtUserDialogs::openFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

QString QtUserDialogs::saveFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
{
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Lets the user name a file that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::ReadOnly, false);
    // The list is checked too, since constFirst() needs at least one entry.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

QString QtUserDialogs::selectFolder(QWidget* parent, const QString& title, const QString& start)
{
    // Like the file dialogs, gives an empty string when cancelled.
    return QFileDialog::getExistingDirectory(parent, title, FolderChooserStart(start));
}

void QtUserDialogs::showModal(QDialog& window)
{
    // The result code is dropped: a caller that needs the answer must get it from the window
    // itself.
    window.exec();
}

} // namespace zenkaru
