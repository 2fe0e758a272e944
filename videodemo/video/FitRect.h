// Where the picture goes inside its holder: at its own size and centred when it fits, otherwise scaled
// down to fit with its aspect ratio kept. Every pixel value rounds to the nearest whole pixel, halves to
// the even one (a 400 x 400 holder and a 640 x 360 picture give top 87.5 -> 88).
#pragma once

#include <QRect>
#include <QSize>

#include <optional>

// Empty when either size has no area (a minimised holder, or no picture): the caller then leaves the
// picture where it is.
std::optional<QRect> fitRect(QSize holder, QSize native);
