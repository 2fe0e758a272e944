#include "ControlPictures.h"

#include "CDPI_Class.h"

#include "util/PortPaths.h"

#include <QPainter>
#include <QSvgRenderer>

QImage ControlPicture(const QString &name)
{
    QSvgRenderer svg(corvanta::programFolder() + QStringLiteral("/controls/") + name + QStringLiteral(".svg"));
    if (!svg.isValid())
        return {};
    const CDPI_Class &dpi = CDPI_Class::instance();
    const QSize design = svg.defaultSize();
    QImage picture(dpi.ScaleX(design.width()), dpi.ScaleY(design.height()), QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return {};
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    svg.render(&painter);
    return picture;
}
