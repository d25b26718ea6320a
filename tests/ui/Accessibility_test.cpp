/*
 * Starts the program's windows through a shared fixture and asks Qt's accessibility interfaces
 * what a screen reader would be told. unnamedControls() walks a window's widgets, tabs and menus
 * and describes those without a name, so an empty list means success and a failure shows which
 * controls are at fault. The other tests compare particular names, the log's summary line and the
 * cells of rows in conflict with the expected texts.
 */
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

#include "engine/NameMessages.h"
#include "ui/ListView.h"
#include "ui/MainWindowFixture.h"
#include "ui/NewNameModel.h"
#include "ui/UiText.h"
#include "ui/Appearance.h"
#include "support/Rows.h"
#include "ui/HelpService.h"
#include "ui/TAboutBox.h"
#include "ui/TdlgOption.h"
#include "ui/TfrmImage.h"
#include "ui/TfrmLog.h"
#include "ui/TfrmMain.h"
#include "ui_TfrmMain.h"

using namespace zenkaru;
using namespace zenkaru::test;

// Every control a user can reach has a name a screen reader can say.
class AccessibilityTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyControlIsNamed();
    void namesAreWhatTheUserSees();
    void logSummaryAndConflictsAreSaid();

private:
    static QStringList unnamedControls(const QWidget& window);
    MainWindowFixture m_fixture;
};

// QtTest calls this once before the test slots, so they work on the same started fixture.
void AccessibilityTest::initTestCase()
{
    // QTEST_MAIN creates a QApplication in a program built with Qt Widgets, which is what makes
    // this downcast valid.
    ApplyApplicationLook(*static_cast<QApplication*>(QCoreApplication::instance()));
    m_fixture.writeDefaultSettingsFiles();
    m_fixture.start();
}

QStringList AccessibilityTest::unnamedControls(const QWidget& window)
{
    QStringList unnamed;
    // findChildren() searches the whole tree, hidden widgets included, so controls on a tab that
    // is not in front are checked too.
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        // The drop-down list of a combo box belongs to the box.
        bool insideComboPopup = false;
        // The climb goes through all ancestors because the parts of a drop-down list lie several
        // levels below the box. A line edit is exempt: in an editable box the user types into it,
        // so it needs a name of its own.
        for (QWidget* up = widget->parentWidget(); up != nullptr; up = up->parentWidget()) {
            if (qobject_cast<QComboBox*>(up) != nullptr && qobject_cast<QLineEdit*>(widget) == nullptr) {
                insideComboPopup = true;
            }
        }
        // Header views and scroll bars inherit from the item view and slider classes, so they have
        // to be excluded by type.
        const bool interactive =
            (qobject_cast<QAbstractButton*>(widget) != nullptr || qobject_cast<QComboBox*>(widget) != nullptr ||
             qobject_cast<QLineEdit*>(widget) != nullptr ||
             (qobject_cast<QAbstractItemView*>(widget) != nullptr && qobject_cast<QHeaderView*>(widget) == nullptr) ||
             (qobject_cast<QAbstractSlider*>(widget) != nullptr && qobject_cast<QScrollBar*>(widget) == nullptr));
        if (!interactive || insideComboPopup) {
            continue;
        }
        // A combo box reports its text as its name here; what names it is the name given to it (the
        // label's, or its own) and, for typing, the name of the edit inside it.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        // A control without an accessible interface gets an empty name here and is therefore
        // reported, not skipped.
        const QString name = qobject_cast<QComboBox*>(widget) != nullptr
                                 ? widget->accessibleName()
                                 : (accessible != nullptr ? accessible->text(QAccessible::Name) : QString());
        if (name.trimmed().isEmpty()) {
            unnamed.append(widget->metaObject()->className() + QStringLiteral(" ") + widget->objectName() +
                           QStringLiteral(" in ") + widget->parentWidget()->objectName());
        }
    }
    // Tabs are not widgets of their own, so the loop above can't see them; their text serves as
    // the name.
    for (QTabBar* bar : window.findChildren<QTabBar*>()) {
        for (int i = 0; i < bar->count(); ++i) {
            if (bar->tabText(i).isEmpty()) {
                unnamed.append(QStringLiteral("tab %1 of %2").arg(i).arg(bar->parentWidget()->objectName()));
            }
        }
    }
    // Menu items are actions, not widgets, and need this separate pass. Submenus are found as
    // menus in their own right.
    for (QMenu* menu : window.findChildren<QMenu*>()) {
        for (QAction* item : menu->actions()) {
            if (!item->isSeparator() && item->text().isEmpty()) {
                unnamed.append(QStringLiteral("menu item ") + item->objectName() + QStringLiteral(" of ") +
                               menu->objectName());
            }
        }
    }
    return unnamed;
}

