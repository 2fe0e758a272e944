// How the marks box's list draws an entry ("title  (mm:ss.hh)") that is wider than the list: the title
// is shortened with an ellipsis and the mark's time stays in view, since the time is what tells the
// entries apart. The entry's text itself stays whole (the box shows it when it is picked).
#pragma once

#include <QStyledItemDelegate>

class QFontMetrics;

class MarkEntryDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // `caption` as it fits into `width` pixels: whole when it fits, else the title shortened before the
    // time in parentheses; a caption without a time is shortened at its end.
    static QString Fit(const QFontMetrics &metrics, const QString &caption, int width);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
