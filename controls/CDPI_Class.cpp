// Screen metrics come from Qt's primary screen: its logical DPI (what Qt's scaling has left over: 96
// in the programs, which hand the whole factor to Qt) and its geometry in logical pixels.
#include "CDPI_Class.h"

#include "vb/MulDiv.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

// Converts lengths between 96-dpi design units, points, twips and pixels with a DPI pair that
// RESETMetrics caches. The conversions use that cached pair, while the screen-size methods call
// readMetrics afresh and divide by the cached DPI. After a screen or source change, RESETMetrics
// must therefore run before the two agree again.
CDPI_Class &CDPI_Class::instance()
{
    static CDPI_Class dpi;
    return dpi;
}

CDPI_Class::CDPI_Class() { RESETMetrics(); }

std::optional<ScreenMetrics> CDPI_Class::readMetrics() const
{
    // A set source has the last word: its empty result is returned as is, without falling back to
    // the primary screen.
    if (source_)
        return source_();
    // The cast is null without an application object or under a plain QCoreApplication, so no
    // screen is queried then.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return std::nullopt;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    ScreenMetrics metrics;
    metrics.dpiX = static_cast<int32_t>(std::lround(screen->logicalDotsPerInchX()));
    metrics.dpiY = static_cast<int32_t>(std::lround(screen->logicalDotsPerInchY()));
    metrics.widthPx = screen->geometry().width();
    metrics.heightPx = screen->geometry().height();
    return metrics;
}

int32_t CDPI_Class::ScaleX(int32_t x) const { return vb::MulDiv(x, dpiX_, 96); }
int32_t CDPI_Class::ScaleY(int32_t y) const { return vb::MulDiv(y, dpiY_, 96); }
int32_t CDPI_Class::UnScaleX(int32_t x) const { return vb::MulDiv(x, 96, dpiX_); }
int32_t CDPI_Class::UnScaleY(int32_t y) const { return vb::MulDiv(y, 96, dpiY_); }

int32_t CDPI_Class::ScaledScreenWidth() const
{
    const std::optional<ScreenMetrics> metrics = readMetrics();
    // No screen counts as 0 pixels wide; 1920 pixels at 120 dpi give 1536.
    return vb::MulDiv(metrics ? metrics->widthPx : 0, 96, dpiX_);
}

int32_t CDPI_Class::ScaledScreenHeight() const
{
    const std::optional<ScreenMetrics> metrics = readMetrics();
    return vb::MulDiv(metrics ? metrics->heightPx : 0, 96, dpiY_);
}

bool CDPI_Class::IsResolutionAtLeast(int32_t cxMin, int32_t cyMin) const
{
    return ScaledScreenWidth() >= cxMin && ScaledScreenHeight() >= cyMin;
}

// Uses the vertical DPI: 12 points at 96 dpi give 16 pixels.
int32_t CDPI_Class::PointsToPixels(int32_t pt) const { return vb::MulDiv(pt, dpiY_, 72); }

int32_t CDPI_Class::RESETMetrics()
{
    // If the constructor's read finds no screen, both DPIs stay 0 and ScaleX returns 0 until a
    // later call succeeds.
    if (const std::optional<ScreenMetrics> metrics = readMetrics()) {
        dpiX_ = metrics->dpiX;
        dpiY_ = metrics->dpiY;
    }
    return 0;
}

void CDPI_Class::setMetricsSource(MetricsSource source) { source_ = std::move(source); }

int32_t CDPI_Class::TwipsToPixelsX(int32_t twips) const { return vb::MulDiv(twips, dpiX_, 1440); }

int32_t CDPI_Class::TwipsToPixelsY(int32_t twips) const { return vb::MulDiv(twips, dpiY_, 1440); }
