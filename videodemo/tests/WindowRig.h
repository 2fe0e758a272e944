// Plivet's program on the fake video, scripted message boxes and a scripted file dialog, with a
// hand-driven time: tick() moves the monotonic time and the running fake video together, and play()
// steps the runner as its 10 ms timer would. The program holds its instance lock in XDG_RUNTIME_DIR:
// a test program that includes this runs with a runtime folder of its own.
#pragma once

#include "model/ScriptDocument.h"
#include "model/VideoDemoFile.h"
#include "player/PlayerClass.h"
#include "testing/FakeVideoBackend.h"
#include "testing/QtTestApp.h"
#include "testing/ScriptRig.h"
#include "FakeCommonDialogPlatform.h"
#include "PrivateRuntimeFolder.h"
#include "windows/frmEdit.h"
#include "windows/frmEdit_Plivet.h"
#include "windows/PlivetApp.h"
#include "windows/PlivetPrompts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <deque>
#include <memory>

class ScriptedPrompts final : public plivet::PlivetPrompts {
public:
    QStringList messages;  // every message and question, in order
    std::deque<SaveAnswer> saveAnswers; // exhausted: Cancel
    std::deque<bool> yesNoAnswers;      // exhausted: no

    void message(QWidget *, const QString &text, Icon) override { messages << text; }
    SaveAnswer askSaveChanges(QWidget *, const QString &text) override
    {
        messages << text;
        if (saveAnswers.empty())
            return SaveAnswer::Cancel;
        const SaveAnswer answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }
    bool askYesNo(QWidget *, const QString &text) override
    {
        messages << text;
        if (yesNoAnswers.empty())
            return false;
        const bool answer = yesNoAnswers.front();
        yesNoAnswers.pop_front();
        return answer;
    }
};

struct WindowRig {
    QTemporaryDir dir;
    FakeVideoBackend *video = nullptr;
    double now = 1000.0;
    std::shared_ptr<ScriptedPrompts> prompts = std::make_shared<ScriptedPrompts>();
    std::shared_ptr<FakeCommonDialogPlatform> dialogs = std::make_shared<FakeCommonDialogPlatform>();
    std::unique_ptr<plivet::PlivetApp> app;

    explicit WindowRig(double videoLengthSec = 30.0)
    {
        qtTestApp();
        setCommonDialogPlatform(dialogs);
        auto backend = std::make_unique<FakeVideoBackend>();
        backend->mediaDuration = videoLengthSec;
        video = backend.get();
        plivet::PlivetApp::Options options;
        options.backend = std::move(backend);
        options.prompts = prompts;
        options.now = [this] { return now; };
        options.configFolder = dir.filePath("config");
        app = std::make_unique<plivet::PlivetApp>(std::move(options));
    }
    ~WindowRig()
    {
        app.reset();
        setCommonDialogPlatform(nullptr);
    }

    bool start(const QStringList &arguments) { return app->start(arguments); }
    plivet::frmEdit_Plivet &player() { return app->player(); }
    plivet::frmEdit &editor() { return app->editor(); }
    PlayerClass *runner() { return player().runner(); }

    QString path(const QString &name) const { return dir.filePath(name); }

    // Writes a script with a video file beside it (an empty file: the fake plays anything).
    QString writeScript(const QString &name, const std::vector<ScriptEvent> &events, const QString &videoName = "demo.wmv")
    {
        const plivet::ScriptDocument script = scriptOf(events);
        QString videoPath;
        if (!videoName.isEmpty()) {
            videoPath = path(videoName);
            QFile file(videoPath);
            file.open(QIODevice::WriteOnly);
        }
        const QString target = path(name);
        plivet::Module1_VideoDemo_Save(target, script, videoPath, false, QString());
        return target;
    }

    void tick(double seconds)
    {
        now += seconds;
        video->advance(seconds);
    }
    // Steps the runner as its timer would, for about `seconds` of time, while it plays.
    void play(double seconds)
    {
        constexpr double Step = 1.0 / 128;
        for (double t = 0; t < seconds && runner() && runner()->IsPlaying(); t += Step) {
            tick(Step);
            runner()->step();
        }
    }
};
