// The events editor's interaction with a project of 10,000 events over five channels (2 s events, one
// per 3 s on each channel): a drag preview step (one mouse move with the left button held while 100
// events in view are selected; the pictures move and the overview strip's preview message goes out),
// and a scroll step with the time ruler (the bar's small step re-places the events and draws the
// ruler's seconds; the rows area and the ruler are repainted). Prints the median of several runs; the
// goal is each under 5 ms.
#include "EditorMouse.h"
#include "EventSkins.h"
#include "EventsEditor_UserCtrl.h"
#include "TimeRuler.h"

#include "EditorBenchProject.h"
#include "ProjectTestBed.h"
#include "app/Module1.h"
#include "aul.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "seams/UiSeams.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace editor_bench;

namespace {

constexpr int kRuns = 7;
constexpr int kSteps = 100;
constexpr int kEvents = 10000;

void send(QWidget *area, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, area->mapToGlobal(at), button, buttons, {});
    QCoreApplication::sendEvent(area, &event);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("AUL_OUTPUT", "none");
    QApplication app(argc, argv);
    if (!startAudioAndSkins())
        return 1;
    {
        testing_core::ProjectTestBed bed;
        // Wide enough for 100 events in view at 5 ms per pixel.
        const auto editor = showEditor(2000);
        const std::shared_ptr<ProjectFile_Class> project = bed.newProject();
        fileEvents(*project, kEvents);
        MsgParametersClass refresh;
        project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_RefreshAll, refresh);
        // 2000 pixels at 30 ms per pixel: 60 s, 20 events per channel, 100 in view; all selected.
        editor->SetMsPerPixel(30);
        editor->ScrollToTimeMS(editor->ScrollMaxMS() / 2);
        const double view = editor->ViewStartMS();
        int selected = 0;
        for (const auto &slot : editor->EventSlots())
            if (slot.InUse && slot.pic >= 0 && slot.timeMs >= view && selected < 100) {
                slot.EventObj->setSelected(true);
                ++selected;
            }
        QWidget *area = editor->mainPic();
        int32_t pressed = -1;
        for (const auto &slot : editor->EventSlots())
            if (slot.InUse && slot.pic >= 0 && slot.EventObj->Selected()) {
                pressed = slot.pic;
                break;
            }
        const QPoint from = editor->EventPic()[static_cast<size_t>(pressed)].box.topLeft() + QPoint(40, 20);

        std::vector<double> drags, scrolls;
        QImage screen(area->size(), QImage::Format_RGB32);
        QImage rulerScreen(editor->Ruler()->Strip().size(), QImage::Format_RGB32);
        for (int run = 0; run < kRuns; ++run) {
            send(area, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
            send(area, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
            send(area, QEvent::MouseMove, from, Qt::NoButton, Qt::LeftButton);
            auto start = std::chrono::steady_clock::now();
            for (int s = 1; s <= kSteps; ++s) {
                send(area, QEvent::MouseMove, from + QPoint(s % 2 ? 3 + s : -3 - s, 0), Qt::NoButton, Qt::LeftButton);
                QPainter painter(&screen);
                area->render(&painter);
            }
            drags.push_back(msSince(start) / kSteps);
            if (!editor->Mouse()->MoveActive() || editor->Mouse()->MoveDeltaMS() == 0) {
                std::fprintf(stderr, "the drag did not start\n");
                return 1;
            }
            // Let go without committing: the check finds the button up.
            editor->Mouse()->CancelDrag();

            QScrollBar &bar = *editor->HScroll1();
            start = std::chrono::steady_clock::now();
            for (int s = 0; s < kSteps; ++s) {
                bar.setValue(bar.value() + (run % 2 ? -1 : 1) * bar.singleStep());
                QPainter painter(&screen);
                area->render(&painter);
                QPainter rulerPainter(&rulerScreen);
                editor->Ruler()->Strip().render(&rulerPainter);
            }
            scrolls.push_back(msSince(start) / kSteps);
        }
        std::printf("events %d, selected and in view %d\n", kEvents, selected);
        std::printf("drag preview step: %.3f ms (median of %d runs of %d moves; goal under 5 ms)\n", median(drags), kRuns, kSteps);
        std::printf("scroll step with the ruler: %.3f ms (goal under 5 ms)\n", median(scrolls));
        SetCurrentProject(nullptr);
    }
    aul_free();
    return 0;
}