void AccessibilityTest::everyControlIsNamed()
{
    const QStringList unnamed = unnamedControls(m_fixture.window());
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    QCOMPARE(unnamedControls(m_fixture.log()), QStringList());
    QCOMPARE(unnamedControls(m_fixture.option()), QStringList());
    QCOMPARE(unnamedControls(m_fixture.image()), QStringList());
    QCOMPARE(unnamedControls(m_fixture.about()), QStringList());
    // The help is opened first so that there is a window to look into.
    m_fixture.help().showContents(&m_fixture.window());
    QCOMPARE(unnamedControls(*m_fixture.help().window()), QStringList());
}

void AccessibilityTest::namesAreWhatTheUserSees()
{
    Ui::TfrmMain& ui = m_fixture.ui();
    // Gives the name handed to a screen reader, which Qt may derive from a label or the control's
    // text. accessibleName() is just the property set on the widget and can be empty even then.
    const auto nameOf = [](QWidget* widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    };
    // The box is checked through its property, because its interface would report the current
    // text; the edit inside has to carry the same name.
    QCOMPARE(ui.cbboxFName->accessibleName(), QStringLiteral("新ファイル名 / 前"));
    QCOMPARE(nameOf(ui.cbboxFName->lineEdit()), QStringLiteral("新ファイル名 / 前"));
    QCOMPARE(nameOf(ui.editSNo), QStringLiteral("連番開始番号"));
    QCOMPARE(nameOf(ui.cbboxExt->lineEdit()), QStringLiteral("ファイルの種類"));
    QCOMPARE(nameOf(ui.cbboxOldFolder->lineEdit()), QStringLiteral("変換元フォルダ"));
    QCOMPARE(nameOf(ui.lstvObj), QStringLiteral("変換対象リスト"));
    QCOMPARE(nameOf(ui.ckboxDelete), QStringLiteral("変換前のファイルを削除"));
    QCOMPARE(nameOf(ui.editUMonth), QStringLiteral("更新日時の変更 月"));
    QCOMPARE(nameOf(ui.spbtnInsert), QStringLiteral("選択したファイルの前にダミーファイルを挿入"));
}

void AccessibilityTest::logSummaryAndConflictsAreSaid()
{
    // The log's summary line is read as what it says.
    TfrmLog& log = m_fixture.log();
    const QString summary = QStringLiteral("処理対象 2 件    変換済 1 件    未変換 1 件");
    log.setRun({}, summary, {}, {});
    QLabel* line = log.findChild<QLabel*>(QStringLiteral("lblLog"));
    QCOMPARE(QAccessible::queryAccessibleInterface(line)->text(QAccessible::Name), summary);

    // A row in conflict says so with its name; its colour alone says nothing to a screen reader.
    NewNameModel rows(nullptr);
    rows.update([](std::vector<NewNameEntry>& list) {
        list = {test::newNameRow("旅行_001.jpg", "2009/01/01 00:00:00", "2009/01/01 00:00:00"),
                test::newNameRow("旅行_001.jpg", "2009/01/01 00:00:00", "2009/01/01 00:00:00"),
                test::newNameRow("旅行_002.jpg", "2009/01/01 00:00:00", "2009/01/01 00:00:00")};
    });
    // The states are set by hand, one for each row in order, so the test covers how a conflict is
    // told and not how it is found.
    rows.setStates({RowState::Duplicate, RowState::Duplicate, RowState::Ready});
    ListView view;
    view.setModel(&rows);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(&view)->tableInterface();
    // Checked before use, since an accessible object that isn't a table has no table interface.
    QVERIFY(table != nullptr);
    const QString duplicate = toQString(RowStateText(RowState::Duplicate));
    // The first column adds the state to the file name after "、", while the description holds the
    // state alone. The ready row shows that nothing is added without a conflict.
    QCOMPARE(table->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("旅行_001.jpg、") + duplicate);
    QCOMPARE(table->cellAt(1, 1)->text(QAccessible::Description), duplicate);
    QCOMPARE(table->cellAt(2, 0)->text(QAccessible::Name), QStringLiteral("旅行_002.jpg"));
    QCOMPARE(table->cellAt(2, 0)->text(QAccessible::Description), QString());
}

// The class with Q_OBJECT is defined in this .cpp, so the code moc generates for it has to be
// included here, after the class.
QTEST_MAIN(AccessibilityTest)
#include "Accessibility_test.moc"
