/*
 * Answers a view's questions about the result log from two parallel lists, the rows and their
 * reasons, matched by row number. data() hands out full paths; PathDelegate shortens them through
 * ElidePath() only while a cell's style option is filled, so the tool tip still has the whole
 * path.
 */
#include "ui/LogModel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>

#include "ui/UiText.h"

namespace zenkaru {

LogModel::LogModel(QObject* parent)
    : RowTableModel<LogEntry>({QStringLiteral("M"), QStringLiteral("処理内容"), QStringLiteral("処理結果"),
                               QStringLiteral("T"), QStringLiteral("変換前ファイル名"),
                               QStringLiteral("変換前作成日時"), QStringLiteral("変換前更新日時"),
                               QStringLiteral("変換後ファイル名"), QStringLiteral("変換後作成日時"),
                               QStringLiteral("変換後更新日時"), QStringLiteral("理由")},
                              parent)
{
}

QVariant LogModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= size()) {
        return {};
    }
    const auto at = static_cast<std::size_t>(index.row());
    // The reasons may be fewer than the rows; a row past their end counts as one without a reason.
    const QString reason = at < m_reasons.size() ? m_reasons[at] : QString();
    const bool pathColumn = index.column() == 4 || index.column() == 7;
    if (role != Qt::DisplayRole && !(role == Qt::ToolTipRole && (pathColumn || !reason.isEmpty()))) {
        return {};
    }
    // Answered before the field table below, which ends at column 9: column 10 would read past it.
    if (index.column() == kReasonColumn) {
        return reason;
    }
    const LogEntry& row = m_rows[at];
    if (role == Qt::ToolTipRole && !pathColumn) {
        return reason;
    }
    const std::string* const fields[] = {&row.Operation,  &row.OperationText, &row.ResultText,  &row.TimeMode,
                                         &row.OldPath,    &row.OldCreated,    &row.OldModified, &row.NewPath,
                                         &row.NewCreated, &row.NewModified};
    const QString text = toQString(*fields[index.column()]);
    // The tool tip of a path cell in a failed row holds both, the path first and the reason on the
    // next line.
    return role == Qt::ToolTipRole && !reason.isEmpty() ? text + QStringLiteral("\n") + reason : text;
}

} // namespace zenkaru

namespace zenkaru {

QString ElidePath(const QString& path, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(path) <= width) {
        return path;
    }
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // The name keeps its leading slash: "/a/b.txt" splits into "/a" and "/b.txt", so the two join
    // again without a separator.
    const QString name = slash < 0 ? path : path.mid(slash);
    const QString ellipsis(QChar(0x2026));
    const int room = width - metrics.horizontalAdvance(name);
    // No slash, or only the one at the root, leaves no folder to cut; nor is one shown when not
    // even an ellipsis fits beside the name.
    if (slash <= 0 || room < metrics.horizontalAdvance(ellipsis)) {
        return metrics.elidedText(slash < 0 ? path : path.mid(slash + 1), Qt::ElideMiddle, width);
    }
    const QString folder = metrics.elidedText(path.left(slash), Qt::ElideMiddle, room);
    return (folder.isEmpty() ? ellipsis : folder) + name;
}

void PathDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    // The base class fills in the text and the font first; the cut is measured with both.
    QStyledItemDelegate::initStyleOption(option, index);
    const QWidget* widget = option->widget;
    const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    // The cell's text stands inside a margin on either side.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    option->text = ElidePath(option->text, option->fontMetrics, option->rect.width() - 2 * margin);
}

} // namespace zenkaru
