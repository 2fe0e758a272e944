// The one QApplication of a controls test, made on first use with Qt's own high-DPI scaling off (the
// controls scale themselves) on the offscreen platform the test runner selects. Kept for the whole run.
#pragma once

#include <QApplication>

#include <cstdlib>

inline QApplication &controlsTestApp()
{
    static QApplication *app = [] {
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        static int argc = 1;
        static char name[] = "controls_test";
        static char *argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *app;
}
