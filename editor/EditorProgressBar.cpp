// Painting the progress bar.
#include "EditorProgressBar.h"

#include "EditorColors.h"
#include "StdFont.h"

#include "util/UtilNumbers.h"

#include <QPainter>

#include <cmath>

// Keeps the task text, fill width and percentage as ready values, which setTitle and setFactor
// store before asking for a repaint; paintEvent then draws from them alone. The bar starts hidden
// with a fixed height, so its owner has to show it.
EditorProgressBar::EditorProgressBar(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(BarHeight);
    hide();
}

void EditorProgressBar::setTitle(const QString &title)
{
    if (title == title_)
        return;
    title_ = title;
    ++titleSets_;
    update();
}

void EditorProgressBar::setFactor(double factor)
{
    const double track = std::max(trackWidth(), 0);
    // The fraction is cut off: a widget 242 wide has a track of 130, and factor 0.33 fills 42
    // pixels.
    fillWidth_ = static_cast<int32_t>(Util_Clamp(track * factor, 0, track));
    // Rounded down, so 0.999 still reads 99 % and 100 % appears only at a factor of 1 or more.
    percentText_ = QString::number(static_cast<int32_t>(std::floor(Util_Clamp(factor * 100, 0, 100)))) +
                   QStringLiteral(" %");
    update();
}

void EditorProgressBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.setPen(palette().windowText().color());
    p.drawText(QRect(0, 4, TrackLeft - 4, height() - 4), Qt::AlignLeft | Qt::AlignTop, title_);
    const QRect track(TrackLeft, 2, std::max(trackWidth(), 0), 21);
    p.setPen(Qt::black);
    p.drawRect(track.adjusted(0, 0, -1, -1));
    // The fill in the desktop colour, framed dark blue.
    p.fillRect(QRect(TrackLeft, 2, fillWidth_, 21), palette().highlight());
    p.setPen(bgrColor(0x800000));
    // At fill 0 the adjusted rectangle would have width -1.
    if (fillWidth_ > 0)
        p.drawRect(QRect(TrackLeft, 2, fillWidth_, 21).adjusted(0, 0, -1, -1));
    StdFont percentFont;
    percentFont.Name = QStringLiteral("Palatino Linotype");
    percentFont.Size = 9.75;
    percentFont.Bold = true;
    percentFont.Weight = 700;
    p.setFont(qtFontForStdFont(percentFont, logicalDpiY()));
    p.setPen(palette().windowText().color());
    p.drawText(QRect(width() - 37, 1, 37, height() - 1), Qt::AlignLeft | Qt::AlignTop, percentText_);
}
