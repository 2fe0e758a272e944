// The main window on a real project with every dialog faked: the seams of core faked (message boxes,
// file dialogs, help), the "no sound" output, a temporary folder registered as the folder table
// (new projects, presets, examples), a fresh recent list, and the window installed as the program's
// main window and events editor. The application's set-up and shut-down are recorded instead of run.
#pragma once

#include "EventSkins.h"
#include "EventsEditor_UserCtrl.h"
#include "EventsSmallView.h"
#include "HeldKeyFilter.h"
#include "frmMain.h"

#include "FakeUi.h"
#include "ScopedEnvironment.h"
#include "app/AppPaths_Class.h"
#include "app/LRU_Class.h"
#include "app/Module1.h"
#include "app/Settings.h"
#include "aul.h"
#include "project/CurrentProject.h"
#include "project/PositionTimer.h"
#include "project/ProjectFile_Class.h"
#include "project/Recorder_Class.h"
#include "seams/UiSeams.h"
#include "tambrel/TambrelBinding.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QTemporaryDir>

#include <memory>

// Fontconfig keeps its configuration to the end of the process and Qt never releases it, which the
// sanitizer build's leak checker reports at exit; that is the library's, not ours. Inline: every
// source file of the test program includes it, and the linker keeps one.
extern "C" __attribute__((used, visibility("default"))) inline const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace mainwindow_testing {

// Live monitoring and recording capture from the audio layer's virtual device, which plays a tone
// while this lives (the layer reads the variable whenever a capture starts). A fixture makes it before
// its bed.
struct ToneInput : testing_fixtures::ScopedEnvironment {
    ToneInput() : ScopedEnvironment("AUL_VIRTUAL_INPUT", "tone:440") {}
};

// The end of a test that drives the window's transport: a take still being recorded is stopped, the
// test's hold on the project and its bus probe go, and the engine and the position timer start the
// next test afresh.
template <class Probe>
void endTransportTest(std::shared_ptr<ProjectFile_Class> &project, std::unique_ptr<Probe> &requests)
{
    if (project && project->Recorder()->isRecording())
        project->util_StopIfPlayingOrRecording();
    requests.reset();
    project.reset();
    tambrel::freedata();
    PositionTimer::instance().Reset();
}

// Made once and never destroyed: destroying it among the exit handlers, after Qt's own statics,
// crashes once a window has been shown.
inline QApplication &application()
{
    static int argc = 1;
    static char name[] = "mainwindow_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}

// A menu item's caption and the key it shows at its right, after a tab.
inline QString itemCaption(const QAction *item)
{
    return item->text().section(QLatin1Char('\t'), 0, 0);
}
inline QKeySequence itemKey(const QAction *item)
{
    return QKeySequence(item->text().section(QLatin1Char('\t'), 1), QKeySequence::NativeText);
}

template <class Seam, class Object>
std::shared_ptr<Seam> borrowed(Object *object)
{
    return std::shared_ptr<Seam>(std::shared_ptr<void>(), object);
}

class MainWindowTestBed {
public:
    explicit MainWindowTestBed(bool firstRun = false)
    {
        application();
        aul_init(-1, 44100, 0, nullptr);
        QDir().mkpath(path(QStringLiteral("new")));
        QDir().mkpath(path(QStringLiteral("presets/FxPacks-Music")));
        QDir().mkpath(path(QStringLiteral("presets/FxPacks-Voice")));
        QDir().mkpath(path(QStringLiteral("examples")));
        QDir().mkpath(path(QStringLiteral("projects")));
        writeFile(QStringLiteral("paths.cfg"), QStringLiteral("newprojects=%1\npresets=%2\nexamples=%3\n")
                                                   .arg(path(QStringLiteral("new")), path(QStringLiteral("presets")),
                                                        path(QStringLiteral("examples")))
                                                   .toUtf8());
        AppPaths() = AppPaths_Class();
        AppPaths().LoadPaths(path(QStringLiteral("paths.cfg")), false);
        LRU() = LRU_Class();
        EventSkins_Install();
        Module1_LoadDrawStyles();

        window = std::make_unique<frmMain>();
        corvanta::Ui().setMainWindow(borrowed<corvanta::MainWindowSeam>(window.get()));
        corvanta::Ui().setEventsEditor(borrowed<corvanta::EventsEditorSeam>(window->eventsEditor()));
        corvanta::Ui().setOverviewStrip(borrowed<corvanta::OverviewStripSeam>(window->overviewStrip()));
        window->initApplication = [this, firstRun] {
            Global_FirstRun = firstRun;
            ++initCalls;
            return true;
        };
        window->shutDown = [this] { ++shutDowns; };
        // A released key acts at once: the tests that hold a key put in a scheduler of their own. The
        // filter stays for the rest of the test program, and so does this, for the tests after the bed.
        HeldKeyFilter::install().setScheduler([](std::function<void()> deliver) { deliver(); });
    }
    ~MainWindowTestBed()
    {
        SetCurrentProject(nullptr);
        window.reset();
        AppPaths() = AppPaths_Class();
        LRU() = LRU_Class();
        Global_FirstRun = false;
        aul_free();
    }
    MainWindowTestBed(const MainWindowTestBed &) = delete;
    MainWindowTestBed &operator=(const MainWindowTestBed &) = delete;

    QString path(const QString &relative) const { return folder.path() + QLatin1Char('/') + relative; }
    void writeFile(const QString &relative, const QByteArray &content) const
    {
        QFile file(path(relative));
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
    }
    // A project saved at projects/<name>.audioproj through Save as, then a new project again.
    QString savedProject(const QString &name)
    {
        const QString file = path(QStringLiteral("projects/") + name + QStringLiteral(".audioproj"));
        ui.fileDialogs->saveAnswers.push_back(file);
        window->SaveProjectAs();
        window->NewProject();
        return file;
    }
    // A new project saved at `file` before any start-up, then released (its lock with it).
    bool saveNewProjectAs(const QString &file)
    {
        SetCurrentProject(ProjectFile_Class::Create());
        CurrentProject()->InitializeClass();
        const bool saved = CurrentProject()->CreateNewProject() && CurrentProject()->SaveProject(file);
        SetCurrentProject(nullptr);
        return saved;
    }
    // The texts of the message boxes shown so far.
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const corvanta::MessageBoxRequest &box : ui.messageBoxes->shown)
            texts << box.text;
        return texts;
    }

    QTemporaryDir folder;
    testing_core::FakeUi ui;
    std::unique_ptr<frmMain> window;
    int initCalls = 0;
    int shutDowns = 0;
};

} // namespace mainwindow_testing
