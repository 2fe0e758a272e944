// One QApplication for a widget test executable, made at the first call. Qt's own high-DPI scaling
// stays off: the controls scale themselves through CDPI_Class, as on the desktop.
#pragma once

#include <QApplication>

inline QApplication &widgetTestApp()
{
    static int argc = 1;
    static char name[] = "controls_test";
    static char *argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING"))
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    static QApplication app(argc, argv);
    return app;
}
