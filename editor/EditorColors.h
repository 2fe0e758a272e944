// The editor's colours are COLORREF values (0x00BBGGRR, or a system-colour code); this is how one
// reaches Qt's painting.
#pragma once

#include "vb/ColorRef.h"

#include <QColor>

#include <cstdint>

inline QColor bgrColor(int32_t colorRef)
{
    return QColor::fromRgb(vb::ColorRefToArgb(static_cast<uint32_t>(colorRef)));
}
