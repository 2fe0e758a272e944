// Opening a project in the real program: build/bin/velmaro started on a project under an X server of the
// benchmark's own (Xvfb, with openbox as the window manager when it is installed), timed from the start
// of the process until the program reports its main window painted with every deferred redraw done
// (VELMARO_MARK_PAINTED=1, after which it closes itself). The yardstick is the same program opening the
// example project of the program folder, measured in the same run, round by round in turn. The measured
// project is a saved project of 100 channels (50 music, 50 voice), one event on each, made by the
// benchmark. One unmeasured round of each first, then five measured rounds; prints min-max and median of
// each, their ratio and difference beside the goals (under 1 s, under 0.3 s more than the example).
// Beside the times, the memory the program holds once the window is painted (its resident set, read
// from /proc as soon as it reports the mark, before it closes itself), for each project and the
// difference, beside the goal of at most 10 MB more for the 100-channel project.
#include "../core/folder_table.h"
#include "VirtualDisplay.h"
#include "audio_fixtures.h"
#include "aul.h"
#include "bus/ClassIDCounter.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/Channel_Class.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kChannelsPerKind = 50;
constexpr int kTakes = 8;
constexpr int kRounds = 5;

bool copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    const QDir source(from);
    for (const QFileInfo &entry : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir() ? !copyFolder(entry.filePath(), target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

// Saves the 100-channel project at `path`, its takes in its audio folder.
bool makeHundredChannelProject(const QString &root, const QString &path)
{
    if (!aul_init(-1, 44100, 0, nullptr) || !useFolderTableIn(root))
        return false;
    bool ok = true;
    {
        Module1_ResetClassIDCounter();
        auto project = ProjectFile_Class::Create();
        SetCurrentProject(project);
        project->InitializeClass();
        for (int c = 0; c < 2 * kChannelsPerKind; ++c) {
            MsgParametersClass add;
            project->MsgSender()->SendMsg(Msg_AnonymousSender, c < kChannelsPerKind ? Msg_AddChannel_Music : Msg_AddChannel_Voice, add);
        }
        for (int c = 0; c < project->Chn_GetChannelClass_TotalN(); ++c) {
            MsgParametersClass event;
            event.wChannelClassID = project->Chn_GetChannelObj_by_Index(c)->ClassID();
            event.Timepos = 1000.0 * c;
            event.EventType = 0;
            event.waveEventOBJ = std::make_shared<CDC_Event_Wave_Class>();
            event.waveEventOBJ->FilePath = QStringLiteral("a0- Record %1.wav").arg(c % kTakes + 1);
            event.waveEventOBJ->GainFactor = 1;
            event.waveEventOBJ->EndMS = 2000;
            event.waveEventOBJ->Title = QStringLiteral("Take %1").arg(c);
            project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_AddEvent, event);
        }
        ok = project->SaveProject(path);
        project->wasModified = false;
        SetCurrentProject(nullptr);
    }
    aul_free();
    const QString folder = ProjectFile_Class::AudioFolderOf(path);
    for (int t = 1; ok && t <= kTakes; ++t)
        ok = testing_fixtures::writeWav(QStringLiteral("%1/a0- Record %2.wav").arg(folder).arg(t).toStdString(),
                                        testing_fixtures::tone(44100, 2, 2.0, 220.0 * t));
    return ok;
}

// A process's resident set in MiB, from /proc; negative when it cannot be read (the process is gone).
double residentMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    return -1;
}

