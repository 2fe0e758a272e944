// Drawing a marks list entry shortened before its time.
#include "MarkEntryDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

#include <algorithm>

// Fit cuts the caption at its last "  (" and elides only the part before it, while paint feeds it
// the style's text width less the margins. With 100 pixels and a time 40 wide, the title gets 60;
// if the time alone is too wide, the title gets 0 and the time is still appended whole.
QString MarkEntryDelegate::Fit(const QFontMetrics &metrics, const QString &caption, int width)
{
    if (metrics.horizontalAdvance(caption) <= width)
        return caption;
    const qsizetype timeAt = caption.lastIndexOf(QLatin1String("  ("));
    if (timeAt < 0 || !caption.endsWith(QLatin1Char(')')))
        return metrics.elidedText(caption, Qt::ElideRight, width);
    const QString time = caption.mid(timeAt);
    const int room = width - metrics.horizontalAdvance(time);
    return metrics.elidedText(caption.left(timeAt), Qt::ElideRight, std::max(room, 0)) + time;
}

void MarkEntryDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // The style keeps a margin inside the text's rectangle on either side.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &opt, widget) + 1;
    const int width = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget).width() - 2 * margin;
    // Only the copied option changes, and its text is fitted before the style draws, so the style
    // has no need to elide the end.
    opt.text = Fit(opt.fontMetrics, opt.text, width);
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}
