// Helpers of the widget tests: a screen of a chosen DPI for the controls' own scaling, a pointer the
// tests move themselves (the controls read the screen position of the cursor), and mouse events that
// move that pointer first.
#pragma once

#include "CDPI_Class.h"
#include "UTIL_MouseCursorPos_Class.h"

#include "TestShots.h"
#include "WidgetTestApp.h"

#include <QImage>
#include <QTest>
#include <QWidget>

#include <cstdint>

// Sets the DPI the controls scale to; restores the real screen when it goes.
class ScopedDpi {
public:
    explicit ScopedDpi(int32_t dpi)
    {
        CDPI_Class::instance().setMetricsSource([dpi] { return ScreenMetrics{dpi, dpi, 1920, 1080}; });
        CDPI_Class::instance().RESETMetrics();
    }
    ~ScopedDpi()
    {
        CDPI_Class::instance().setMetricsSource({});
        CDPI_Class::instance().RESETMetrics();
    }
    ScopedDpi(const ScopedDpi &) = delete;
    ScopedDpi &operator=(const ScopedDpi &) = delete;
};

// The pointer the controls see, in screen pixels.
class FakePointer {
public:
    FakePointer()
    {
        UTIL_MouseCursorPos_Class::instance().setPositionSource([this] { return screenPos; });
    }
    ~FakePointer() { UTIL_MouseCursorPos_Class::instance().setPositionSource({}); }
    FakePointer(const FakePointer &) = delete;
    FakePointer &operator=(const FakePointer &) = delete;

    void moveTo(QWidget *widget, QPoint local)
    {
        screenPos = widget->mapToGlobal(local);
        QTest::mouseMove(widget, local);
    }
    void press(QWidget *widget, QPoint local, Qt::MouseButton button = Qt::LeftButton)
    {
        screenPos = widget->mapToGlobal(local);
        QTest::mousePress(widget, button, Qt::NoModifier, local);
    }
    void release(QWidget *widget, QPoint local, Qt::MouseButton button = Qt::LeftButton)
    {
        screenPos = widget->mapToGlobal(local);
        QTest::mouseRelease(widget, button, Qt::NoModifier, local);
    }

    QPoint screenPos{-10000, -10000};
};

// The widget as painted now.
inline QImage renderOf(QWidget *widget) { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }
