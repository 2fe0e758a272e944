// The Plivet program: the one script, the one video and its script clock, and the three windows. It
// runs the program start (availability check, command line, modes) and ends the program when a
// window is closed by the user.
#pragma once

#include "namedmutex/NamedMutex.h"
#include "model/ScriptDocument.h"
#include "player/VideoPosWrapperClass.h"
#include "video/ActiveMovieControl.h"

#include <QString>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <functional>
#include <memory>

class QCloseEvent;
class VideoBackend;

namespace plivet {

class frmTestVideoWrapper;
class frmEdit;
class frmEdit_Plivet;
class PlivetPrompts;

class PlivetApp {
public:
    struct Options {
        std::unique_ptr<VideoBackend> backend; // null: video cannot be played
        std::shared_ptr<PlivetPrompts> prompts;
        VideoPosWrapperClass::MonotonicSeconds now; // null: the steady clock
        QString configFolder;                       // where lru.txt is kept
    };

    explicit PlivetApp(Options options);
    ~PlivetApp();
    PlivetApp(const PlivetApp &) = delete;
    PlivetApp &operator=(const PlivetApp &) = delete;

    // Program start with the command line's arguments; false when the program must end at once.
    bool start(const QStringList &arguments);
    // Asks about unsaved edits; true when the program may end (and it is then ended).
    bool requestEnd(QWidget *from);
    // A window's close box: the program ends, unless the user keeps the unsaved edits.
    void closeWindow(QCloseEvent *event, QWidget *from);
    bool ended() const { return ended_; }
    bool editMode() const { return editMode_; }

    ScriptDocument &script() { return script_; }
    ActiveMovieControl &video() { return *video_; }
    VideoBackend &backend() { return *backend_; }
    // The script clock of the player and the editor (replaced by the editor's New).
    VideoPosWrapperClass &clock() { return *clock_; }
    void replaceClock();
    // A new clock on the one video, tracing into the debug window.
    std::unique_ptr<VideoPosWrapperClass> makeClock();
    PlivetPrompts &prompts() { return *prompts_; }
    const QString &configFolder() const { return configFolder_; }

    frmEdit_Plivet &player() { return *player_; }
    frmEdit &editor() { return *editor_; }
    frmTestVideoWrapper &debugWindow() { return *debug_; }

    static QString CantStartVideoText();
    // Where the debug window's frame goes in editing mode, from the frames of the player and the editor,
    // its own frame's size and the screen's free area; `overEditor` tells that it had to cover part of the
    // editor (then it must lie above it).
    static QPoint DebugWindowPlace(const QRect &player, const QRect &editor, const QSize &debug, const QRect &available,
                                   bool *overEditor = nullptr);
    // The named mutex every running copy holds from its start on; another copy starts all the same.
    static constexpr const char *InstanceMutexName = "OrrindalePlivetCVT";
    const NamedMutex &instanceMutex() const { return instanceMutex_; }

private:
    // The editing row: player, editor beside it, debug window under the editor's frame.
    void placeEditModeWindows();
    Options options_;
    NamedMutex instanceMutex_;
    std::unique_ptr<VideoBackend> backend_;
    std::shared_ptr<PlivetPrompts> prompts_;
    QString configFolder_;
    ScriptDocument script_{100};
    std::unique_ptr<ActiveMovieControl> video_;
    std::unique_ptr<VideoPosWrapperClass> clock_;
    std::unique_ptr<frmEdit_Plivet> player_;
    std::unique_ptr<frmTestVideoWrapper> debug_;
    std::unique_ptr<frmEdit> editor_;
    bool editMode_ = false;
    bool ended_ = false;
};

} // namespace plivet
