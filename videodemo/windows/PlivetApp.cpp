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

#include <functional>
#include <vector>

namespace plivet {

namespace {

// Runs `place` once, when every watched window has its window manager's frame, then ends itself.
class FramesKnownWatch final : public QObject {
public:
    FramesKnownWatch(std::function<void()> place, std::initializer_list<QWidget *> windows)
        : QObject(*windows.begin()), m_place(std::move(place)), m_windows(windows)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Move || event->type() == QEvent::Show || event->type() == QEvent::Resize) {
            for (QWidget *window : m_windows)
                if (window->frameGeometry() == window->geometry())
                    return QObject::eventFilter(watched, event);
            for (QWidget *window : m_windows)
                window->removeEventFilter(this);
            deleteLater();
            m_place();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_place;
    std::vector<QWidget *> m_windows;
};

} // namespace

void PlivetApp::placeEditModeWindows()
{
    m_player->move(10, 30);
    const QRect player = m_player->frameGeometry();
    m_editor->move(player.right() + 1 + 10, player.top());
    const QRect editor = m_editor->frameGeometry();
    m_debug->move(editor.left(), editor.bottom() + 1 + 4);
}

PlivetApp::PlivetApp(Options options)
    : m_backend(std::move(options.backend)), m_prompts(std::move(options.prompts)),
      m_configFolder(std::move(options.configFolder))
{
    m_options.now = std::move(options.now);
    if (!m_prompts)
        m_prompts = std::make_shared<QtPlivetPrompts>();
}

PlivetApp::~PlivetApp()
{
    // The windows hold the runner and the video's picture: they go before the clock and the video.
    m_editor.reset();
    m_debug.reset();
    m_player.reset();
    m_clock.reset();
    m_video.reset();
}

QString PlivetApp::CantStartVideoText()
{
    return QStringLiteral("Could not initialise video playback\r\nThe program will now exit");
}

std::unique_ptr<VideoPosWrapperClass> PlivetApp::makeClock()
{
    auto clock = std::make_unique<VideoPosWrapperClass>(*m_video, m_options.now);
    clock->setTraceSinks([this](const QString &line) { if (m_debug) m_debug->trace(line); },
                         [this](const QString &line) { if (m_debug) m_debug->traceBlocks(line); });
    return clock;
}

void PlivetApp::replaceClock()
{
    // The runner reads the clock: it goes first.
    if (m_player)
        m_player->dropRunner();
    m_clock = makeClock();
}

bool PlivetApp::start(const QStringList &arguments)
{
    if (!m_backend) {
        m_prompts->message(nullptr, CantStartVideoText(), PlivetPrompts::Icon::Exclamation);
        m_ended = true;
        return false;
    }
    m_video = std::make_unique<ActiveMovieControl>(*m_backend);
    m_clock = makeClock();

    m_player = std::make_unique<frmEdit_Plivet>(*this);
    m_debug = std::make_unique<frmTestVideoWrapper>(*this);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_player->move(screen->availableGeometry().center() - m_player->rect().center());
    m_player->show();

    const QString commandLine = arguments.join(QLatin1Char(' ')).trimmed();
    m_editMode = commandLine.toLower() == QLatin1String("-edit");
    // The editor's start-up seeds a new script and a new clock in both modes; it is shown only when
    // editing.
    m_editor = std::make_unique<frmEdit>(*this);
    if (m_editMode) {
        m_debug->show();
        m_editor->show();
        placeEditModeWindows();
        // A window manager adds its frames only after the windows are shown; until then a frame is
        // taken as the bare window, and the debug window's title bar would lie under the editor's
        // frame. Once both frames are known the row is placed again.
        auto *watch = new FramesKnownWatch([this] { placeEditModeWindows(); }, {m_player.get(), m_editor.get()});
        m_player->installEventFilter(watch);
        m_editor->installEventFilter(watch);
        m_player->setUpdateVideoVisible(true);
        m_editor->LoadLRUFile();
        return true;
    }
    if (commandLine.isEmpty())
        return true;

    const QString path = QString(commandLine).remove(QLatin1Char('"')).trimmed();
    // A folder, a device, a FIFO or a web address given here is refused with its reason, like any other
    // script that cannot be read; only a name that is nowhere stays silent.
    const QFileInfo given(path);
    const bool nothingThere = !given.exists() && !path.contains(QStringLiteral("://"));
    if (nothingThere || !m_editor->loadScript(path, false))
        return true;
    m_player->setWindowTitle("Plivet [" + Module1_Path_RemoveExtension(path) + "]");
    m_player->button_UpdateVideo_Click();
    m_player->button_Play_Click();
    return true;
}

void PlivetApp::closeWindow(QCloseEvent *event, QWidget *from)
{
    if (m_ended || requestEnd(from))
        event->accept();
    else
        event->ignore();
}

bool PlivetApp::requestEnd(QWidget *from)
{
    if (m_ended)
        return true;
    if (m_editor && !m_editor->maybeSave(from))
        return false;
    m_ended = true;
    if (m_player)
        m_player->dropRunner();
    if (m_editor)
        m_editor->hide();
    if (m_debug)
        m_debug->hide();
    if (m_player)
        m_player->hide();
    QCoreApplication::exit(0);
    return true;
}

} // namespace plivet
