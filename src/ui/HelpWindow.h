#pragma once

#include <map>
#include <memory>

#include <QUrl>
#include <QWidget>

class QJsonArray;
class QStandardItem;
class QStandardItemModel;

namespace Ui {
class HelpWindow;
}

namespace zenkaru {

// The help pages built into the program, with their contents, their keyword index and the pages of
// the help context numbers, as data/help/help.json lists them.
class HelpWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HelpWindow)

public:
    explicit HelpWindow(QWidget* parent = nullptr);
    ~HelpWindow() override;

    Ui::HelpWindow* form() const { return ui.get(); }

    // The contents list beside the page shown (the first page when none is yet).
    void showContents();
    // The keyword index with `keyword` chosen, and its page.
    void showIndex(const QString& keyword);
    // The page of a help context number; the first page for a number without one.
    void showContext(int context);
    // A page of the help, "page.html" or "page.html#anchor".
    void showTarget(const QString& target);
    QUrl currentPage() const;

    // The pages' colours for a palette: headings, table heads, code and notes that read on its base.
    static QString PageColours(const QPalette& palette);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadTopics();
    void addContents(QStandardItem* parent, const QJsonArray& entries);
    void keywordTyped(const QString& text);
    void showChosenKeyword();
    // Marks the contents entry of the page shown, without opening it again.
    void followPage(const QUrl& page);

    std::unique_ptr<Ui::HelpWindow> ui;
    QStandardItemModel* m_contents;
    QStandardItemModel* m_keywords;
    std::map<int, QString> m_contexts;
    QString m_home;
    bool m_following = false;
};

} // namespace zenkaru
