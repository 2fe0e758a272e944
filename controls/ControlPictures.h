// The pictures this program draws for its controls (slider tiles, tracks, knobs): SVG files in the
// program folder's controls/ folder, each drawn for 96 dpi at its own size and rendered here at the
// screen's scale (CDPI_Class), so a 12-pixel tile becomes 15 pixels at 120 dpi. UI thread.
#pragma once

#include <QImage>
#include <QString>

// "knob" gives controls/knob.svg rendered with a transparent background; a null image when the file
// is missing or unreadable.
QImage ControlPicture(const QString &name);
