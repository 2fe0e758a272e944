#include "label/ESV_Label.h"

#include "CDPI_Class.h"
#include "PropertyBag.h"
#include "VbMouse.h"

#include "util/UtilColors.h"
#include "vb/ColorRef.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace {

struct FrameColours {
    uint32_t gradientStart, body, topRight, bottomLeft;
};
constexpr FrameColours NormalFrame{0xCA9566, 0xFFF7D6, 0xBA8556, 0xDAA576};
constexpr FrameColours SelectedFrame{0xDAC5A6, 0xFFFFFF, 0xFF0000, 0xFF0000};

QColor qColor(uint32_t colorRef) { return QColor::fromRgb(vb::ColorRefToArgb(colorRef)); }

} // namespace

ESV_Label::ESV_Label(QWidget *parent)
    : QWidget(parent)
{
    setMouseTracking(true);
}

void ESV_Label::changed(const QString &key)
{
    update();
    emit PropertyChanged(key);
}

void ESV_Label::setBackColor(uint32_t color)
{
    backColor_ = color;
    changed(QStringLiteral("BackColor"));
}

void ESV_Label::setForeColor(uint32_t color)
{
    foreColor_ = color;
    changed(QStringLiteral("ForeColor"));
}

void ESV_Label::setEnabledProperty(bool enabled)
{
    QWidget::setEnabled(enabled);
    changed(QStringLiteral("Enabled"));
}

void ESV_Label::setFont(const StdFont &font)
{
    font_ = font;
    changed(QStringLiteral("Font"));
}

void ESV_Label::setBackStyle(int16_t style)
{
    backStyle_ = style;
    changed(QStringLiteral("BackStyle"));
}

void ESV_Label::setBorderStyle(int16_t style)
{
    borderStyle_ = style;
    changed(QStringLiteral("BorderStyle"));
}

void ESV_Label::setCaption(const QString &caption)
{
    caption_ = caption;
    changed(QStringLiteral("Caption"));
}

void ESV_Label::setAlignment(int16_t alignment)
{
    alignment_ = alignment;
    changed(QStringLiteral("Alignment"));
}

void ESV_Label::setBorderColor(uint32_t color)
{
    StoredBorderColor = color;
    emit PropertyChanged(QStringLiteral("BorderColor"));
}

void ESV_Label::setSelected(bool selected)
{
    IsSelected = selected;
    if (isVisible())
        repaint();
    else
        update();
}

QFont ESV_Label::qtFont() const
{
    return qtFontForStdFont(font_, CDPI_Class::instance().GetDpiY());
}

QRect ESV_Label::label1Geometry() const
{
    // 60 and 15 twips from the control's edges: 4 and 1 pixels at 96 dpi.
    const CDPI_Class &dpi = CDPI_Class::instance();
    const QFontMetrics metrics(qtFont());
    return QRect(dpi.ScaleX(4), dpi.ScaleY(1), metrics.horizontalAdvance(caption_), metrics.height());
}

void ESV_Label::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    if (backStyle_ == 1)
        painter.fillRect(rect(), qColor(backColor_));

    const FrameColours &c = IsSelected ? SelectedFrame : NormalFrame;
    // Windows lines: from (1, y) to (w - 1, y) colours columns 1 to w - 2.
    auto row = [&](int y, uint32_t colour) { painter.fillRect(QRect(1, y, w - 2, 1), qColor(colour)); };
    auto column = [&](int x, uint32_t colour) { painter.fillRect(QRect(x, 1, 1, h - 2), qColor(colour)); };
    for (int i = 1; i <= 5; ++i)
        row(i, static_cast<uint32_t>(Util_BlendColors(static_cast<int32_t>(c.gradientStart), static_cast<int32_t>(c.body), (i - 1) / 4.0f)));
    if (h > 7) // rows 6 to h - 2; a lower label shows gradient rows down to its bottom border
        painter.fillRect(QRect(1, 6, w - 2, h - 7), qColor(c.body));
    row(0, c.topRight);
    row(h - 1, c.bottomLeft);
    column(0, c.bottomLeft);
    column(w - 1, c.topRight);
    const QColor back = qColor(backColor_);
    for (const QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
        painter.fillRect(QRect(corner, QSize(1, 1)), back);

    static constexpr Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    painter.setFont(qtFont());
    painter.setPen(qColor(foreColor_));
    painter.drawText(label1Geometry(), alignments[alignment_ >= 0 && alignment_ <= 2 ? alignment_ : 0] | Qt::AlignTop | Qt::TextSingleLine,
                     caption_);
}

void ESV_Label::mousePressEvent(QMouseEvent *event)
{
    click_.press(true);
    vbmouse::raise(this, event);
}

void ESV_Label::mouseMoveEvent(QMouseEvent *event)
{
    vbmouse::raise(this, event);
}

void ESV_Label::mouseReleaseEvent(QMouseEvent *event)
{
    vbmouse::raise(this, event);
    if (click_.release(event, rect()))
        emit Click();
}

void ESV_Label::ReadProperties(const PropertyBag &bag, const StdFont &containerFont)
{
    backColor_ = bag.readColor(QStringLiteral("BackColor"), 0x8000000F);
    foreColor_ = bag.readColor(QStringLiteral("ForeColor"), 0x80000012);
    QWidget::setEnabled(bag.readBool(QStringLiteral("Enabled"), true));
    containerFont_ = containerFont;
    font_ = bag.readFont(QStringLiteral("Font"), containerFont);
    backStyle_ = bag.readInteger(QStringLiteral("BackStyle"), 1);
    borderStyle_ = bag.readInteger(QStringLiteral("BorderStyle"), 0);
    caption_ = bag.readString(QStringLiteral("Caption"), QStringLiteral("Label1"));
    alignment_ = bag.readInteger(QStringLiteral("Alignment"), 0);
    StoredBorderColor = bag.readColor(QStringLiteral("BorderColor"), 0x80000008);
    update();
}

void ESV_Label::WriteProperties(PropertyBag &bag) const
{
    bag.writeColor(QStringLiteral("BackColor"), backColor_, 0x8000000F);
    bag.writeColor(QStringLiteral("ForeColor"), foreColor_, 0x80000012);
    bag.writeBool(QStringLiteral("Enabled"), Enabled(), true);
    bag.writeFont(QStringLiteral("Font"), font_, containerFont_);
    bag.writeLong(QStringLiteral("BackStyle"), backStyle_, 1);
    bag.writeLong(QStringLiteral("BorderStyle"), borderStyle_, 0);
    bag.writeString(QStringLiteral("Caption"), caption_, QStringLiteral("Label1"));
    bag.writeLong(QStringLiteral("Alignment"), alignment_, 0);
    bag.writeColor(QStringLiteral("BorderColor"), StoredBorderColor, 0x80000008);
}
