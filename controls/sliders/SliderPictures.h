// The slider pictures this program draws (level tiles, fill track, fill bar and edge, knob track and
// knob): SVG files under the program folder's controls/sliders/, designed at 96 dpi and rendered at the
// screen's scale (CDPI_Class), so a 12-pixel tile is 15 pixels high at 120 dpi. The holders hand them to
// their sliders. A null image when the file is missing.
#pragma once

#include <QImage>
#include <QString>

// "knob" gives controls/sliders/knob.svg.
QImage sliderPicture(const QString &name);
