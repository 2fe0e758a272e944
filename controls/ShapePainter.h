// The toolkit's shape element drawn with Qt: kinds 0 rectangle, 1 square, 2 oval, 3 circle, 4 rounded
// rectangle, 5 rounded square; a one-pixel border inside the element's rectangle (a rectangle's outline
// covers columns x..x+w-1 and rows y..y+h-1, as on Windows), line styles 0 transparent to 6 inside
// solid, and an optional solid fill. Squares and circles take the shorter side, centred. Rounded kinds
// use a corner radius of a sixth of the shorter side (at least 2 px) and are drawn anti-aliased; straight
// kinds are drawn on whole pixels.
#pragma once

#include <QPainter>
#include <QRect>

#include <cstdint>
#include <optional>

struct ShapeStyle {
    int32_t kind = 0;
    int32_t borderStyle = 1;  // 0 transparent, 1 solid, 2 dash, 3 dot, 4 dash-dot, 5 dash-dot-dot, 6 inside solid
    uint32_t borderColor = 0; // COLORREF, system colours allowed
    std::optional<uint32_t> fillColor; // none: transparent inside
};

void paintShape(QPainter &painter, const QRect &rect, const ShapeStyle &style);