// Seconds from exec to the painted mark, or a negative number when the program did not get there;
// `resident`: what it held then, in MiB (negative when it could not be read in time).
double openOnce(const QString &velmaro, const QString &project, const QString &home, const QString &display,
                double *resident = nullptr)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("AUL_OUTPUT"), QStringLiteral("none"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("VELMARO_MARK_PAINTED"), QStringLiteral("1"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    program.start(velmaro, {QLatin1Char('"') + project + QLatin1Char('"')});
    QByteArray out;
    double seconds = -1;
    while (program.state() != QProcess::NotRunning || program.bytesAvailable() > 0) {
        program.waitForReadyRead(100);
        out += program.readAllStandardOutput();
        if (seconds < 0 && out.contains("velmaro: painted")) {
            seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
            if (resident)
                *resident = residentMiB(program.processId());
        }
        if (seconds >= 0 || clock.elapsed() > 60000)
            break;
    }
    if (!program.waitForFinished(30000)) {
        program.kill();
        program.waitForFinished(5000);
    }
    if (seconds < 0)
        std::fprintf(stderr, "velmaro did not report its window painted: %s\n", out.constData());
    return seconds;
}

struct Stats {
    std::vector<double> s;
    double min() const { return *std::min_element(s.begin(), s.end()); }
    double max() const { return *std::max_element(s.begin(), s.end()); }
    double median() const
    {
        std::vector<double> v = s;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    setenv("AUL_OUTPUT", "none", 1);
    QCoreApplication app(argc, argv);
    // Arguments: rounds (5), then the number of a display to start Xvfb on (else a free one).
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : kRounds;
    const int displayNumber = argc > 2 ? std::atoi(argv[2]) : -1;

    const QString bin = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
    const QString velmaro = bin + QStringLiteral("/velmaro");
    const QString exampleSource = bin + QStringLiteral("/examples/Welcome (Bar style).audioproj");
    if (!QFileInfo(velmaro).isExecutable() || !QFileInfo(exampleSource).isFile()) {
        std::fprintf(stderr, "no program or example project in %s\n", qPrintable(bin));
        return 1;
    }
    setenv("CORVANTA_PROGRAM_DIR", bin.toLocal8Bit().constData(), 1);

    QTemporaryDir work;
    const QString home = work.path() + QStringLiteral("/home");
    QDir().mkpath(home + QStringLiteral("/config/Corvanta"));
    {
        QFile settings(home + QStringLiteral("/config/Corvanta/config.xml"));
        if (!settings.open(QIODevice::WriteOnly))
            return 1;
        settings.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Config>\r\n  <Global_FirstRun>bool: False</Global_FirstRun>\r\n</Config>\r\n");
    }
    const QString examples = work.path() + QStringLiteral("/example");
    if (!copyFolder(QFileInfo(exampleSource).absolutePath(), examples))
        return 1;
    const QString example = examples + QStringLiteral("/Welcome (Bar style).audioproj");
    const QString hundred = work.path() + QStringLiteral("/projects/Hundred channels.audioproj");
    QDir().mkpath(work.path() + QStringLiteral("/projects"));
    if (!makeHundredChannelProject(work.path() + QStringLiteral("/table"), hundred)) {
        std::fprintf(stderr, "could not make the 100-channel project\n");
        return 1;
    }

    testing_fixtures::VirtualDisplay display(QStringLiteral("1280x1000x24"));
    QProcess server;
    QString displayName;
    if (displayNumber >= 0) {
        displayName = QStringLiteral(":%1").arg(displayNumber);
        // -displayfd: the server writes its number once it accepts clients.
        server.start(QStringLiteral("Xvfb"), {displayName, QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                              QStringLiteral("0"), QStringLiteral("1280x1000x24"), QStringLiteral("-nolisten"),
                                              QStringLiteral("tcp")});
        QByteArray ready;
        QElapsedTimer waited;
        waited.start();
        while (!ready.contains('\n') && waited.elapsed() < 30000 && server.state() != QProcess::NotRunning) {
            server.waitForReadyRead(500);
            ready += server.readAllStandardOutput();
        }
        if (!ready.contains('\n')) {
            std::fprintf(stderr, "no Xvfb on %s: %s\n", qPrintable(displayName), server.readAllStandardError().constData());
            return 1;
        }
    } else {
        if (!display.start()) {
            std::fprintf(stderr, "no Xvfb\n");
            return 1;
        }
        displayName = display.display();
    }
    if (qEnvironmentVariableIsSet("OPEN_BENCH_KEEP")) {
        work.setAutoRemove(false);
        std::printf("kept: %s\n", qPrintable(work.path()));
    }
    QProcess windowManager;
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (!openbox.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), displayName);
        env.insert(QStringLiteral("HOME"), home);
        windowManager.setProcessEnvironment(env);
        windowManager.start(openbox, {});
        windowManager.waitForStarted(10000);
        QThread::msleep(1000); // lets it take the screen before the first window
    }

    std::printf("velmaro, exec to painted main window, %s, window manager: %s\n", qPrintable(displayName),
                openbox.isEmpty() ? "none" : "openbox");
    openOnce(velmaro, example, home, displayName);
    openOnce(velmaro, hundred, home, displayName);
    Stats ex, big, exMem, bigMem;
    for (int r = 0; r < rounds; ++r) {
        double eMem = -1, bMem = -1;
        const double e = openOnce(velmaro, example, home, displayName, &eMem);
        const double b = openOnce(velmaro, hundred, home, displayName, &bMem);
        if (e < 0 || b < 0)
            return 1;
        ex.s.push_back(e);
        big.s.push_back(b);
        if (eMem > 0 && bMem > 0) {
            exMem.s.push_back(eMem);
            bigMem.s.push_back(bMem);
        }
    }
    std::printf("example project      rounds %d  min %.3f s  max %.3f s  median %.3f s\n", rounds, ex.min(), ex.max(), ex.median());
    std::printf("100-channel project  rounds %d  min %.3f s  max %.3f s  median %.3f s   goal under 1 s: %s\n", rounds,
                big.min(), big.max(), big.median(), big.max() < 1.0 ? "met" : "NOT met");
    std::printf("ratio (medians) %.2fx, difference %.3f s (min-max of the per-round differences %.3f-%.3f s)   goal under 0.3 s: %s\n",
                big.median() / ex.median(), big.median() - ex.median(),
                [&] { double m = 1e9; for (int r = 0; r < rounds; ++r) m = std::min(m, big.s[r] - ex.s[r]); return m; }(),
                [&] { double m = -1e9; for (int r = 0; r < rounds; ++r) m = std::max(m, big.s[r] - ex.s[r]); return m; }(),
                big.median() - ex.median() < 0.3 ? "met" : "NOT met");
    if (!exMem.s.empty())
        std::printf("resident once painted (MiB, %zu rounds read): example median %.1f (%.1f-%.1f), 100-channel median %.1f "
                    "(%.1f-%.1f); difference %.1f MiB   goal at most 10 MB: %s\n",
                    exMem.s.size(), exMem.median(), exMem.min(), exMem.max(), bigMem.median(), bigMem.min(), bigMem.max(),
                    bigMem.median() - exMem.median(), (bigMem.median() - exMem.median()) * 1.048576 <= 10.0 ? "met" : "NOT met");
    else
        std::printf("resident once painted: not read (the program had closed)\n");
    if (windowManager.state() != QProcess::NotRunning) {
        windowManager.terminate();
        windowManager.waitForFinished(5000);
    }
    if (server.state() != QProcess::NotRunning) {
        server.terminate();
        server.waitForFinished(5000);
    }
    return 0;
}
