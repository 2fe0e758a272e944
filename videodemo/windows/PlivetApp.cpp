#include "windows/PlivetApp.h"

#include "model/ScriptPaths.h"
#include "video/VideoBackend.h"
#include "windows/frmTestVideoWrapper.h"
#include "windows/frmEdit.h"
#include "windows/frmEdit_Plivet.h"
#include "windows/PlivetPrompts.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

namespace plivet {

namespace {

// Runs `place` once, when every watched window has its window manager's frame, then ends itself.
class FramesKnownWatch final : public QObject {
public:
    FramesKnownWatch(std::function<void()> place, std::initializer_list<QWidget *> windows)
        : QObject(*windows.begin()), place_(std::move(place)), windows_(windows)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Move || event->type() == QEvent::Show || event->type() == QEvent::Resize) {
            for (QWidget *window : windows_)
                if (window->frameGeometry() == window->geometry())
                    return QObject::eventFilter(watched, event);
            for (QWidget *window : windows_)
                window->removeEventFilter(this);
            deleteLater();
            place_();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> place_;
    std::vector<QWidget *> windows_;
};

} // namespace

QPoint PlivetApp::DebugWindowPlace(const QRect &player, const QRect &editor, const QSize &debug, const QRect &available,
                                   bool *overEditor)
{
    // Under the editor at its left, 4 pixels below; where the screen has no room for it there, beside the
    // editor or under the player, whichever it fits whole.
    const QPoint candidates[] = {
        {editor.left(), editor.bottom() + 1 + 4},
        {editor.right() + 1 + 10, editor.top()},
        {player.left(), player.bottom() + 1 + 4},
    };
    if (overEditor)
        *overEditor = false;
    for (const QPoint &at : candidates)
        if (available.contains(QRect(at, debug)))
            return at;
    // No room anywhere: under the editor, moved up and left into the screen. It then covers the
    // editor's lower part and has to lie above it, or its title bar would be hidden under the editor.
    QPoint at = candidates[0];
    at.setX(std::max(available.left(), std::min(at.x(), available.right() + 1 - debug.width())));
    at.setY(std::max(available.top(), std::min(at.y(), available.bottom() + 1 - debug.height())));
    if (overEditor)
        *overEditor = QRect(at, debug).intersects(editor);
    return at;
}

void PlivetApp::placeEditModeWindows()
{
    player_->move(10, 30);
    const QRect player = player_->frameGeometry();
    editor_->move(player.right() + 1 + 10, player.top());
    const QRect editor = editor_->frameGeometry();
    QRect available(QPoint(), QSize(std::numeric_limits<int>::max() / 2, std::numeric_limits<int>::max() / 2));
    if (const QScreen *screen = editor_->screen() ? editor_->screen() : QGuiApplication::primaryScreen())
        available = screen->availableGeometry();
    bool overEditor = false;
    debug_->move(DebugWindowPlace(player, editor, debug_->frameGeometry().size(), available, &overEditor));
    if (overEditor)
        debug_->raise();
}

PlivetApp::PlivetApp(Options options)
    : backend_(std::move(options.backend)), prompts_(std::move(options.prompts)),
      configFolder_(std::move(options.configFolder))
{
    options_.now = std::move(options.now);
    if (!prompts_)
        prompts_ = std::make_shared<QtPlivetPrompts>();
}

PlivetApp::~PlivetApp()
{
    // The windows hold the runner and the video's picture: they go before the clock and the video.
    editor_.reset();
    debug_.reset();
    player_.reset();
    clock_.reset();
    video_.reset();
}

QString PlivetApp::CantStartVideoText()
{
    return QStringLiteral("Could not initialise video playback\r\nThe program will now exit");
}

std::unique_ptr<VideoPosWrapperClass> PlivetApp::makeClock()
{
    auto clock = std::make_unique<VideoPosWrapperClass>(*video_, options_.now);
    clock->setTraceSinks([this](const QString &line) { if (debug_) debug_->trace(line); },
                         [this](const QString &line) { if (debug_) debug_->traceBlocks(line); });
    return clock;
}

void PlivetApp::replaceClock()
{
    // The runner reads the clock: it goes first.
    if (player_)
        player_->dropRunner();
    clock_ = makeClock();
}

bool PlivetApp::start(const QStringList &arguments)
{
    instanceMutex_ = NamedMutex(QString::fromLatin1(InstanceMutexName)); // whether it was held is not used
    if (!backend_) {
        prompts_->message(nullptr, CantStartVideoText(), PlivetPrompts::Icon::Exclamation);
        ended_ = true;
        return false;
    }
    video_ = std::make_unique<ActiveMovieControl>(*backend_);
    clock_ = makeClock();

    player_ = std::make_unique<frmEdit_Plivet>(*this);
    debug_ = std::make_unique<frmTestVideoWrapper>(*this);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        player_->move(screen->availableGeometry().center() - player_->rect().center());
    player_->show();

    const QString commandLine = arguments.join(QLatin1Char(' ')).trimmed();
    editMode_ = commandLine.toLower() == QLatin1String("-edit");
    // The editor's start-up seeds a new script and a new clock in both modes; it is shown only when
    // editing.
    editor_ = std::make_unique<frmEdit>(*this);
    if (editMode_) {
        debug_->show();
        editor_->show();
        placeEditModeWindows();
        // A window manager adds its frames only after the windows are shown; until then a frame is
        // taken as the bare window, and the debug window's title bar would lie under the editor's
        // frame. Once all three frames are known the row is placed again.
        auto *watch = new FramesKnownWatch([this] { placeEditModeWindows(); }, {player_.get(), editor_.get(), debug_.get()});
        for (QWidget *window : {static_cast<QWidget *>(player_.get()), static_cast<QWidget *>(editor_.get()),
                                static_cast<QWidget *>(debug_.get())})
            window->installEventFilter(watch);
        player_->setUpdateVideoVisible(true);
        editor_->LoadLRUFile();
        return true;
    }
    if (commandLine.isEmpty())
        return true;

    const QString path = QString(commandLine).remove(QLatin1Char('"')).trimmed();
    // A folder, a device, a FIFO or a web address given here is refused with its reason, like any other
    // script that cannot be read; only a name that is nowhere stays silent.
    const QFileInfo given(path);
    const bool nothingThere = !given.exists() && !path.contains(QStringLiteral("://"));
    if (nothingThere || !editor_->loadScript(path, false))
        return true;
    player_->setWindowTitle("Plivet [" + Module1_Path_RemoveExtension(path) + "]");
    player_->button_UpdateVideo_Click();
    player_->button_Play_Click();
    return true;
}

void PlivetApp::closeWindow(QCloseEvent *event, QWidget *from)
{
    if (ended_ || requestEnd(from))
        event->accept();
    else
        event->ignore();
}

bool PlivetApp::requestEnd(QWidget *from)
{
    if (ended_)
        return true;
    if (editor_ && !editor_->maybeSave(from))
        return false;
    ended_ = true;
    if (player_)
        player_->dropRunner();
    if (editor_)
        editor_->hide();
    if (debug_)
        debug_->hide();
    if (player_)
        player_->hide();
    QCoreApplication::exit(0);
    return true;
}

} // namespace plivet
