// One step of a label drag on the overview strip in a project of 10,000 events over five channels (2 s
// events, 3 s apart on each channel): a mouse move of one screen pixel over a selected label, which
// sends the live preview (the strip moves its selected labels, the editor re-places its pictures) and
// processes pending window messages once, plus the paint that follows. 100 events are selected, beside
// a 1200 px editor. The project lasts 6,000 s, so on a strip of a few hundred pixels every label is
// narrower than a pixel and cannot be gripped (nor is it drawn); the strip is therefore 3,000 px wide
// (labels 1 px wide, 10,000 of them drawn) and, in a second run, 12,000 px (labels 4 px wide). Prints
// the median and the slowest of many steps, the first step, the strip's own paint and the release that
// commits the drag; the goal is a step under 5 ms.
#include "EventsEditor_UserCtrl.h"
#include "EventsSmallView.h"

#include "EditorBenchProject.h"
#include "ProjectTestBed.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "seams/UiSeams.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

using namespace editor_bench;

namespace {

constexpr int kEvents = 10000;
constexpr int kSelected = 100;
constexpr int kSteps = 200;

void mouse(QWidget *w, QEvent::Type type, QPoint at, int screenX, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), QPointF(at), QPointF(screenX, 400), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void run(int stripWidth)
{
    testing_core::ProjectTestBed bed;
    const auto editor = showEditor(1200);
    auto strip = std::make_shared<EventsSmallView>();
    strip->setEventsEditor(editor.get());
    strip->resize(stripWidth, 321);
    strip->show();
    corvanta::Ui().setOverviewStrip(strip);
    // The real pump: window messages are processed inside the deliveries as in the program.
    corvanta::Ui().setEventPump(nullptr);
    const std::shared_ptr<ProjectFile_Class> project = bed.newProject();
    fileEvents(*project, kEvents);
    MsgParametersClass refresh;
    project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_RefreshAll, refresh);
    QApplication::processEvents();

    // Every 100th event selected; the drag grips the first of them.
    int selected = 0;
    for (const auto &slot : editor->EventSlots()) {
        if (selected < kSelected && slot.InUse && slot.EventObj && static_cast<int>(slot.EventObj->EventID()) % 20 == 10) {
            slot.EventObj->setSelected(true);
            ++selected;
        }
    }
    strip->UpdateView();
    int grip = -1;
    for (size_t i = 0; i < strip->EventLabel().size() && grip < 0; ++i)
        if (strip->EventLabel()[i].Visible && strip->EventLabel()[i].Selected)
            grip = static_cast<int>(i);
    if (grip < 0) {
        std::printf("no selected label\n");
        return;
    }
    const auto &label = strip->EventLabel()[static_cast<size_t>(grip)];
    // A label narrower than a pixel is gripped at its left edge: the strip hit-tests what it shows.
    const QPoint at(label.Left, label.Top + 5);
    auto start = std::chrono::steady_clock::now();
    mouse(strip.get(), QEvent::MouseButtonPress, at, 1000, Qt::LeftButton, Qt::LeftButton);
    mouse(strip.get(), QEvent::MouseMove, at + QPoint(5, 0), 1005, Qt::NoButton, Qt::LeftButton);
    QApplication::processEvents();
    const double arming = msSince(start);
    if (!strip->LabelDragActive()) {
        std::printf("the drag did not start (label %d at %d, width %d)\n", grip, label.Left, label.Width);
        return;
    }

    std::vector<double> steps;
    for (int i = 1; i <= kSteps; ++i) {
        start = std::chrono::steady_clock::now();
        mouse(strip.get(), QEvent::MouseMove, at + QPoint(5 + i, 0), 1005 + i, Qt::NoButton, Qt::LeftButton);
        QApplication::processEvents();
        steps.push_back(msSince(start));
    }
    std::vector<double> paints;
    for (int i = 0; i < 20; ++i) {
        start = std::chrono::steady_clock::now();
        strip->repaint();
        paints.push_back(msSince(start));
    }
    const double paint = median(paints);
    start = std::chrono::steady_clock::now();
    mouse(strip.get(), QEvent::MouseButtonRelease, at + QPoint(5 + kSteps, 0), 1005 + kSteps, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    const double commit = msSince(start);

    const double first = steps.front();
    const double slowest = *std::max_element(steps.begin(), steps.end());
    std::printf("strip %d px (%d labels, %d selected): drag step median %.3f ms, first %.3f ms, slowest %.3f ms "
                "(goal: under 5 ms); strip paint %.3f ms; press + start %.1f ms; release and commit %.1f ms\n",
                stripWidth, strip->ShownEvents_UBound() + 1, selected, median(steps), first, slowest, paint, arming, commit);
    SetCurrentProject(nullptr);
    corvanta::Ui().setOverviewStrip(nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("AUL_OUTPUT", "none");
    QApplication app(argc, argv);
    if (!startAudioAndSkins())
        return 1;
    run(3000);
    run(12000);
    aul_free();
    return 0;
}
