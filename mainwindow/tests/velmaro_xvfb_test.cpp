// The real velmaro program on a virtual X display: started with a project on its command line, it
// opens its window, saves a picture of the screen (its test switch) and closes cleanly, writing its
// settings and recent list. The display is an Xvfb the test starts on a free display number.
// CORVANTA_SHOTS_DIR, when set, receives a copy of the picture.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include "VirtualDisplay.h"
#include "TestShots.h"

#include <gtest/gtest.h>

namespace {

QString programFolder()
{
    return qEnvironmentVariable("CORVANTA_PROGRAM_DIR");
}

bool copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QFileInfo &entry : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir() ? !copyFolder(entry.filePath(), target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

TEST(VelmaroProgram, OpensAProjectOnAVirtualDisplayAndClosesCleanly)
{
    const QString velmaro = programFolder() + QStringLiteral("/velmaro");
    const QString example = programFolder() + QStringLiteral("/examples/Welcome (Bar style).audioproj");
    ASSERT_TRUE(QFileInfo(velmaro).isExecutable()) << velmaro.toStdString();
    ASSERT_TRUE(QFileInfo(example).isFile()) << example.toStdString();

    testing_fixtures::VirtualDisplay display(QStringLiteral("1280x800x24"));
    if (!display.start())
        GTEST_SKIP() << "no Xvfb to start (scripts/setup.sh installs it)";

    // A home of its own, past its first run, and the example project copied to a folder with blanks.
    QTemporaryDir home;
    const QString config = home.path() + QStringLiteral("/config/Corvanta");
    QDir().mkpath(config);
    QFile settings(config + QStringLiteral("/config.xml"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Config>\r\n  <Global_FirstRun>bool: False</Global_FirstRun>\r\n</Config>\r\n");
    settings.close();
    const QString projects = home.path() + QStringLiteral("/my projects");
    ASSERT_TRUE(copyFolder(QFileInfo(example).absolutePath(), projects));
    const QString project = projects + QStringLiteral("/Welcome (Bar style).audioproj");
    const QString shot = home.path() + QStringLiteral("/velmaro.png");
    // In the sanitizer build: fontconfig's configuration and the D-Bus connection of Qt's X11 platform
    // live to the end of the process (not ours); full stacks, so that the suppressions find the library
    // under Qt's own frames.
    const QString suppressions = home.path() + QStringLiteral("/lsan.supp");
    QFile supp(suppressions);
    ASSERT_TRUE(supp.open(QIODevice::WriteOnly));
    supp.write("leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n");
    supp.close();

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display.display());
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("AUL_OUTPUT"), QStringLiteral("none"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    // The program's instance lock and Qt's runtime folder go to the home of its own too, not to the
    // system's temporary folder when the session has no runtime folder.
    const QString runtime = home.path() + QStringLiteral("/run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("VELMARO_SCREENSHOT"), shot);
    env.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=") + suppressions + QStringLiteral(":fast_unwind_on_malloc=0"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(velmaro, {QLatin1Char('"') + project + QLatin1Char('"')});
    ASSERT_TRUE(program.waitForStarted(30000));
    const bool finished = program.waitForFinished(120000);
    if (!finished) {
        program.kill();
        program.waitForFinished(10000);
    }
    const QString output = QString::fromLocal8Bit(program.readAll());
    ASSERT_TRUE(finished) << "velmaro did not close: " << output.toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString();

    const QImage picture(shot);
    ASSERT_FALSE(picture.isNull()) << output.toStdString();
    EXPECT_EQ(picture.size(), QSize(1280, 800));
    // The window stands centred: its back colour in the middle of the screen, the bare root at a corner.
    EXPECT_NE(picture.pixelColor(640, 300), picture.pixelColor(0, 799));
    testshots::save(picture, QStringLiteral("velmaro-xvfb"));

    // The shut-down wrote the settings, and the recent list names the project opened.
    QFile lru(config + QStringLiteral("/lru.xml"));
    ASSERT_TRUE(lru.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(lru.readAll()).contains(project));
    QFile written(config + QStringLiteral("/config.xml"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(written.readAll()).contains(QStringLiteral("BassBuffer_LengthMS")));
}

} // namespace
