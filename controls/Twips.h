// Windows and dialogs laid out in twips, as they were designed, placed at the screen's DPI.
#pragma once

#include "CDPI_Class.h"

#include <QRect>
#include <QSize>

inline QRect TwipsRect(int32_t left, int32_t top, int32_t width, int32_t height)
{
    const CDPI_Class &dpi = CDPI_Class::instance();
    return QRect(dpi.TwipsToPixelsX(left), dpi.TwipsToPixelsY(top), dpi.TwipsToPixelsX(width),
                 dpi.TwipsToPixelsY(height));
}

inline QSize TwipsSize(int32_t width, int32_t height)
{
    const CDPI_Class &dpi = CDPI_Class::instance();
    return QSize(dpi.TwipsToPixelsX(width), dpi.TwipsToPixelsY(height));
}
