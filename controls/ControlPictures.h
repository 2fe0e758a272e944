// Pictures of the controls: SVG files drawn for this program, under controls/ in the program folder,
// rendered at their own pixel size (or a given one) with transparency. A missing or unreadable file gives
// a null image, which the controls treat as "no picture".
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// relativePath below the program folder's controls/ folder, e.g. "toolbar/play.svg".
QImage controlPicture(const QString &relativePath, QSize size = QSize());
