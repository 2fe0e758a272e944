// How both programs meet a desktop set to more than 96 dots per inch.
//
// Every window here is laid out in fixed pixels, designed at 96 dpi. Qt scales those pixels as a whole
// to the desktop's setting: on X11 Qt 6 takes the setting from the Xft.dpi resource (QT_FONT_DPI over
// it; the X screen's own dpi is not used), so 120 dpi becomes a factor of 1.25, 144 of 1.5 and 192 of
// 2, and the program sees a screen of 96 logical dpi. Places, fonts and pictures then grow together.
// A part of the factor left unscaled (Qt's scaling switched off, or a factor rounded to a whole number)
// would reach the program as a logical dpi above 96: fonts would grow and places would not, and texts
// would be cut and hidden. So both are undone here, and the factor is kept exact.
#pragma once

namespace corvanta {

// Before the application object is made.
void UseDesktopScaling();

} // namespace corvanta
