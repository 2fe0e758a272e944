// The Plivet program: the one script, the one video and its script clock, and the three windows. It
// runs the program start (availability check, command line, modes) and ends the program when a
// window is closed by the user.
#pragma once

#include "model/ScriptDocument.h"
#include "player/VideoPosWrapperClass.h"
#include "video/ActiveMovieControl.h"

#include <QString>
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
    bool ended() const { return m_ended; }
    bool editMode() const { return m_editMode; }

    ScriptDocument &script() { return m_script; }
    ActiveMovieControl &video() { return *m_video; }
    VideoBackend &backend() { return *m_backend; }
    // The script clock of the player and the editor (replaced by the editor's New).
    VideoPosWrapperClass &clock() { return *m_clock; }
    void replaceClock();
    // A new clock on the one video, tracing into the debug window.
    std::unique_ptr<VideoPosWrapperClass> makeClock();
    PlivetPrompts &prompts() { return *m_prompts; }
    const QString &configFolder() const { return m_configFolder; }

    frmEdit_Plivet &player() { return *m_player; }
    frmEdit &editor() { return *m_editor; }
    frmTestVideoWrapper &debugWindow() { return *m_debug; }

    static QString CantStartVideoText();

private:
    // The editing row: player, editor beside it, debug window under the editor's frame.
    void placeEditModeWindows();
    Options m_options;
    std::unique_ptr<VideoBackend> m_backend;
    std::shared_ptr<PlivetPrompts> m_prompts;
    QString m_configFolder;
    ScriptDocument m_script{100};
    std::unique_ptr<ActiveMovieControl> m_video;
    std::unique_ptr<VideoPosWrapperClass> m_clock;
    std::unique_ptr<frmEdit_Plivet> m_player;
    std::unique_ptr<frmTestVideoWrapper> m_debug;
    std::unique_ptr<frmEdit> m_editor;
    bool m_editMode = false;
    bool m_ended = false;
};

} // namespace plivet
