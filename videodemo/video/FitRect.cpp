// The fit rectangle of the picture in its holder.
#include "video/FitRect.h"

#include "vb/Rounding.h"

namespace {

// Works in doubles and turns each computed pixel value into an integer through roundPixels, so
// centring and scaling round alike.
int roundPixels(double value) { return static_cast<int>(vb::RoundHalfEven(value)); }

} // namespace

std::optional<QRect> fitRect(QSize holder, QSize native)
{
    const double w = holder.width(), h = holder.height();
    const double nw = native.width(), nh = native.height();
    if (w <= 0 || h <= 0 || nw <= 0 || nh <= 0)
        return std::nullopt;
    if (w >= nw && h >= nh)
        return QRect(roundPixels((w - nw) / 2), roundPixels((h - nh) / 2), native.width(), native.height());
    const double ratio = nw / nh;
    int width, height;
    // A holder wider in shape than the picture is limited by its height: 800 x 300 with a 640 x
    // 360 picture gives width 533, height 300 and left 133.5 -> 134.
    if (w / h >= ratio) {
        width = roundPixels(h * ratio);
        height = holder.height();
    } else {
        width = holder.width();
        height = roundPixels(w * nh / nw);
    }
    return QRect(roundPixels((w - width) / 2), roundPixels((h - height) / 2), width, height);
}
