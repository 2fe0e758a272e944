// The splash window's picture, shape and label.
#include "frmStartUp.h"

#include "CDPI_Class.h"
#include "StdFont.h"

#include "util/PortPaths.h"

#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>

namespace {

// The shape: the picture without its outermost pixels, with stepped corners (right and bottom
// edges exclusive).
constexpr std::array<std::array<int32_t, 4>, 16> kRegionRects = {{
    {15, 1, 393, 2},  {10, 2, 396, 3},   {7, 3, 399, 4},     {5, 4, 401, 5},
    {4, 5, 402, 6},   {3, 6, 403, 7},    {2, 7, 404, 8},     {2, 8, 405, 9},
    {1, 9, 406, 121}, {2, 121, 405, 123}, {3, 123, 404, 124}, {4, 124, 403, 125},
    {5, 125, 402, 126}, {7, 126, 400, 127}, {9, 127, 398, 128}, {12, 128, 395, 129},
}};

// Stores the value low byte first whatever the host's byte order: 406 (0x196) becomes the bytes
// 0x96, 0x01, 0, 0. The index is unchecked, so offset + 3 must stay inside the block.
void putLong(std::array<uint8_t, frmStartUp::RegionDataSize> &data, size_t offset, int32_t value)
{
    const auto v = static_cast<uint32_t>(value);
    for (size_t i = 0; i < 4; ++i)
        data[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

int32_t getLong(const std::array<uint8_t, frmStartUp::RegionDataSize> &data, size_t offset)
{
    // Each byte is widened to unsigned before its shift, so the top byte can reach bit 31 without
    // overflowing a signed int.
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(data[offset + i]) << (8 * i);
    return static_cast<int32_t>(v);
}

} // namespace

// A 32-byte header plus 16 rectangles of 16 bytes fills the 288 bytes exactly. Adding a row to
// kRegionRects needs a larger RegionDataSize, or the last writes run past the array.
std::array<uint8_t, frmStartUp::RegionDataSize> frmStartUp::BuildRegionData()
{
    std::array<uint8_t, RegionDataSize> data{};
    putLong(data, 0, 32);
    putLong(data, 4, 1);
    putLong(data, 8, static_cast<int32_t>(kRegionRects.size()));
    putLong(data, 12, static_cast<int32_t>(kRegionRects.size() * 16));
    // These four values are the bounding box of kRegionRects (smallest left and top, largest right
    // and bottom), so they must change together with the table.
    putLong(data, 16, 1);
    putLong(data, 20, 1);
    putLong(data, 24, 406);
    putLong(data, 28, 129);
    size_t offset = 32;
    for (const auto &rect : kRegionRects) {
        for (int32_t value : rect) {
            putLong(data, offset, value);
            offset += 4;
        }
    }
    return data;
}

QRegion frmStartUp::regionFromData(const std::array<uint8_t, RegionDataSize> &data)
{
    QRegion region;
    // The count comes from the block itself, so it is capped at (288 - 32) / 16 = 16 rectangles. A
    // zero or negative count skips the loop and gives an empty region.
    const int32_t count = std::min(getLong(data, 8), static_cast<int32_t>((RegionDataSize - 32) / 16));
    for (int32_t i = 0; i < count; ++i) {
        const size_t at = 32 + static_cast<size_t>(i) * 16;
        const int32_t left = getLong(data, at);
        const int32_t top = getLong(data, at + 4);
        // QRect wants a width and a height, so the exclusive edges are subtracted: {15, 1, 393, 2}
        // becomes 378 wide and 1 high.
        region += QRect(left, top, getLong(data, at + 8) - left, getLong(data, at + 12) - top);
    }
    return region;
}

frmStartUp::frmStartUp(QWidget *owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setFixedSize(Width, Height);
    setAttribute(Qt::WA_ShowWithoutActivating);
    picture_ = QImage(Width, Height, QImage::Format_RGB32);
    // This grey remains the whole picture when the artwork cannot be loaded, and shows through
    // wherever the artwork is transparent.
    picture_.fill(QColor(0xf0, 0xf0, 0xf0));
    QSvgRenderer artwork(corvanta::programFolder() + QStringLiteral("/splash/splash.svg"));
    if (artwork.isValid()) {
        QPainter painter(&picture_);
        artwork.render(&painter, QRectF(0, 0, Width, Height));
    }
    setMask(regionFromData(BuildRegionData()));

    labelVersion_ = new QLabel(QStringLiteral("Version 1.0"), this);
    labelVersion_->setAttribute(Qt::WA_TranslucentBackground);
    // Bold 9.75 points at 96 dpi is a 13-pixel em.
    labelVersion_->setFont(qtFontForEmHeight(QStringLiteral("Palatino Linotype"), 13, 700, false, false, false));
    QPalette p = labelVersion_->palette();
    p.setColor(QPalette::WindowText, QColor(0x40, 0, 0));
    labelVersion_->setPalette(p);
    // Off 96 dpi the label moves to the splash's left text column.
    const CDPI_Class &dpi = CDPI_Class::instance();
    const bool designDpi = dpi.GetDpiX() == 96 && dpi.GetDpiY() == 96;
    labelVersion_->move(dpi.TwipsToPixelsX(designDpi ? 4380 : 480), dpi.TwipsToPixelsY(660));
    labelVersion_->adjustSize();

    // With no screen the window keeps its default place. On a 1920 x 1080 screen at the origin the
    // centre is (959, 539), which puts the corner at (756, 474).
    if (const QScreen *screen = this->screen())
        move(screen->geometry().center() - QPoint(Width / 2, Height / 2));
}

void frmStartUp::setVersionText(const QString &text)
{
    labelVersion_->setText(text);
    // The label does not resize by itself outside a layout, so a longer text would be cut off
    // without this.
    labelVersion_->adjustSize();
}

void frmStartUp::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}
