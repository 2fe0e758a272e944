/*
 * Loads a slider picture at its design size and, where the screen scale asks for another size,
 * renders the SVG again at that size instead of stretching pixels.
 */
#include "sliders/SliderPictures.h"

#include "CDPI_Class.h"
#include "ControlPictures.h"

QImage sliderPicture(const QString &name)
{
    const QString path = QStringLiteral("sliders/") + name + QStringLiteral(".svg");
    const QImage design = controlPicture(path);
    if (design.isNull())
        return design;
    const CDPI_Class &dpi = CDPI_Class::instance();
    const QSize scaled(dpi.ScaleX(design.width()), dpi.ScaleY(design.height()));
    return scaled == design.size() ? design : controlPicture(path, scaled);
}
