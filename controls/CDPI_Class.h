// Screen DPI and the scaling of sizes designed at 96 dots per inch into screen pixels and back. All
// scaling is MulDiv: halves round away from zero (not to even), and a 0 DPI gives -1. One program-wide
// instance, made at its first use; UI thread.
//
// Which scaling the programs use: Qt's, not this class's. Most windows are laid out in fixed 96-dpi
// pixels that nothing here scales, so both programs leave the whole factor to Qt
// (corvanta::UseDesktopScaling, desktop/DesktopScaling.h): on a desktop at 120, 144 or 192 dpi Qt
// scales every window by 1.25, 1.5 or 2, and the screen this class reads reports 96 logical dpi, so
// every ScaleX/ScaleY returns its argument there. The class still reads the screen and scales by what
// it reads, for a screen that reports more (the tests' screens, with Qt's scaling off).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

// What the screen reports: dots per inch and its size in pixels.
struct ScreenMetrics {
    int32_t dpiX = 96;
    int32_t dpiY = 96;
    int32_t widthPx = 0;
    int32_t heightPx = 0;
};

class CDPI_Class {
public:
    // Reads the primary screen unless a source was set; no value means "no screen to ask".
    using MetricsSource = std::function<std::optional<ScreenMetrics>()>;

    static CDPI_Class &instance();

    int32_t GetDpiX() const { return dpiX_; }
    int32_t GetDpiY() const { return dpiY_; }
    int32_t ScaleX(int32_t x) const;
    int32_t ScaleY(int32_t y) const;
    int32_t UnScaleX(int32_t x) const;
    int32_t UnScaleY(int32_t y) const;
    int32_t ScaledScreenWidth() const;
    int32_t ScaledScreenHeight() const;
    void ScaleRect() const {}
    // True when the scaled screen is at least cxMin wide and cyMin high.
    bool IsResolutionAtLeast(int32_t cxMin, int32_t cyMin) const;
    int32_t PointsToPixels(int32_t pt) const;
    // Layout positions designed in twips (1/1440 inch) in screen pixels: 15 twips a pixel at 96 dpi.
    int32_t TwipsToPixelsX(int32_t twips) const;
    int32_t TwipsToPixelsY(int32_t twips) const;
    // Reads the DPI again; keeps the last values when there is no screen. Always 0.
    int32_t RESETMetrics();

    // Tests (and a future settings switch) replace where the metrics come from; an empty function
    // restores the primary screen. Nothing is re-read until RESETMetrics.
    void setMetricsSource(MetricsSource source);

private:
    CDPI_Class();
    std::optional<ScreenMetrics> readMetrics() const;

    MetricsSource source_;
    int32_t dpiX_ = 0;
    int32_t dpiY_ = 0;
};
