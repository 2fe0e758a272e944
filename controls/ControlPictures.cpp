/*
 * Renders an SVG picture from the program folder into an image.
 */
#include "ControlPictures.h"

#include "util/PortPaths.h"

#include <QPainter>
#include <QSvgRenderer>

QImage controlPicture(const QString &relativePath, QSize size)
{
    QSvgRenderer renderer(corvanta::programFolder() + QStringLiteral("/controls/") + relativePath);
    if (!renderer.isValid())
        return QImage();
    if (!size.isValid())
        size = renderer.defaultSize();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before the partly transparent drawing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}
