// How the self-painted controls look while disabled, one look for all of them: the back colour or
// background stays as it is, pictures, icons and frames show through at reduced strength, and captions
// turn the grey of a disabled system button's text. A control keeps its shape and place but plainly
// takes no clicks. Qt repaints a widget whose enabled state changes (its own or its window's), so the
// controls only read isEnabled() when they paint.
#pragma once

#include <QRgb>

namespace disabledlook {

constexpr double Opacity = 0.4;
constexpr QRgb Caption = 0xFF808080;

} // namespace disabledlook
