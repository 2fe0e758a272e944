#include "desktop/DesktopScaling.h"

#include <QGuiApplication>

namespace corvanta {

void UseDesktopScaling()
{
    qunsetenv("QT_ENABLE_HIGHDPI_SCALING");
    // The variable would take precedence over the call below.
    qunsetenv("QT_SCALE_FACTOR_ROUNDING_POLICY");
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

} // namespace corvanta
