/*
 * Supplies the repeat button's picture in colour and, computed from the same file, in grey.
 */
#include "frmContainer.h"

#include "ControlPictures.h"

namespace {

QImage repeatPicture() { return controlPicture(QStringLiteral("toolbar/repeat-recording.svg")); }

} // namespace

QImage frmContainer::Image1()
{
    return repeatPicture();
}

QImage frmContainer::Image2()
{
    const QImage picture = repeatPicture();
    if (picture.isNull())
        return picture;
    QImage grey = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            // Halves the grey and lifts it into 128 to 255, so black becomes 128, 200 becomes 228
            // and white stays 255; alpha is kept.
            const int g = 128 + qGray(line[x]) / 2;
            line[x] = qRgba(g, g, g, qAlpha(line[x]));
        }
    }
    return grey;
}
