// One QApplication for a test program, made on first use (widgets need one; gtest's main makes none).
#pragma once

#include <QApplication>

inline QApplication &qtTestApp()
{
    static int argc = 1;
    static char name[] = "videodemo-test";
    static char *argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}
