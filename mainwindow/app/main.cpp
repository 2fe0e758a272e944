// Velmaro: the program's entry. Installs the real windows and dialogs as core's seams, runs the
// start-up through the main window and the event loop until the main window is closed.
//
// VELMARO_SCREENSHOT=<file.png> (for the tests that run the program under a virtual display): once the
// window has been on the screen for a moment, the screen is saved to that file and the window closed.
// VELMARO_MARK_PAINTED=1 (for the benchmark that times the program's open): once the main window has
// painted and every redraw it deferred has run (the event loop is about to wait), "velmaro: painted"
// is written to the standard output and the window closed.
#include "EventSkins.h"
#include "EventsEditor_UserCtrl.h"
#include "EventsSmallView.h"
#include "QtDialogs.h"
#include "QtPointerState.h"
#include "QtUiServices.h"
#include "desktop/DesktopScaling.h"
#include "dialogs/QtFileDialogs.h"
#include "frmMain.h"
#include "menus/QtPopupMenus.h"

#include "app/AppSeams.h"
#include "app/Module1.h"
#include "seams/UiSeams.h"
#include "util/PortPaths.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Seams that point at objects main() owns: installed without ownership.
template <class Seam, class Object>
std::shared_ptr<Seam> borrowed(Object *object)
{
    return std::shared_ptr<Seam>(std::shared_ptr<void>(), object);
}

class VelmaroProgram final : public corvanta::ProgramSeam {
public:
    VelmaroProgram(frmMain &window, QString commandLine)
        : window_(window)
        , commandLine_(std::move(commandLine))
    {
    }
    void showMainWindow() override
    {
        if (window_.Form_Load(commandLine_)) {
            window_.placeOnScreen();
            window_.show();
            started = true;
        }
    }
    [[noreturn]] void endProgram(int exitCode) override
    {
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    bool started = false;

private:
    frmMain &window_;
    QString commandLine_;
};

void scheduleScreenshot(frmMain &window, const QString &file)
{
    // Two refresh periods after the window shows: its first full refresh has been drawn by then.
    QTimer::singleShot(1500, &window, [&window, file] {
        QScreen *screen = window.screen();
        const QPixmap shot = screen ? screen->grabWindow(0) : window.grab();
        if (!shot.save(file, "PNG"))
            std::fprintf(stderr, "velmaro: could not write the screenshot %s\n", qPrintable(file));
        window.close();
    });
}

// Waits for the first paint of the main window or of anything inside it, then for the event loop to
// run out of work: what the window deferred to a later turn of the loop has been drawn by then.
class PaintedMark final : public QObject {
public:
    explicit PaintedMark(frmMain &window)
        : window_(window)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == &window_) {
            qApp->removeEventFilter(this);
            connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                    [this] {
                        disconnect(QAbstractEventDispatcher::instance(), nullptr, this, nullptr);
                        std::fputs("velmaro: painted\n", stdout);
                        std::fflush(stdout);
                        QTimer::singleShot(0, &window_, [this] { window_.close(); });
                    },
                    Qt::DirectConnection);
        }
        return false;
    }

private:
    frmMain &window_;
};

} // namespace

int main(int argc, char **argv)
{
    corvanta::UseDesktopScaling();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvanta"));
    QApplication::setWindowIcon(QIcon(corvanta::programFolder() + QStringLiteral("/icons/velmaro.svg")));
    QApplication::setQuitOnLastWindowClosed(false);

    using namespace corvanta;
    Ui().setMessageBoxes(std::make_shared<QtMessageBoxes>());
    Ui().setInputBoxes(std::make_shared<QtInputBoxes>());
    Ui().setFileDialogs(std::make_shared<QtFileDialogs>());
    Ui().setHelp(std::make_shared<QtHelp>());
    Ui().setPointerState(std::make_shared<QtPointerState>());
    Ui().setPopupMenus(std::make_shared<QtPopupMenus>());
    EventSkins_Install();

    auto *window = new frmMain;
    Ui().setMainWindow(borrowed<MainWindowSeam>(window));
    Ui().setEventsEditor(borrowed<EventsEditorSeam>(window->eventsEditor()));
    Ui().setOverviewStrip(borrowed<OverviewStripSeam>(window->overviewStrip()));
    Ui().setDialogs(std::make_shared<QtDialogs>(window));
    QObject::connect(window, &frmMain::unloaded, &app, &QCoreApplication::quit);

    // The command line as one text: a path with blanks needs no quotes.
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    auto program = std::make_shared<VelmaroProgram>(*window, arguments.join(QLatin1Char(' ')));
    App().setProgram(program);

    std::unique_ptr<PaintedMark> paintedMark;
    if (qEnvironmentVariable("VELMARO_MARK_PAINTED") == QLatin1String("1"))
        paintedMark = std::make_unique<PaintedMark>(*window);

    Module1_StartUp();
    int result = 1;
    if (program->started) {
        const QString screenshot = qEnvironmentVariable("VELMARO_SCREENSHOT");
        if (!screenshot.isEmpty())
            scheduleScreenshot(*window, screenshot);
        result = app.exec();
    }
    Ui().reset();
    delete window;
    App().reset();
    return result;
}
