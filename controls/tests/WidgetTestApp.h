// One QApplication for a widget test executable, made at the first call and never destroyed: QTest's
// pointing device outlives a static application and would crash its destructor at exit. Qt's own
// high-DPI scaling stays off, so that a test's screen of another dpi reaches CDPI_Class whole and the
// controls' own scaling by it can be checked (the programs hand the whole factor to Qt instead).
#pragma once

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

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
    // Qt's own widgets keep their state in the user's settings (the file dialog its last folder and
    // sizes, in QtProject.conf): kept in a folder of the run's own, removed at exit, not in HOME.
    static QTemporaryDir qtSettings;
    static const bool settingsMoved = [] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, qtSettings.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, qtSettings.path());
        return true;
    }();
    (void)settingsMoved;
    return *app;
}
