#pragma once

#include <QObject>
#include <QPointer>

#include "ui/HelpWindow.h"

class QWidget;

namespace zenkaru {

// The program's help: its contents, its index at a keyword and its topics by help context number,
// each shown in the help window owned by the window that asked (so that it can be used beside a
// modal dialog); and F1, which opens the topic of the focused control or of the nearest control
// around it that has a number.
class HelpService final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HelpService)

public:
    explicit HelpService(QObject* parent = nullptr);
    ~HelpService() override;

    void showContents(QWidget* caller);
    void showIndex(QWidget* caller, const QString& keyword);
    void showContext(QWidget* caller, int context);
    // Null until help was first shown.
    HelpWindow* window() const { return m_window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    HelpWindow& windowFor(QWidget* caller);

    QPointer<HelpWindow> m_window;
};

// Gives a window of the program and its controls their help context numbers.
void AssignHelpContexts(QWidget& window);
// The number of `widget` or of its nearest ancestor that has one; 0 when none has.
int HelpContextOf(const QWidget* widget);

} // namespace zenkaru
