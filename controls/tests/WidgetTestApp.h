// One QApplication for a widget test executable, made at the first call and never destroyed: QTest's
// pointing device outlives a static application and would crash its destructor at exit. Qt's own
// high-DPI scaling stays off, so that a test's screen of another dpi reaches CDPI_Class whole and the
// controls' own scaling by it can be checked (the programs hand the whole factor to Qt instead).
#pragma once

#include <QApplication>

// fontconfig keeps a small cache for the life of the process and frees it only at its own clean-up,
// which Qt runs when the application is destroyed; LeakSanitizer would report it at exit.
extern "C" __attribute__((used, visibility("default"))) inline const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

inline QApplication &widgetTestApp()
{
    static int argc = 1;
    static char name[] = "controls_test";
    static char *argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING"))
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}
